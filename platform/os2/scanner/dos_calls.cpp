// The control-program calls on Linux. The calls are made from the program's
// own thread; directories are also read on the read-ahead's worker threads,
// beneath the search (read_ahead, dir_reader).
//
// A Linux name may hold a backslash, which the search pattern uses to
// separate names. The search therefore hands out every backslash of a host
// name as '/', which no host name can hold, and reads a '/' in a pattern's
// name as a backslash again: a name always leads back to its own directory
// and never splits into two.
#include "platform/os2/scanner/dos_calls.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/os2/scanner/dir_reader.h"
#include "platform/os2/scanner/drives.h"
#include "platform/os2/scanner/listing_seam.h"
#include "platform/os2/scanner/read_ahead.h"

namespace {

struct search_slot {
  bool open = false;
  os2_ulong attribute = 0;
  os2_ulong level = fil_standard;
  uint32_t next = 0;       // entry handed out next
  size_t next_offset = 0;  // its record in the listing
  dir_listing listing;
};

// Handle h is slot h - 1. Closed slots keep their buffers for the next search.
std::vector<std::unique_ptr<search_slot>> searches;
constexpr size_t max_searches = 1024;

struct file_id {
  uint64_t dev, ino;
  bool operator==(const file_id &other) const
  {
    return dev == other.dev && ino == other.ino;
  }
};

struct file_id_hash {
  size_t operator()(const file_id &id) const
  {
    return (size_t)(id.ino * 0x9E3779B97F4A7C15ull ^ id.dev);
  }
};

// Files with several hard links seen so far in the run, each with the link
// that counted its bytes: the directory's key and the link's name.
std::unordered_map<file_id, std::string, file_id_hash> linked_files;

search_slot *open_slot(os2_hdir handle)
{
  if (handle == 0 || handle > searches.size() || !searches[handle - 1]->open)
    return nullptr;
  return searches[handle - 1].get();
}

// A closed slot for a new search, or null when there are too many open.
search_slot *free_slot(os2_hdir *handle)
{
  for (size_t i = 0; i < searches.size(); i++) {
    if (!searches[i]->open) {
      *handle = (os2_hdir)(i + 1);
      return searches[i].get();
    }
  }
  if (searches.size() >= max_searches)
    return nullptr;
  searches.push_back(std::make_unique<search_slot>());
  *handle = (os2_hdir)searches.size();
  return searches.back().get();
}

// Later links of a file already seen count as files of 0 bytes; the link
// that counted it keeps its size when its directory is searched again (the
// files of one directory are listed on demand after the scan).
void count_links_once(dir_listing *listing, std::string_view key)
{
  for (const linked_file &f : listing->links) {
    listing_entry *r = entry_at(listing->records, f.offset);
    const std::string place = std::string(key).append(1, '\0').append(r->name, r->name_length);
    const auto seen = linked_files.emplace(file_id{f.dev, f.ino}, place);
    if (!seen.second && seen.first->second != place) {
      r->file_size = 0;
      r->alloc_size = 0;
    }
  }
}

// A size as a record's field T holds it: a level 1 record has 32-bit sizes,
// and a file of 4 GiB or more is given as 4 GiB less one byte, the nearest
// size the record can hold.
template <class T> T fit_size(uint64_t size)
{
  constexpr uint64_t most = std::numeric_limits<T>::max();
  return size > most ? (T)most : (T)size;
}

// The length of a record whose name starts at fixed, for a name of
// name_length bytes.
os2_ulong record_length(size_t fixed, size_t name_length)
{
  size_t length = fixed + name_length + 1;
  return (os2_ulong)((length + find_record_align - 1) & ~(size_t)(find_record_align - 1));
}

// Writes the entry e as a record R (level 1 or 11) at at, length bytes.
template <class R> void write_record(const listing_entry *e, os2_uchar *at, os2_ulong length)
{
  memset(at, 0, length);
  R *to = (R *)at;
  to->next_entry_offset = length;
  to->file_size = fit_size<decltype(to->file_size)>(e->file_size);
  to->alloc_size = fit_size<decltype(to->alloc_size)>(e->alloc_size);
  to->attributes = e->attributes;
  to->name_length = e->name_length;
  memcpy(to->name, e->name, e->name_length);
}

// Puts as many of the next entries the search attribute asks for into the
// buffer as *count allows and the buffer holds; the last one's next-entry
// offset is 0. An entry that doesn't fit comes with the next call.
os2_rc hand_out(search_slot *slot, os2_uchar *buffer, os2_ulong size, os2_ulong *count)
{
  const dir_listing &l = slot->listing;
  bool want_dirs = (slot->attribute & file_directory) != 0;
  bool level_11 = slot->level == fil_standardl;
  size_t fixed = level_11 ? offsetof(find_record_l, name) : offsetof(find_record, name);
  os2_ulong n = 0;
  os2_ulong at = 0;
  os2_ulong last = 0;
  while (n < *count && slot->next < l.count) {
    const listing_entry *e = listing_record(l, slot->next_offset);
    size_t step = entry_length(e);
    if (!want_dirs && (e->attributes & file_directory)) {
      slot->next++;
      slot->next_offset += step;
      continue;
    }
    os2_ulong length = record_length(fixed, e->name_length);
    if (length > size - at)
      break;
    if (level_11)
      write_record<find_record_l>(e, buffer + at, length);
    else
      write_record<find_record>(e, buffer + at, length);
    last = at;
    at += length;
    n++;
    slot->next++;
    slot->next_offset += step;
  }
  *count = n;
  if (n == 0)
    return slot->next >= l.count ? os2_error_no_more_files : os2_error_buffer_overflow;
  // Both levels keep the next-entry offset first.
  ((find_record *)(buffer + last))->next_entry_offset = 0;
  return os2_ok;
}

os2_rc start_search(search_slot *slot, const char *pattern, os2_ulong attribute, os2_ulong level,
                    os2_uchar *buffer, os2_ulong size, os2_ulong *count)
{
  const host_drive *drive = nullptr;
  bool is_root = false;
  std::string_view key;
  os2_rc rc = host_dir_of_pattern(pattern, &key, &drive, &is_root);
  if (rc != os2_ok)
    return rc;
  rc = seam_listing({drive, key, !is_root}, &slot->listing);
  if (rc != os2_ok)
    return rc;
  count_links_once(&slot->listing, key);
  slot->attribute = attribute;
  slot->level = level;
  slot->next = 0;
  slot->next_offset = 0;
  return hand_out(slot, buffer, size, count);
}

}  // namespace

