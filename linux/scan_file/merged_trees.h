// Many scans shown as one tree: the drive's root holds each scan's top
// directory as a subdirectory, named by the last part of the path the scan
// was made of (or, where two share that name, by the name of its file), and
// every directory below is listed from the scan it belongs to. Sums, links
// met in two scans and the export of the whole are then the directory
// search's, as for one scan.
#ifndef KELVORIT_MERGED_TREES_H
#define KELVORIT_MERGED_TREES_H

#include <string>
#include <vector>

#include "linux/scan_file/scan_set.h"

// From now on the directory search lists the scans as one tree; false
// after a message naming both files when two are scans of the same
// directory or would show under one name.
bool serve_merged(const std::vector<scan_in_file> &scans);

// The path the merged tree's top stands for: the directory that holds every
// scan's top directory.
std::string merged_root_name(const std::vector<scan_in_file> &scans);

#endif
