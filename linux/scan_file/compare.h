// What grew since an earlier scan: the tree of an export is set beside the
// scan of the drive (or of another export), and each directory's whole
// size beside the earlier one's. A directory that only the earlier scan
// has is listed as an empty directory of its own, so that it shows in the
// tree where it was, marked as gone.
#ifndef KELVORIT_SCAN_COMPARE_H
#define KELVORIT_SCAN_COMPARE_H

#include <string>

#include "linux/scan_file/scan_tree.h"
#include "platform/target.h"

// From now on the scan is compared with old: the directory search lists
// through the comparison, which adds to each listing of the source it
// finds set the subdirectories only old has.
void compare_with(scan_tree *old);

// The change of the whole tree, as the status line gives it.
std::string compare_total_text();

// The column of changes (platform/program_hooks.h) of the comparison.
uword compare_change_width();
void compare_change_text(uword dir, char *text);
void compare_change_amount(uword dir, uword *grew, bytes64 *bytes);

#endif
