// Records the progress numbers the scan shows, for tests without a screen.
#ifndef KELVORIT_SCAN_RECORDER_H
#define KELVORIT_SCAN_RECORDER_H

#include <vector>

#include "platform/target.h"

void scan_recorder_reset();
// Makes the progress call ask the scan to stop when it shows count (0: never).
void scan_recorder_stop_at(uword count);
const std::vector<uword> &scan_recorder_counts();

#endif
