// Ctrl-C and Ctrl-Break while the program runs: they reach the program's own
// handler, never DOS's, and the handlers DOS had are put back at the end,
// also when the answer to a critical error ends the program.
#ifndef KELVORIT_BREAK_KEYS_H
#define KELVORIT_BREAK_KEYS_H

#include "platform/target.h"

// Points INT 1Bh and INT 23h at the program's break handler and INT 24h at
// its critical-error handler, keeping the vectors they had. A second call
// changes nothing.
void break_keys_install();
// Puts the kept vectors back, takes Ctrl-C and Ctrl-Break out of the head of
// the keyboard buffer and clears the BIOS's break flag, so that DOS finds
// none of them once the program has ended. Nothing without an install.
void break_keys_restore();
// 1 when Ctrl-C or Ctrl-Break has reached the handler since the last call.
uword take_break();

#endif
