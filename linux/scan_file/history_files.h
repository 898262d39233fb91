// The exports of a history read back: in the order given (which must be
// oldest first) or, from a directory, in the order of the times they were
// made; each one's totals counted, and its files let go of unless it is the
// newest, which is shown unless the drive is scanned as the newest scan.
#ifndef KELVORIT_HISTORY_FILES_H
#define KELVORIT_HISTORY_FILES_H

#include <vector>

#include "linux/scan_file/scan_set.h"

// Reads the exports args name and sets the history up (history.h), the
// newest served when the drive is not scanned; *newest tells of it. false
// after a message naming the file: one that can't be read, is of another
// tree than the first, or is given out of order.
bool read_history(const std::vector<const char *> &args, bool drive_scanned, scan_in_file *newest);

#endif
