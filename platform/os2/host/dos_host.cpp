// The control-program calls on Linux. The calls are made from the program's
// one thread; only the reading of a directory (dir_reader) may also run on
// others.
//
// A Linux name may hold a backslash, which the search pattern uses to
// separate names. The search therefore hands out every backslash of a host
// name as '/', which no host name can hold, and reads a '/' in a pattern's
// name as a backslash again: a name always leads back to its own directory
// and never splits into two.
#include "platform/os2/host/dos_host.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/os2/host/dir_reader.h"
#include "platform/os2/host/drives.h"
#include "platform/os2/host/read_ahead.h"

namespace {

struct search_slot {
  bool open = false;
  os2_ulong attribute = 0;
  size_t next = 0;  // entry handed out next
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

// Files with several hard links seen so far in the run.
std::unordered_set<file_id, file_id_hash> linked_files;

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

// Later links of a file already seen count as files of 0 bytes.
void count_links_once(dir_listing *listing)
{
  for (host_entry &e : listing->entries) {
    if (e.multi_link && !linked_files.insert(file_id{e.dev, e.ino}).second)
      e.size = 0;
  }
}

// Puts the next entry the search attribute asks for into the find record.
os2_rc hand_out(search_slot *slot, void *buffer)
{
  const std::vector<host_entry> &entries = slot->listing.entries;
  bool want_dirs = (slot->attribute & file_directory) != 0;
  while (slot->next < entries.size() && entries[slot->next].is_dir && !want_dirs)
    slot->next++;
  if (slot->next >= entries.size())
    return os2_error_no_more_files;
  const host_entry &e = entries[slot->next++];
  find_record *r = (find_record *)buffer;
  memset(r, 0, offsetof(find_record, name));
  r->file_size = e.size;
  r->alloc_size = e.size;
  r->attributes = e.is_dir ? file_directory : 0;
  r->name_length = e.name_length;
  const char *name = &slot->listing.names[e.name_offset];
  for (size_t i = 0; i < e.name_length; i++)
    r->name[i] = name[i] == '\\' ? '/' : name[i];
  r->name[e.name_length] = 0;
  return os2_ok;
}

os2_rc start_search(search_slot *slot, const char *pattern, os2_ulong attribute, void *buffer)
{
  std::string path;
  const host_drive *drive = nullptr;
  bool is_root = false;
  os2_rc rc = host_dir_of_pattern(pattern, &path, &drive, &is_root);
  if (rc == os2_ok)
    rc = read_ahead_dir(path.c_str(), !is_root, drive->dev, &slot->listing);
  if (rc != os2_ok)
    return rc;
  count_links_once(&slot->listing);
  slot->attribute = attribute;
  slot->next = 0;
  return hand_out(slot, buffer);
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
  if (!drive || statvfs(drive->root.c_str(), &fs) != 0)
    return os2_error_invalid_drive;
  fs_allocation alloc;
  describe_allocation(fs.f_frsize ? fs.f_frsize : fs.f_bsize, fs.f_blocks, fs.f_bfree, &alloc);
  alloc.fs_id = (os2_ulong)fs.f_fsid;
  memcpy(buffer, &alloc, sizeof alloc);
  return os2_ok;
}

os2_rc DosFindFirst(const char *pattern, os2_hdir *handle, os2_ulong attribute, void *buffer,
                    os2_ulong buffer_size, os2_ulong *count, os2_ulong level)
{
  if (!pattern || !handle || !count || *count == 0)
    return os2_error_invalid_parameter;
  if (level != fil_standard)
    return os2_error_invalid_level;
  if (!buffer || buffer_size < sizeof(find_record))
    return os2_error_buffer_overflow;
  // An open handle given again starts its search anew.
  os2_hdir h = *handle;
  search_slot *slot = h == hdir_create ? free_slot(&h) : open_slot(h);
  if (!slot)
    return h == hdir_create ? os2_error_no_more_search_handles : os2_error_invalid_handle;
  slot->open = false;
  os2_rc rc = start_search(slot, pattern, attribute, buffer);
  if (rc != os2_ok)
    return rc;
  slot->open = true;
  *handle = h;
  *count = 1;
  return os2_ok;
}

os2_rc DosFindNext(os2_hdir handle, void *buffer, os2_ulong buffer_size, os2_ulong *count)
{
  search_slot *slot = open_slot(handle);
  if (!slot)
    return os2_error_invalid_handle;
  if (!count || *count == 0)
    return os2_error_invalid_parameter;
  if (!buffer || buffer_size < sizeof(find_record))
    return os2_error_buffer_overflow;
  os2_rc rc = hand_out(slot, buffer);
  *count = rc == os2_ok ? 1 : 0;
  return rc;
}

os2_rc DosFindClose(os2_hdir handle)
{
  search_slot *slot = open_slot(handle);
  if (!slot)
    return os2_error_invalid_handle;
  slot->open = false;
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

void dos_host_reset()
{
  for (std::unique_ptr<search_slot> &slot : searches)
    slot->open = false;
  forget_drives();
  linked_files.clear();
  read_ahead_reset();
}

os2_ulong dos_host_open_searches()
{
  os2_ulong n = 0;
  for (const std::unique_ptr<search_slot> &slot : searches)
    n += slot->open ? 1 : 0;
  return n;
}
