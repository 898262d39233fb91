// A directory's size across many scans of one tree: the tree shown (the
// newest export, or a scan of the drive) is set beside the earlier exports,
// and each directory gets a chart of its whole size in each scan, oldest
// first, and its change since the first. A directory that only earlier
// scans have is listed where it was, as an empty directory of its own.
#ifndef KELVORIT_HISTORY_H
#define KELVORIT_HISTORY_H

#include <string>
#include <vector>

#include "linux/scan_file/scan_tree.h"
#include "platform/target.h"

// The most scans a chart shows.
constexpr size_t history_most_scans = 40;

// From now on the scan is the last of a history whose earlier scans are
// older (oldest first, their totals counted): the directory search lists
// through it, which adds to each listing the subdirectories only earlier
// scans have.
void history_of(const std::vector<const scan_tree *> &older);

// How many scans the history holds, the shown one included; 0: there is
// none.
size_t history_scans();
// The change of the whole tree since the first scan, as the status line
// gives it.
std::string history_total_text();

// The column of changes (platform/program_hooks.h) of the history.
uword history_change_width();
const char *history_change_heading(uword by_change);
void history_change_text(uword dir, char *text);
void history_change_amount(uword dir, uword *grew, bytes64 *bytes);

#endif
