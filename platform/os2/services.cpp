// The platform services over the OS/2 control program: the current drive,
// the size of a drive and the directory search.
#include "platform/services.h"

#include <string.h>

#include "platform/os2/doscalls.h"

// Search attribute: hidden, system and directory entries besides the normal.
static const os2_ulong search_attribute = file_hidden | file_system | file_directory;

// The one directory search: the handle of the latest search, which stays
// open until the next one starts, and the buffer its entries come into.
struct search_data {
  os2_hdir handle;
  uword handle_open;
  find_record result;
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

// Fills entry from the record the last search call put into the buffer.
static void copy_result(find_entry *entry)
{
  const find_record &r = search_state.result;
  size_t length = r.name_length < name_size ? r.name_length : name_size - 1;
  memcpy(entry->name, r.name, length);
  entry->name[length] = 0;
  entry->size = r.file_size;
  entry->is_dir = (r.attributes & file_directory) ? 1 : 0;
}

uword find_first_entry(const char *pattern, find_entry *entry)
{
  if (search_state.handle_open) {
    DosFindClose(search_state.handle);
    search_state.handle_open = 0;
  }
  search_state.handle = hdir_create;
  os2_ulong count = 1;
  os2_rc rc = DosFindFirst(pattern, &search_state.handle, search_attribute, &search_state.result,
                           sizeof search_state.result, &count, fil_standard);
  if (rc != os2_ok)
    return rc;
  search_state.handle_open = 1;
  copy_result(entry);
  return 0;
}

uword find_next_entry(find_entry *entry)
{
  if (!search_state.handle_open)
    return os2_error_invalid_handle;
  os2_ulong count = 1;
  os2_rc rc =
      DosFindNext(search_state.handle, &search_state.result, sizeof search_state.result, &count);
  if (rc != os2_ok)
    return rc;
  copy_result(entry);
  return 0;
}

// The handle stays open until the next search closes it.
void find_close() {}
