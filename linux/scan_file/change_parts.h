// What the columns of changes are made of: a directory of the list named as
// a scan read back names it, a change of size as a text, and a listing with
// the directories only earlier scans have beside what is there now.
#ifndef KELVORIT_CHANGE_PARTS_H
#define KELVORIT_CHANGE_PARTS_H

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "linux/scan_file/scan_tree.h"
#include "platform/target.h"

// The key of directory dir (an index into the directory table): the names
// below the root, a 0 byte between them.
std::string dir_key(uword dir);

// "+1234MB", "-300kb", "0b": the size text of the change from then to now,
// with its sign.
std::string signed_size(bytes64 now, bytes64 then);

// The listing of the directory asked for, beside earlier scans: a directory
// only they have (its key in *gone) is empty but for what they had below
// it; any other is listed by source. Either way the subdirectories only
// the earlier scans have are added to it, each name once, and their keys
// to *gone.
os2_rc listing_beside(const listing_request &request, listing_source source,
                      const std::vector<const scan_tree *> &earlier,
                      std::unordered_set<std::string> *gone, dir_listing *out);

#endif
