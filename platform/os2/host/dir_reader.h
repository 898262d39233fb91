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
// thread holds at most max_held_dirs directories open.
#ifndef KELVORIT_DIR_READER_H
#define KELVORIT_DIR_READER_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "platform/os2/doscalls.h"

// The root directory of a drive, held open for as long as the drive is.
struct host_root {
  int fd = -1;
  uint64_t dev = 0;    // its file system
  uint64_t mount = 0;  // its mount; 0 where the kernel doesn't tell
  uint64_t id = 0;     // tells roots opened at different times apart
};

// A file with more than one hard link, by the offset of its record.
struct linked_file {
  uint32_t offset;
  uint64_t dev, ino;
};

// The entries of a directory, as the search hands them out: level 11 find
// records one after another, each with its next-entry offset set to its own
// length; a backslash of a host name is already given as '/' (see the
// search). Sizes are those of files and links; a directory's is 0.
struct dir_listing {
  std::vector<char> records;
  uint32_t count = 0;
  std::vector<linked_file> links;
};

// The record at offset in listing.
inline const find_record_l *listing_record(const dir_listing &listing, size_t offset)
{
  return (const find_record_l *)(listing.records.data() + offset);
}

constexpr size_t max_held_dirs = 16;

// Opens root (a directory, followed if it is a symbolic link) and fills in
// what it is; false when it can't be opened.
bool open_host_root(const char *path, uint64_t id, host_root *root);
void close_host_root(host_root *root);

// Lists the directory at path below root ('/' between names, "" for the root
// itself) into *out (its buffers are reused). with_dots puts the entries "."
// and ".." first, as a subdirectory's listing has them. A directory on
// another mount than the root's is not read: it lists as empty. Returns
// os2_ok, or the error code of a directory that can't be opened or read (or
// was removed), and then *out holds no entry.
os2_rc read_host_dir(const host_root &root, const char *path, bool with_dots, dir_listing *out);

// Directories the calling thread holds open.
size_t held_dir_count();
// Lets go of them.
void release_held_dirs();

#endif
