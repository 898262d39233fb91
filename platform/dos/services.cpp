// The platform services over DOS: current drive, drive size and the directory
// search through INT 21h.
//
// A drive that isn't ready or can't be read makes DOS ask its critical-error
// question; a call answered Fail fails here whatever DOS returns, and its
// drive is noted, so that the drive's size is not asked for again (which
// would ask the question again). The first search that fails is kept, for
// the status line.
#include <stdlib.h>
#include <string.h>

#include "platform/dos/real/break_handlers.h"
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
// found"). A subdirectory has "." and "..", so for one either answer is a
// refusal (FreeDOS gives one for a path too long for it).
constexpr uint16_t dos_file_not_found = 0x02;
constexpr uint16_t dos_no_more_files = 0x12;

dos_find_record search_state;

// The record function 7303h fills: its size and version, then the counts.
struct __attribute__((packed)) dos_space_record {
  uint16_t size;
  uint16_t version;
  uint32_t sectors_per_cluster;
  uint32_t bytes_per_sector;
  uint32_t free_clusters;
  uint32_t total_clusters;
  uint32_t free_sectors;
  uint32_t total_sectors;
  uint32_t free_units;
  uint32_t total_units;
  uint8_t reserved[8];
};

static_assert(sizeof(dos_space_record) == 44, "function 7303h fills 44 bytes");

dos_space_record space_record;
char drive_root[] = "A:\\";

// DOS's code for a call failed by the critical-error handler's answer.
constexpr uint16_t dos_failed_by_answer = 0x53;
uint32_t failed_drives = 0;  // bit n: drive n has had a call failed
// The pattern of the search under way, and the directory of the first
// search that failed.
const char *search_pattern = "";
char *first_failed = 0;  // on the heap, once there is one

// In the small model a pointer into the program's data is its offset in the
// data segment.
uint16_t data_offset(const void *object)
{
  return (uint16_t)(uintptr_t)object;
}

// A call failed by the answer to DOS's question fails with the carry set,
// whatever DOS gave back.
uint16_t dos_call(uint16_t ax, dos_regs *regs)
{
  regs->ax = ax;
  regs->ds = data_segment();
  regs->es = data_segment();
  kel_critical_failed = 0;
  dos_int(0x21, regs);
  if (kel_critical_failed) {
    regs->flags |= carry_flag;
    regs->ax = dos_failed_by_answer;
  }
  return regs->ax;
}

uword drive_of(const char *path)
{
  return (uword)((path[0] | 0x20) - 'a') & 31;
}

// After a call on drive: notes the drive when its call was failed.
void note_drive(uword drive)
{
  if (kel_critical_failed)
    failed_drives |= (uint32_t)1 << drive;
}

// Keeps the directory of the first failed search: its pattern without the
// last part, "*.*", and without the backslash before it but for a root.
void note_failed_search(const char *pattern)
{
  if (first_failed)
    return;
  size_t length = strlen(pattern);
  while (length > 0 && pattern[length - 1] != '\\')
    length--;
  if (length > 3)
    length--;
  first_failed = (char *)malloc(length + 1);
  if (!first_failed)
    return;
  memcpy(first_failed, pattern, length);
  first_failed[length] = 0;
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
  const uint8_t failed = kel_critical_failed;
  set_transfer_area(old.es, old.bx);
  kel_critical_failed = failed;
  // A failure must never read as a found entry, whatever AX holds.
  if (call->flags & carry_flag)
    return call->ax ? call->ax : 1;
  copy_entry(entry);
  return 0;
}

// Function 7303h (DOS 7.1 and FreeDOS, for FAT32) counts clusters in 32 bits;
// function 36h in 16, which stops at 2 GB. A DOS without 7303h sets the carry
// or leaves the record as it was (some answer AL = 0 and clear the carry), so
// only a record with all three counts filled in is taken.
bytes64 extended_disk_space(uword drive, bytes64 *used)
{
  memset(&space_record, 0, sizeof space_record);
  space_record.size = sizeof space_record;
  drive_root[0] = (char)('A' + drive);
  dos_regs regs = {};
  regs.cx = sizeof space_record;
  regs.dx = data_offset(drive_root);
  regs.di = data_offset(&space_record);
  dos_call(0x7303, &regs);
  note_drive(drive);
  if ((regs.flags & carry_flag) || space_record.sectors_per_cluster == 0 ||
      space_record.bytes_per_sector == 0 || space_record.total_clusters == 0)
    return 0;
  const bytes64 cluster_bytes =
      (bytes64)space_record.sectors_per_cluster * space_record.bytes_per_sector;
  const uint32_t free_clusters = space_record.free_clusters < space_record.total_clusters
                                     ? space_record.free_clusters
                                     : space_record.total_clusters;
  *used = (bytes64)(space_record.total_clusters - free_clusters) * cluster_bytes;
  return (bytes64)space_record.total_clusters * cluster_bytes;
}

bytes64 allocation_disk_space(uword drive, bytes64 *used)
{
  dos_regs regs = {};
  regs.dx = (uint16_t)((drive + 1) & 0xFF);
  uint16_t sectors = dos_call(0x3600, &regs);
  note_drive(drive);
  if (sectors == 0xFFFF || (regs.flags & carry_flag))
    return 0;
  uint32_t cluster_bytes = (uint32_t)sectors * regs.cx;
  bytes64 total = (bytes64)regs.dx * cluster_bytes;
  if (total == 0)
    return 0;
  uint16_t used_clusters = (uint16_t)(regs.dx - regs.bx);
  *used = (bytes64)used_clusters * cluster_bytes;
  return total;
}

}  // namespace

sword get_current_drive()
{
  dos_regs regs = {};
  return (sword)(dos_call(0x1900, &regs) & 0xFF);
}

// A drive whose call has been failed is not asked again.
bytes64 get_disk_space(uword drive, bytes64 *used)
{
  const uint32_t bit = (uint32_t)1 << (drive & 31);
  if (failed_drives & bit)
    return 0;
  const bytes64 total = extended_disk_space(drive, used);
  if (total || (failed_drives & bit))
    return total;
  return allocation_disk_space(drive, used);
}

uword find_first_entry(const char *pattern, find_entry *entry)
{
  dos_regs regs = {};
  regs.cx = search_attributes;
  regs.dx = data_offset(pattern);
  search_pattern = pattern;
  uword result = find_call(0x4E00, &regs, entry);
  note_drive(drive_of(pattern));
  const uword root = strlen(pattern) == sizeof "A:\\*.*" - 1;
  if (root && (result == dos_file_not_found || result == dos_no_more_files))
    return no_more_entries;
  // A drive's root is named only when the drive is there but could not be
  // read: a missing drive shows its root alone, as an empty one does.
  if (result != 0 && (!root || kel_critical_failed))
    note_failed_search(pattern);
  return result;
}

uword find_next_entry(find_entry *entry)
{
  dos_regs regs = {};
  uword result = find_call(0x4F00, &regs, entry);
  note_drive(drive_of(search_pattern));
  if (result != 0 && result != no_more_entries)
    note_failed_search(search_pattern);
  return result;
}

const char *first_failed_dir()
{
  return first_failed;
}

// DOS keeps nothing open between searches.
void find_close() {}

// DOS keeps a current directory that exists.
uword start_dir_ready()
{
  return 1;
}