os2_rc DosQueryCurrentDisk(os2_ulong *disk, os2_ulong *logical_map)
{
  if (!disk || !logical_map)
    return os2_error_invalid_parameter;
  os2_ulong map = 0;
  for (os2_ulong d = 1; d <= 26; d++) {
    if (find_drive(d))
      map |= 1u << (d - 1);
  }
  *disk = current_disk;
  *logical_map = map;
  return os2_ok;
}

os2_rc DosQueryFSInfo(os2_ulong disk, os2_ulong level, void *buffer, os2_ulong buffer_size)
{
  if (level != fsil_alloc)
    return os2_error_invalid_level;
  if (!buffer || buffer_size < sizeof(fs_allocation))
    return os2_error_buffer_overflow;
  const host_drive *drive = find_drive(disk == 0 ? current_disk : disk);
  struct statvfs fs;
  if (!drive || fstatvfs(drive->root.fd, &fs) != 0)
    return os2_error_invalid_drive;
  fs_allocation alloc;
  describe_allocation(fs.f_frsize ? fs.f_frsize : fs.f_bsize, fs.f_blocks, fs.f_bfree, &alloc);
  alloc.fs_id = (os2_ulong)fs.f_fsid;
  memcpy(buffer, &alloc, sizeof alloc);
  return os2_ok;
}

