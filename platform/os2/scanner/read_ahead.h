// Read-ahead of directories for the directory search, the way an operating
// system's cache reads ahead: while the program reads one directory at a
// time on its one thread, worker threads list the directories it will ask
// for next, so that the listing is usually there when it asks.
//
// The scan asks for directories depth-first, each directory's subdirectories
// in name order. So when a directory has been listed, its subdirectories are
// what comes next, before the rest of its siblings. The workers read them in
// that order, into a bounded cache; a directory the program asks for that is
// not there is read at once on the program's thread. A listing read ahead is
// exactly what read_host_dir gives for the same directory.
#ifndef KELVORIT_READ_AHEAD_H
#define KELVORIT_READ_AHEAD_H

#include <stddef.h>
#include <stdint.h>

#include <string_view>

#include "platform/os2/scanner/dir_reader.h"

// What read_host_dir gives for the directory with key (see drives.h), from
// the cache when it was read ahead; then sets the workers on its
// subdirectories.
os2_rc read_ahead_dir(const host_root &root, std::string_view key, bool with_dots,
                      dir_listing *out);

// Forgets everything read ahead, for a new scan, once every worker rests.
void read_ahead_reset();

// The number of worker threads while they read from the cache: the CPUs the
// process may use and at least eight, none with one CPU (while they wait on
// the disk the pool grows beyond them). The program built without
// read-ahead links a definition that gives 0, and then every directory is
// read on the program's thread.
unsigned read_ahead_workers();

// The cache holds at most this many listings and this many bytes of their
// entries and names. A cache far smaller keeps the workers resting while the
// program waits for one large directory, and the scan slows down: on a cold
// disk, a directory of 150,000 entries is listed one block at a time in
// about a second, and the other workers filled a cache of 16,384 listings
// before it was done. From a warm cache the program's thread is at times the
// slower one, as while it takes the entries of a large directory: 65,536
// listings filled up meanwhile, and the workers rested for 40 ms of a
// million-directory scan's 1.6 s. Listings of such a tree average under 300
// bytes, so there the bytes are the bound a full cache reaches.
constexpr size_t read_ahead_max_listings = 131072;
constexpr size_t read_ahead_max_bytes = 32u << 20;

// For tests: from the next read on, this many workers (0: none) and a cache
// of at most max_listings listings holding max_bytes of entries and names.
void read_ahead_configure(unsigned workers, size_t max_listings, size_t max_bytes);

// While the workers wait on the disk, the pool grows beyond them, up to a
// few hundred, so that the disk has many reads to serve at once; it shrinks
// back once they read from the cache. Whether a worker waited is told by
// the blocks it read from the disk, or, for tests, fixed.
enum class read_ahead_waits { by_disk, always, never };

// For tests: after read_ahead_configure, a pool that may grow to most
// workers, whose workers wait as waits says.
void read_ahead_configure_growth(unsigned most, read_ahead_waits waits);

// The workers that may take work now.
unsigned read_ahead_pool_size();

#endif
