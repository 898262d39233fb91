// What the stand-in for the control-program calls offers besides the calls,
// for the tests that run it over temporary trees.
#ifndef KELVORIT_SCANNER_DOS_CALLS_H
#define KELVORIT_SCANNER_DOS_CALLS_H

#include "platform/os2/doscalls.h"

// Back to the state at the start of a run: every search handle closed, the
// drives looked up again at their next use (C: being the working directory
// then), and no hard-linked file seen yet.
void dos_calls_reset();

// Number of search handles open.
os2_ulong dos_calls_open_searches();

#endif
