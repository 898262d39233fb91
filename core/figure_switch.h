// Switching the figure every sum, line and file size shows between the
// files' lengths and the bytes they take on the disk, without reading
// anything again: the scan gathered both.
#ifndef KELVORIT_FIGURE_SWITCH_H
#define KELVORIT_FIGURE_SWITCH_H

#include "platform/target.h"

// Shows figure (figure_length or figure_disk_use): the sums and the lines
// are made again in it, the folds kept. Each figure keeps the bar scale of
// the first list shown in it, so that switching back gives the same bars.
void show_figure(uword figure);
// Forgets the kept scales; tests call it so that each starts afresh.
void figure_switch_reset();

#endif
