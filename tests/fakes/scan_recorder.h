// Records the progress numbers the scan shows, for tests without a screen.
#ifndef KELVORIT_SCAN_RECORDER_H
#define KELVORIT_SCAN_RECORDER_H

#include <vector>

#include "platform/target.h"

void scan_recorder_reset();
const std::vector<uword> &scan_recorder_counts();

#endif
