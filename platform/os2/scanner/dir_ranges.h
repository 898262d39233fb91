// Listing the rest of a large indexed ext4 directory in ranges, each on a
// thread of its own. The kernel lists such a directory in the order of its
// names' hashes, one block after another, each read from the disk only when
// the one before it is done: a directory of 150,000 entries is over a
// thousand reads in a row. A directory's position is the hash of its next
// entry, so a descriptor set to the start of a range of hashes lists that
// range alone, and the ranges are read at once.
#ifndef KELVORIT_DIR_RANGES_H
#define KELVORIT_DIR_RANGES_H

#include <stdint.h>

#include <vector>

// An indexed ext4 directory's positions, for a 64-bit caller: each the
// hash of the next entry's name, and this one, which no hash gives, its end.
// A read that reached the end gives its last record this position.
constexpr uint64_t hash_order_end = (1ull << 63) - 1;

// Whether large directories are listed in ranges: while the disk is read.
// From a cache a listing is read sooner than the threads start.
void set_ranged_listings(bool on);
bool ranged_listings();

// Blocks the calling thread has read from the disk so far.
long thread_blocks_read();

// Whether a large directory the calling thread lists now is to be read in
// ranges: while large directories are, and when the thread has read from
// the disk since it last asked, as the program's thread does when it lists
// a drive's root before any worker has waited on the disk.
bool ranges_pay();

enum class ranges_read {
  not_read,  // not a directory to read in ranges, or it changed while it was
  read,
  failed,
};

// Reads the records of the open directory fd from position from (where
// fd's last read left it) to its end into *records, as getdents64 gives
// them and in the order it would give them one call after another. Not
// read: fd is left at from. Failed: *err is errno of the read that failed.
ranges_read read_rest_in_ranges(int fd, uint64_t from, std::vector<char> *records, int *err);

#endif