static bool is_level(os2_ulong level)
{
  return level == fil_standard || level == fil_standardl;
}

os2_rc DosFindFirst(const char *pattern, os2_hdir *handle, os2_ulong attribute, void *buffer,
                    os2_ulong buffer_size, os2_ulong *count, os2_ulong level)
{
  if (!pattern || !handle || !count || *count == 0 || !buffer || buffer_size > find_buffer_max)
    return os2_error_invalid_parameter;
  if (!is_level(level))
    return os2_error_invalid_level;
  // An open handle given again starts its search anew.
  os2_hdir h = *handle;
  search_slot *slot = h == hdir_create ? free_slot(&h) : open_slot(h);
  if (!slot)
    return h == hdir_create ? os2_error_no_more_search_handles : os2_error_invalid_handle;
  slot->open = false;
  os2_rc rc =
      start_search(slot, pattern, attribute, level, (os2_uchar *)buffer, buffer_size, count);
  if (rc != os2_ok)
    return rc;
  slot->open = true;
  *handle = h;
  return os2_ok;
}

os2_rc DosFindNext(os2_hdir handle, void *buffer, os2_ulong buffer_size, os2_ulong *count)
{
  search_slot *slot = open_slot(handle);
  if (!slot)
    return os2_error_invalid_handle;
  if (!count || *count == 0 || !buffer || buffer_size > find_buffer_max)
    return os2_error_invalid_parameter;
  return hand_out(slot, (os2_uchar *)buffer, buffer_size, count);
}

os2_rc DosFindClose(os2_hdir handle)
{
  search_slot *slot = open_slot(handle);
  if (!slot)
    return os2_error_invalid_handle;
  slot->open = false;
  return os2_ok;
}

// The current directory of a drive is its root, which is there unless it
// has been removed since the drive was opened (C: is where the program was
// started, and that directory may be gone).
os2_rc DosQueryCurrentDir(os2_ulong disk, char *buffer, os2_ulong *length)
{
  if (!buffer || !length)
    return os2_error_invalid_parameter;
  const host_drive *drive = find_drive(disk == 0 ? current_disk : disk);
  if (!drive)
    return os2_error_invalid_drive;
  struct stat st;
  if (fstat(drive->root.fd, &st) != 0 || st.st_nlink == 0)
    return os2_error_path_not_found;
  if (*length < 1) {
    *length = 0;
    return os2_error_buffer_overflow;
  }
  buffer[0] = 0;
  *length = 0;
  return os2_ok;
}

os2_rc DosWrite(os2_ulong handle, const void *buffer, os2_ulong length, os2_ulong *written)
{
  if (!written || (!buffer && length != 0))
    return os2_error_invalid_parameter;
  ssize_t n = write((int)handle, buffer, length);
  if (n < 0) {
    *written = 0;
    return errno == EBADF ? os2_error_invalid_handle : os2_error_access_denied;
  }
  *written = (os2_ulong)n;
  return os2_ok;
}

// A terminal has one bell: its pitch and length are the terminal's.
os2_rc DosBeep(os2_ulong, os2_ulong)
{
  if (isatty(STDOUT_FILENO) && write(STDOUT_FILENO, "\a", 1) != 1)
    return os2_error_access_denied;
  return os2_ok;
}

// The program has one thread, so ending the thread ends the process too.
void DosExit(os2_ulong, os2_ulong result)
{
  exit((int)result);
}

void dos_calls_reset()
{
  for (std::unique_ptr<search_slot> &slot : searches)
    slot->open = false;
  read_ahead_reset();
  reset_listing_seam();
  release_held_dirs();
  forget_drives();
  linked_files.clear();
}

os2_ulong dos_calls_open_searches()
{
  os2_ulong n = 0;
  for (const std::unique_ptr<search_slot> &slot : searches)
    n += slot->open ? 1 : 0;
  return n;
}
