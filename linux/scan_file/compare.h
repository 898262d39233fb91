// What grew since an earlier scan: the tree of an export is kept while the
// drive is scanned (or another export read), and each directory's whole
// size is set beside the earlier one's. A directory that only the earlier
// scan has is listed by the search as an empty directory of its own, so
// that it shows in the tree where it was, marked as gone.
#ifndef KELVORIT_SCAN_COMPARE_H
#define KELVORIT_SCAN_COMPARE_H

#include <string>
#include <string_view>

#include "platform/os2/scanner/dir_listing.h"

// The tree just read by the import is the earlier scan from now on.
void compare_keep_old();

// Whether the directory with key (see drives.h) is one only the earlier scan
// has; the search lists it as empty.
bool compare_gone(std::string_view key);

// Adds to the listing of the directory with key the subdirectories only the
// earlier scan has; false without memory.
bool compare_listing(std::string_view key, dir_listing *listing);

// The change of the whole tree, as the status line gives it.
std::string compare_total_text();

#endif
