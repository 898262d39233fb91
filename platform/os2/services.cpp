// The platform services over the OS/2 control program: the current drive,
// the size of a drive, whether the start directory is there, and the
// directory search.
#include "platform/services.h"

#include <string.h>

#include "platform/os2/doscalls.h"

// Search attribute: hidden, system and directory entries besides the normal.
static const os2_ulong search_attribute = file_hidden | file_system | file_directory;

// Entries asked for in one call: as many as the buffer holds.
static const os2_ulong entries_per_call = find_buffer_max / find_record_align;

// The one directory search: the handle of the latest search, which stays
// open until the next one starts, the level its records come in, and the
// buffer of entries the last call gave, handed out one at a time.
struct search_data {
  os2_hdir handle;
  uword handle_open;
  os2_ulong level;  // 0 until the first search has chosen one
  os2_ulong left;   // entries in the buffer not yet handed out
  os2_ulong next;   // offset of the next of them
  alignas(8) os2_uchar buffer[find_buffer_max];
};

static search_data search_state;

sword get_current_drive()
{
  os2_ulong disk = 0;
  os2_ulong logical_map = 0;
  if (DosQueryCurrentDisk(&disk, &logical_map) != os2_ok || disk == 0)
    return -1;
  return (sword)(disk - 1);
}

bytes64 get_disk_space(uword drive, bytes64 *used)
{
  fs_allocation alloc;
  if (DosQueryFSInfo(drive + 1, fsil_alloc, &alloc, sizeof alloc) != os2_ok)
    return 0;
  bytes64 unit = (bytes64)alloc.sectors_per_unit * alloc.bytes_per_sector;
  bytes64 total = (bytes64)alloc.total_units * unit;
  if (total == 0)
    return 0;
  *used = (bytes64)(alloc.total_units - alloc.free_units) * unit;
  return total;
}

static const char unreadable_start[] = "kelvorit: the current directory can't be read\n";

uword start_dir_ready()
{
  char path[260];
  os2_ulong length = sizeof path;
  os2_rc rc = DosQueryCurrentDir(0, path, &length);
  // A path longer than the buffer is still a directory that is there.
  if (rc == os2_ok || rc == os2_error_buffer_overflow)
    return 1;
  os2_ulong written = 0;
  DosWrite(2, unreadable_start, sizeof unreadable_start - 1, &written);
  return 0;
}

// The entry's name, as far as find_entry holds it.
static void copy_name(find_entry *entry, const char *name, os2_uchar length)
{
  size_t n = length < name_size ? length : name_size - 1;
  memcpy(entry->name, name, n);
  entry->name[n] = 0;
}

// Hands out the next entry of the buffer and moves on to the one after it;
// the two levels differ only in the width of the sizes.
static void take_entry(find_entry *entry)
{
  const os2_uchar *at = search_state.buffer + search_state.next;
  os2_ulong attributes;
  os2_ulong next_offset;
  if (search_state.level == fil_standardl) {
    const find_record_l *r = (const find_record_l *)at;
    copy_name(entry, r->name, r->name_length);
    entry->size = r->file_size;
    attributes = r->attributes;
    next_offset = r->next_entry_offset;
  } else {
    const find_record *r = (const find_record *)at;
    copy_name(entry, r->name, r->name_length);
    entry->size = r->file_size;
    attributes = r->attributes;
    next_offset = r->next_entry_offset;
  }
  entry->is_dir = (attributes & file_directory) ? 1 : 0;
  search_state.next += next_offset;
  search_state.left = next_offset != 0 ? search_state.left - 1 : 0;
}

// The first call of a search, in the level chosen; a system that refuses the
// level of 64-bit sizes (87 or 124) is asked for level 1 from then on.
static os2_rc start_search(const char *pattern, os2_ulong *count)
{
  if (search_state.level == 0)
    search_state.level = fil_standardl;
  for (;;) {
    search_state.handle = hdir_create;
    *count = entries_per_call;
    os2_rc rc = DosFindFirst(pattern, &search_state.handle, search_attribute, search_state.buffer,
                             sizeof search_state.buffer, count, search_state.level);
    bool refused = rc == os2_error_invalid_parameter || rc == os2_error_invalid_level;
    if (!refused || search_state.level == fil_standard)
      return rc;
    search_state.level = fil_standard;
  }
}

uword find_first_entry(const char *pattern, find_entry *entry)
{
  if (search_state.handle_open) {
    DosFindClose(search_state.handle);
    search_state.handle_open = 0;
  }
  search_state.left = 0;
  os2_ulong count = 0;
  // OS/2 answers "no more files" for a directory without entries, which
  // only a drive's root can be; every other code is a failed search.
  os2_rc rc = start_search(pattern, &count);
  if (rc == os2_error_no_more_files)
    return no_more_entries;
  if (rc != os2_ok)
    return rc;
  search_state.handle_open = 1;
  if (count == 0)
    return no_more_entries;
  search_state.left = count;
  search_state.next = 0;
  take_entry(entry);
  return 0;
}

uword find_next_entry(find_entry *entry)
{
  if (!search_state.handle_open)
    return os2_error_invalid_handle;
  if (search_state.left == 0) {
    os2_ulong count = entries_per_call;
    os2_rc rc =
        DosFindNext(search_state.handle, search_state.buffer, sizeof search_state.buffer, &count);
    if (rc == os2_error_no_more_files)
      return no_more_entries;
    if (rc != os2_ok)
      return rc;
    if (count == 0)
      return no_more_entries;
    search_state.left = count;
    search_state.next = 0;
  }
  take_entry(entry);
  return 0;
}

// The handle stays open until the next search closes it.
void find_close() {}

// The status line counts the directories that could not be read.
const char *first_failed_dir()
{
  return 0;
}
