// The run sequence: every phase of the program once, in order.
#ifndef KELVORIT_RUN_H
#define KELVORIT_RUN_H

#include <stddef.h>

#include "platform/target.h"

// What scan_and_list returns when the list is ready for the browser.
constexpr int list_ready = -1;

// The run up to the browser on the drive with letter: the screen taken, the
// scan under the scan box, the first list built and the status line shown,
// its text in status (status_size bytes: the summary and the notes after it,
// which the frame cuts to the screen's width). list_ready, or the exit status to
// end with, the screen given back.
int scan_and_list(char letter, char *status);

// Returns the exit status: 0 after a normal run and after the usage or the
// version, 1 for an invalid drive letter or a directory that can't be shown,
// 2 when the run could not be carried out.
int run_kelvorit(int argc, char **argv);

#endif
