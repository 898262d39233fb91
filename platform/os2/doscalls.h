// The OS/2 control-program calls (DOSCALLS) this program uses, declared from
// what each call takes and gives: the current drive, the allocation of a
// drive, the directory search, deleting files and directories and the
// attributes of a path, the bell and the end of the process, and for
// the C library of the real OS/2 program writing to a handle and memory. They
// are 32-bit calls of the system's convention (arguments pushed from the
// last, the caller removes them, the result in EAX), which is that of C here.
#ifndef KELVORIT_DOSCALLS_H
#define KELVORIT_DOSCALLS_H

#include <stdint.h>

typedef uint32_t os2_ulong;
typedef uint16_t os2_ushort;
typedef uint8_t os2_uchar;
typedef os2_ulong os2_rc;    // return code: 0 is success
typedef os2_ulong os2_hdir;  // directory search handle

// Return codes the calls give.
enum : os2_rc {
  os2_ok = 0,
  os2_error_file_not_found = 2,
  os2_error_path_not_found = 3,
  os2_error_too_many_open_files = 4,
  os2_error_access_denied = 5,
  os2_error_invalid_handle = 6,
  os2_error_not_enough_memory = 8,
  os2_error_invalid_drive = 15,
  os2_error_current_directory = 16,
  os2_error_not_same_device = 17,
  os2_error_no_more_files = 18,
  os2_error_write_protect = 19,
  os2_error_sharing_violation = 32,
  os2_error_invalid_parameter = 87,
  os2_error_buffer_overflow = 111,
  os2_error_no_more_search_handles = 113,
  os2_error_invalid_level = 124,
  os2_error_dir_not_empty = 145,
  os2_error_filename_exceed_range = 206,
};

// Asked for in *handle of DosFindFirst: the system creates a new handle.
constexpr os2_hdir hdir_create = 0xFFFFFFFFu;

// File attributes, in the search attribute and in a found entry.
constexpr os2_ulong file_readonly = 0x01;
constexpr os2_ulong file_hidden = 0x02;
constexpr os2_ulong file_system = 0x04;
constexpr os2_ulong file_directory = 0x10;
constexpr os2_ulong file_archived = 0x20;

// Information levels.
constexpr os2_ulong fil_standard = 1;    // find records with 32-bit sizes
constexpr os2_ulong fil_standardl = 11;  // find records with 64-bit sizes
constexpr os2_ulong fsil_alloc = 1;      // allocation record of DosQueryFSInfo

// A search call takes a result buffer of at most this many bytes.
constexpr os2_ulong find_buffer_max = 0xFFFF;
// The found entries follow one another in the buffer, each at a multiple of
// four bytes from the start, linked by their next-entry offsets.
constexpr os2_ulong find_record_align = 4;

// DosAllocMem: memory that can be read and written, committed at once.
constexpr os2_ulong pag_read = 0x0001;
constexpr os2_ulong pag_write = 0x0002;
constexpr os2_ulong pag_commit = 0x0010;

// DosExit: end the thread or the whole process.
constexpr os2_ulong exit_thread = 0;
constexpr os2_ulong exit_process = 1;

// Allocation of a drive (DosQueryFSInfo level 1): 18 bytes, no padding.
struct __attribute__((packed)) fs_allocation {
  os2_ulong fs_id;
  os2_ulong sectors_per_unit;
  os2_ulong total_units;
  os2_ulong free_units;
  os2_ushort bytes_per_sector;
};
static_assert(sizeof(fs_allocation) == 18, "allocation record is 18 bytes");

struct os2_fdate_ftime {
  os2_ushort date;  // day, month, year since 1980 in bit fields
  os2_ushort time;  // two-second units, minutes, hours in bit fields
};

// What DosQueryPathInfo and DosSetPathInfo take at level 1 (FILESTATUS3): a
// date and time of 0 given to DosSetPathInfo leaves that one as it is.
struct __attribute__((packed)) file_status {
  os2_fdate_ftime created;
  os2_fdate_ftime last_access;
  os2_fdate_ftime last_write;
  os2_ulong file_size;
  os2_ulong alloc_size;
  os2_ulong attributes;
};
static_assert(sizeof(file_status) == 24, "level 1 path information is 24 bytes");

// One found entry of level 1 (FILEFINDBUF3). In the buffer an entry takes its
// fixed part, the name and its terminator, rounded up to find_record_align.
struct __attribute__((packed)) find_record {
  os2_ulong next_entry_offset;  // 0: the last entry in the buffer
  os2_fdate_ftime created;
  os2_fdate_ftime last_access;
  os2_fdate_ftime last_write;
  os2_ulong file_size;
  os2_ulong alloc_size;
  os2_ulong attributes;
  os2_uchar name_length;  // without the terminator
  char name[256];         // zero-terminated
};
static_assert(__builtin_offsetof(find_record, name) == 29, "level 1 names start at 29");

// One found entry of level 11 (FILEFINDBUF3L): the same with 64-bit sizes.
struct __attribute__((packed)) find_record_l {
  os2_ulong next_entry_offset;
  os2_fdate_ftime created;
  os2_fdate_ftime last_access;
  os2_fdate_ftime last_write;
  uint64_t file_size;
  uint64_t alloc_size;
  os2_ulong attributes;
  os2_uchar name_length;
  char name[256];
};
static_assert(__builtin_offsetof(find_record_l, name) == 37, "level 11 names start at 37");

extern "C" {
os2_rc DosQueryCurrentDisk(os2_ulong *disk, os2_ulong *logical_map);
os2_rc DosQueryFSInfo(os2_ulong disk, os2_ulong level, void *buffer, os2_ulong buffer_size);
os2_rc DosFindFirst(const char *pattern, os2_hdir *handle, os2_ulong attribute, void *buffer,
                    os2_ulong buffer_size, os2_ulong *count, os2_ulong level);
os2_rc DosFindNext(os2_hdir handle, void *buffer, os2_ulong buffer_size, os2_ulong *count);
os2_rc DosFindClose(os2_hdir handle);
// The current directory of disk (0: the current drive), without the drive and
// its first backslash, into buffer; *length is its size on the way in and the
// path's length on the way out.
os2_rc DosQueryCurrentDir(os2_ulong disk, char *buffer, os2_ulong *length);
// Deletes a file; a read-only one is refused.
os2_rc DosDelete(const char *path);
// Removes an empty directory; a drive's root or a current directory is
// refused.
os2_rc DosDeleteDir(const char *path);
// The information of a file or directory at level (fil_standard: a
// file_status) into buffer.
os2_rc DosQueryPathInfo(const char *path, os2_ulong level, void *buffer, os2_ulong buffer_size);
// Sets it; options 0.
os2_rc DosSetPathInfo(const char *path, os2_ulong level, void *buffer, os2_ulong buffer_size,
                      os2_ulong options);
// Writes length bytes to the file handle (1: standard output, 2: standard
// error); *written tells how many went out.
os2_rc DosWrite(os2_ulong handle, const void *buffer, os2_ulong length, os2_ulong *written);
// Allocates size bytes; *base is where they start.
os2_rc DosAllocMem(void **base, os2_ulong size, os2_ulong flags);
os2_rc DosBeep(os2_ulong frequency, os2_ulong duration_ms);
[[noreturn]] void DosExit(os2_ulong action, os2_ulong result);
}

#endif
