// Reading one host directory for the directory search: the directory is
// opened by its path without following any symbolic link, listed once, and
// each entry stat'ed relative to the open directory. The listing is kept in
// a compact buffer owned by the caller, so the reader keeps no state of its
// own and may run on several threads at once, each with its own listing.
#ifndef KELVORIT_DIR_READER_H
#define KELVORIT_DIR_READER_H

#include <stdint.h>

#include <vector>

#include "platform/os2/doscalls.h"

struct host_entry {
  uint64_t size;         // bytes of a file or link; 0 for a directory
  uint64_t dev, ino;     // identity of a file with several hard links
  uint32_t name_offset;  // into dir_listing::names
  uint8_t name_length;   // names are at most 255 bytes
  uint8_t is_dir;
  uint8_t multi_link;  // a non-directory with more than one hard link
};

struct dir_listing {
  std::vector<host_entry> entries;
  std::vector<char> names;    // the entries' names, each zero-terminated
  std::vector<char> records;  // room for the directory records read
};

// Lists the directory at path, an absolute host path that must hold no
// symbolic link, into *out (its buffers are reused). with_dots puts the
// entries "." and ".." first, as a subdirectory's listing has them. A
// directory on another file system than root_dev is not read: it lists as
// empty. Returns os2_ok, or the error code of a directory that can't be
// opened or read, and then *out holds no entry.
os2_rc read_host_dir(const char *path, bool with_dots, uint64_t root_dev, dir_listing *out);

#endif
