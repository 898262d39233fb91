// Several scans read back at once (many exports shown as one tree, or a
// history of one tree): the files an argument names, and each one read.
#ifndef KELVORIT_SCAN_SET_H
#define KELVORIT_SCAN_SET_H

#include <string>
#include <vector>

#include "linux/scan_file/import.h"

// A scan read back from a file, and the name its messages give the file.
struct scan_in_file {
  std::string path;
  scan_tree *tree = nullptr;
  import_facts facts;
};

// The exports path names: the file itself, or for a directory its files
// (not those whose names begin with '.') in name order. false after a
// message.
bool export_paths(const char *path, std::vector<std::string> *paths);

// Reads the scan in path ("-": standard input) into *scan; false after a
// message naming the file.
bool read_scan_file(const std::string &path, scan_in_file *scan);

// The name the status line gives path.
const char *shown_path(const std::string &path);
// The name a message gives path, its control characters shown as "?".
std::string message_name(const std::string &path);

#endif
