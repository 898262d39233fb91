// The stand-in's drives, their host directories and their allocation.
#include "platform/os2/scanner/drives.h"

#include <string.h>

#include <string_view>

#include "platform/dot_entry.h"
#include "platform/os2/scanner/common_prefix.h"

namespace {

struct drive_slot {
  bool probed = false;
  bool exists = false;
  host_drive drive;
};

drive_slot slots[26];

// Counts the drives opened, so that a drive opened anew is told apart from
// the one before it, even at the same descriptor.
uint64_t drives_opened = 0;

// The host directory of drive letter index (0 = A): the working directory
// for C:, opened as "." so that its path is never needed.
bool probe_drive(int index, host_drive *drive)
{
  char mount[] = "/mnt/?";
  mount[5] = (char)('a' + index);
  const char *path = index == (int)current_disk - 1 ? "." : mount;
  return open_host_root(path, ++drives_opened, &drive->root);
}

}  // namespace

const host_drive *find_drive(os2_ulong disk)
{
  if (disk < 1 || disk > 26)
    return nullptr;
  drive_slot &slot = slots[disk - 1];
  if (!slot.probed) {
    slot.exists = probe_drive((int)disk - 1, &slot.drive);
    slot.probed = true;
  }
  return slot.exists ? &slot.drive : nullptr;
}

void forget_drives()
{
  for (drive_slot &slot : slots) {
    close_host_root(&slot.drive.root);
    slot = drive_slot();
  }
}

namespace {

// The names of the last pattern taken apart and their key, which
// host_dir_of_pattern hands out until its next call. The scan asks for
// a directory after its parent or after a directory below one of its
// ancestors, so only the names past those the two patterns have in common
// are taken apart again: a deep directory costs its own name, not its path.
std::string last_names;
std::string last_key;

// How many bytes of names begin with names of last_names, whole and checked,
// and are in last_key already, when the two begin with same bytes alike; 0
// when not even the first name is shared.
size_t names_in_common(std::string_view names, size_t same)
{
  const bool ends_there = (same == names.size() || names[same] == '\\') &&
                          (same == last_names.size() || last_names[same] == '\\');
  if (same > 0 && ends_there)
    return same;
  const void *sep = same ? memrchr(names.data(), '\\', same) : nullptr;
  return sep ? (size_t)((const char *)sep - names.data()) : 0;
}

// Checks the names of path, each but the last ending at a backslash, and
// adds them to last_names and to last_key, where each backslash becomes a 0
// byte; after_name: they follow a name already there. False for an empty
// name, "." or "..".
bool take_names(std::string_view path, bool after_name)
{
  for (;;) {
    const size_t sep = path.find('\\');
    const std::string_view name = path.substr(0, sep);
    if (name.empty() || is_dot_entry(name.data(), (unsigned long)name.size()))
      return false;
    if (after_name) {
      last_names += '\\';
      last_key += '\0';
    }
    last_names.append(name);
    last_key.append(name);
    if (sep == std::string_view::npos)
      return true;
    path.remove_prefix(sep + 1);
    after_name = true;
  }
}

}  // namespace

os2_rc host_dir_of_pattern(const char *pattern, std::string_view *key, const host_drive **drive,
                           bool *is_root)
{
  char letter = pattern[0];
  if (letter >= 'a' && letter <= 'z')
    letter = (char)(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z' || pattern[1] != ':' || pattern[2] != '\\')
    return os2_error_path_not_found;
  *drive = find_drive((os2_ulong)(letter - 'A' + 1));
  if (!*drive)
    return os2_error_invalid_drive;
  const char *names = pattern + 3;
  // The pattern is read once: the names it shares with the one before, in
  // blocks, and the rest for its last backslash.
  const size_t same = common_prefix_of_text(names, last_names);
  const char *last = strrchr(names - 1 + same, '\\');
  if (!last)
    last = strrchr(names - 1, '\\');
  if (strcmp(last + 1, "*.*") != 0)
    return os2_error_file_not_found;
  *is_root = last == names - 1;
  if (*is_root) {
    *key = "";
    return os2_ok;
  }
  const std::string_view path(names, (size_t)(last - names));
  const size_t shared = names_in_common(path, same < path.size() ? same : path.size());
  last_names.resize(shared);
  last_key.resize(shared);
  const bool more = shared == 0 || shared < path.size();
  if (more && !take_names(path.substr(shared ? shared + 1 : 0), shared != 0)) {
    last_names.clear();
    last_key.clear();
    return os2_error_path_not_found;
  }
  *key = last_key;
  return os2_ok;
}

void describe_allocation(uint64_t block_size, uint64_t blocks, uint64_t free_blocks,
                         fs_allocation *out)
{
  uint64_t sectors = 1;
  uint64_t sector_bytes = block_size;
  if (block_size % 512 == 0 && block_size > 0) {
    sectors = block_size / 512;
    sector_bytes = 512;
  } else if (block_size > 0xFFFF) {
    sectors = block_size;
    sector_bytes = 1;
  }
  // Units of 2^shift blocks; the used count is rounded to the nearest unit.
  int shift = 0;
  while ((blocks >> shift) > UINT32_MAX)
    shift++;
  uint64_t used = free_blocks < blocks ? blocks - free_blocks : 0;
  uint64_t total_units = blocks >> shift;
  uint64_t used_units = shift ? (used + (1ull << (shift - 1))) >> shift : used;
  if (used_units > total_units)
    used_units = total_units;
  out->fs_id = 0;
  out->sectors_per_unit = (os2_ulong)(sectors << shift);
  out->total_units = (os2_ulong)total_units;
  out->free_units = (os2_ulong)(total_units - used_units);
  out->bytes_per_sector = (os2_ushort)sector_bytes;
}
