// Reading one host directory for the directory search: the directory is
// opened below its drive's root without following any symbolic link, listed
// once, and each entry stat'ed relative to the open directory. The listing
// is kept in a compact buffer owned by the caller, so the reader may run on
// several threads at once, each with its own listing.
//
// A directory is opened from the deepest directory on its path that the
// thread already holds open, so that reading a subdirectory of the directory
// read last resolves one name, and so that paths of any length can be read
// (a path given to the kernel in one call is limited to 4,096 bytes). Each
// thread holds at most held_dir_limit() directories open. When descriptors
// run out, the thread lets go of them and tries once more, and the limit is
// lowered for every thread.
#ifndef KELVORIT_DIR_READER_H
#define KELVORIT_DIR_READER_H

#include <stddef.h>
#include <stdint.h>

#include "platform/os2/doscalls.h"
#include "platform/os2/scanner/dir_listing.h"

// The root directory of a drive, held open for as long as the drive is.
struct host_root {
  int fd = -1;
  uint64_t dev = 0;    // its file system
  uint64_t mount = 0;  // its mount; 0 where the kernel doesn't tell
  uint64_t id = 0;     // tells roots opened at different times apart
  // Its file system lists a directory in the order of its names' hashes
  // and tells a read that reached the end by the position it gives.
  bool marks_end = false;
};

constexpr size_t max_held_dirs = 16;

// Opens root (a directory, followed if it is a symbolic link) and fills in
// what it is; false when it can't be opened.
bool open_host_root(const char *path, uint64_t id, host_root *root);
void close_host_root(host_root *root);

// Lists the directory at path below root ('/' between names, "" for the root
// itself) into *out, in the memory *out is set to use (see dir_listing.h). with_dots puts the
// entries "." and ".." first, as a subdirectory's listing has them. A directory on another mount
// than the root's is not read: it lists as empty. Returns os2_ok, or the error code of a directory
// that can't be opened or read (or was removed), and then *out holds no entry;
// os2_error_too_many_open_files when descriptors ran out, which says nothing
// of the directory.
os2_rc read_host_dir(const host_root &root, const char *path, bool with_dots, dir_listing *out);

// Gives the calling thread, which holds no directory open, a descriptor
// table of its own, so that its opening and closing of directories contends
// with no other thread's for the process's table; it then takes a drive's
// root from the process's table through a pidfd of the process. Shared:
// the kernel can't, and the thread reads on with the process's table;
// unusable: it has a table of its own but no pidfd in it, and must read no
// directory.
enum class descriptor_table { own, shared, unusable };
descriptor_table read_with_own_descriptors();

// Directories the calling thread holds open.
size_t held_dir_count();
// Lets go of them.
void release_held_dirs();

// Directories each thread may hold open from now on (1 to max_held_dirs).
void set_held_dir_limit(size_t n);
size_t held_dir_limit();

#endif
