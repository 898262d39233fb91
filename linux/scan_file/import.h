// A scan read back from a file in the JSON format of ncdu and gdu, written
// by kelvorit, ncdu (1.9 and later) or gdu, into a tree (scan_tree.h) that
// the directory search can list instead of the drive, so that the scan, its
// sums and its screens are those of the tree the file describes.
#ifndef KELVORIT_SCAN_IMPORT_H
#define KELVORIT_SCAN_IMPORT_H

#include <stdint.h>
#include <stdio.h>

#include <string>

#include "linux/scan_file/scan_tree.h"

// What a file read back says of the scan besides its tree.
struct import_facts {
  std::string root_name;  // the name the file gives its top directory
  uint64_t timestamp;     // when it was made, seconds since 1970; 0: not told or before 1970
  std::string program;    // which program made it, and its version
};

// Reads the export in in, named name in messages. The tree when it is a
// whole export, which lasts for the run; null after a message on standard
// error naming the file, the byte offset and what is wrong.
scan_tree *import_read(FILE *in, const char *name, import_facts *facts);

#endif
