// Stat-ing the entries of a directory just listed: one after another on the
// calling thread, or, for a large directory, on helper threads beside it,
// each taking a part of the entries in the order of their inode numbers, so
// that on a cold disk each reads its stretch of the inode table front to
// back while the others read theirs. A large
// directory read one entry at a time would keep everything that waits for
// it waiting: a directory of 150,000 files takes half a second.
#ifndef KELVORIT_ENTRY_STATS_H
#define KELVORIT_ENTRY_STATS_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "platform/os2/scanner/dir_listing.h"

// An entry of a listing to be stat'ed, by the offset of its record.
struct pending_stat {
  uint32_t offset;
  uint64_t ino;  // as the directory gives it
};

// Threads besides the caller that may stat one directory's entries (0: the
// caller alone, as on one CPU).
void set_stat_helpers(unsigned n);
unsigned stat_helpers();

// Entries a directory has at the least before helpers stat them.
constexpr size_t shared_stats_from = 2048;

// Fills in the sizes and identity of the entries pending names in out, each
// stat'ed relative to the open directory dir_fd without following links;
// an entry gone or that can't be stat'ed is taken out of the listing.
// pending is left in any order.
void stat_entries(int dir_fd, std::vector<pending_stat> *pending, dir_listing *out);

#endif
