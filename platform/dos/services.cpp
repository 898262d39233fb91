// The platform services over DOS: current drive, drive size and the directory
// search through INT 21h. A directory argument is not taken: DOS has drives.
#include <string.h>

#include "platform/dos/real/dos_gate.h"
#include "platform/services.h"

namespace {

// The record DOS fills for find first / find next, in DOS's own layout.
struct __attribute__((packed)) dos_find_record {
  uint8_t reserved[21];  // DOS's own state of the search
  uint8_t attribute;
  uint16_t time;
  uint16_t date;
  uint32_t size;
  char name[13];
};

static_assert(sizeof(dos_find_record) == 43, "DOS defines the find record as 43 bytes");

constexpr uint8_t attr_directory = 0x10;
// Hidden, system and directory entries besides the normal ones.
constexpr uint16_t search_attributes = 0x16;
// What find first answers for a directory without a single entry (only a
// root can be one): "no more files", or in some DOS versions "file not
// found", which a directory that is missing never gives (it is "path not
// found").
constexpr uint16_t dos_file_not_found = 0x02;
constexpr uint16_t dos_no_more_files = 0x12;

dos_find_record search_state;

// In the small model a pointer into the program's data is its offset in the
// data segment.
uint16_t data_offset(const void *object)
{
  return (uint16_t)(uintptr_t)object;
}

uint16_t dos_call(uint16_t ax, dos_regs *regs)
{
  regs->ax = ax;
  regs->ds = data_segment();
  regs->es = data_segment();
  dos_int(0x21, regs);
  return regs->ax;
}

void set_transfer_area(uint16_t segment, uint16_t offset)
{
  dos_regs regs = {};
  regs.ax = 0x1A00;
  regs.dx = offset;
  regs.ds = segment;
  regs.es = data_segment();
  dos_int(0x21, &regs);
}

void copy_entry(find_entry *entry)
{
  size_t n = 0;
  while (n < sizeof search_state.name && n < name_size - 1 && search_state.name[n])
    n++;
  memcpy(entry->name, search_state.name, n);
  entry->name[n] = 0;
  entry->size = search_state.size;
  entry->is_dir = (search_state.attribute & attr_directory) ? 1 : 0;
}

// Runs find first or find next (function ax) with the find record as disk
// transfer area, and puts the transfer area in force before back afterwards.
uword find_call(uint16_t ax, dos_regs *call, find_entry *entry)
{
  dos_regs old = {};
  dos_call(0x2F00, &old);
  set_transfer_area(data_segment(), data_offset(&search_state));
  dos_call(ax, call);
  set_transfer_area(old.es, old.bx);
  // A failure must never read as a found entry, whatever AX holds.
  if (call->flags & carry_flag)
    return call->ax ? call->ax : 1;
  copy_entry(entry);
  return 0;
}

}  // namespace

sword get_current_drive()
{
  dos_regs regs = {};
  return (sword)(dos_call(0x1900, &regs) & 0xFF);
}

bytes64 get_disk_space(uword drive, bytes64 *used)
{
  dos_regs regs = {};
  regs.dx = (uint16_t)((drive + 1) & 0xFF);
  uint16_t sectors = dos_call(0x3600, &regs);
  if (sectors == 0xFFFF)
    return 0;
  uint32_t cluster_bytes = (uint32_t)sectors * regs.cx;
  bytes64 total = (bytes64)regs.dx * cluster_bytes;
  if (total == 0)
    return 0;
  uint16_t used_clusters = (uint16_t)(regs.dx - regs.bx);
  *used = (bytes64)used_clusters * cluster_bytes;
  return total;
}

uword find_first_entry(const char *pattern, find_entry *entry)
{
  dos_regs regs = {};
  regs.cx = search_attributes;
  regs.dx = data_offset(pattern);
  uword result = find_call(0x4E00, &regs, entry);
  if (result == dos_file_not_found || result == dos_no_more_files)
    return no_more_entries;
  return result;
}

uword find_next_entry(find_entry *entry)
{
  dos_regs regs = {};
  return find_call(0x4F00, &regs, entry);
}

// DOS keeps nothing open between searches.
void find_close() {}

// DOS keeps a current directory that exists.
uword start_dir_ready()
{
  return 1;
}

// DOS shows drives only: a directory argument stays an invalid drive letter.
uword take_directory(const char *)
{
  return directory_not_taken;
}

const char *directory_usage()
{
  return "";
}
