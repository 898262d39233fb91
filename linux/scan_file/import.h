// A scan read back from a file in the JSON format of ncdu and gdu, written
// by kelvorit, ncdu (1.9 and later) or gdu. The file is read as a stream into
// a compact tree of directories and their files; the directory search then
// lists the directories from that tree instead of from the drive, so the
// scan, its sums and its screens are those of the tree the file describes.
#ifndef KELVORIT_SCAN_IMPORT_H
#define KELVORIT_SCAN_IMPORT_H

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/os2/doscalls.h"
#include "platform/os2/scanner/dir_listing.h"

// What a file read back says of the scan besides its tree.
struct import_facts {
  std::string root_name;  // the name the file gives its top directory
  uint64_t timestamp;     // when it was made, seconds since 1970; 0: not told
  std::string program;    // which program made it, and its version
};

// Reads the export in in, named name in messages. true when it is a whole
// export; false after a message on standard error naming the file, the byte
// offset and what is wrong. The tree read lasts for the run.
bool import_read(FILE *in, const char *name, import_facts *facts);

// Whether a file read back stands in for the drives.
bool import_active();
// From now on the directory search lists the tree read (true) or the drives
// (false).
void import_use(bool active);

// The listing of the directory with key (see drives.h) in the tree read, as
// read_host_dir gives one; with_dots puts "." and ".." first. An unknown
// directory gives os2_error_path_not_found, one the file says could not be
// read os2_error_access_denied.
os2_rc import_listing(std::string_view key, bool with_dots, dir_listing *out);

// An empty listing, as read_host_dir gives one.
os2_rc import_empty_listing(bool with_dots, dir_listing *out);

// Forgets the tree read.
void import_reset();

// A tree read and kept, to compare a later scan with, while the import reads
// another or the drive is scanned.
struct kept_tree;
// Takes the tree read away from the import, with every directory's whole
// size: the bytes of its files and of every directory below it, a file with
// several links counted once, where the scan meets it first.
kept_tree *import_keep();
// The whole size of the directory with key (see drives.h) in kept; false
// when kept has no such directory.
bool kept_total(const kept_tree *kept, std::string_view key, uint64_t *bytes);
// The names of that directory's subdirectories, in name order; none when
// kept has no such directory. They last as long as kept.
std::vector<std::string_view> kept_subdirs(const kept_tree *kept, std::string_view key);

#endif
