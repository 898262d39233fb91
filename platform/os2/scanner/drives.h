// The drives of the stand-in: C: is the directory the program was started
// in and the current drive; another letter X is the directory /mnt/x when
// there is one; every other letter is no drive.
#ifndef KELVORIT_DRIVES_H
#define KELVORIT_DRIVES_H

#include <stdint.h>

#include <string>
#include <string_view>

#include "platform/os2/doscalls.h"
#include "platform/os2/scanner/dir_reader.h"

// A drive's directory is held open from its first use on, so that it is
// found again however long its path and wherever the program is started.
struct host_drive {
  host_root root;
};

// Drive number (1 = A) of the current drive.
constexpr os2_ulong current_disk = 3;

// The drive with number disk (1 = A), or null when there is none. A drive's
// directory is looked up once, at its first use.
const host_drive *find_drive(os2_ulong disk);

// Forgets the drives looked up, so that C: is the working directory again.
void forget_drives();

// The directory a search pattern "X:\\dir\\sub\\*.*" names, as its key into
// *key, which lasts until the next call, and its drive into *drive. A
// directory's key is its names below the drive's directory with a 0 byte
// between them ("dir", 0, "sub"; "" for the root), each name as the search
// hands it out: a host name's backslash as '/'. The key's order is the order
// the scan reads directories in: a directory and everything below it come
// before a sibling whose name goes on where the first one's ends. Empty names, "." and ".." are
// refused, so a pattern never leaves its drive. *is_root tells whether it is the drive's root
// directory. Returns os2_ok or the error code of the search.
os2_rc host_dir_of_pattern(const char *pattern, std::string_view *key, const host_drive **drive,
                           bool *is_root);

// The allocation record of a file system of blocks units of block_size
// bytes, free_blocks of them free. The units are scaled so that the 32-bit
// counts never overflow; up to 2^32 - 1 blocks the record is exact.
void describe_allocation(uint64_t block_size, uint64_t blocks, uint64_t free_blocks,
                         fs_allocation *out);

#endif
