// A byte count as a short text: "%ldb", "%.0fkb", "%.0fMB", from 4 GiB on
// "%.0fGB", and in TB and then PB where GB and TB would need seven digits, so
// that no text is longer than eight characters.
#ifndef KELVORIT_SIZE_TEXT_H
#define KELVORIT_SIZE_TEXT_H

#include "platform/target.h"

// Returns the one shared buffer, which the next call overwrites.
const char *format_size(bytes64 count);

#endif
