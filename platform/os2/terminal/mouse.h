// The terminal's mouse, through curses: a press of the left button and the
// wheel, reported as key events of scan codes of their own, and the cell of
// the last press.
#ifndef KELVORIT_TERMINAL_MOUSE_H
#define KELVORIT_TERMINAL_MOUSE_H

#include "platform/os2/kbdcalls.h"

// Asks the terminal to report the left button's presses and the wheel, once
// the terminal is set up. A terminal that reports no mouse changes nothing;
// Shift with the mouse stays the terminal's own text selection.
void start_mouse();
// After curses gave KEY_MOUSE: 1 and *key filled in for a press of the left
// button or a notch of the wheel, 0 for any other event.
int take_mouse_event(kbd_key *key);
// The cell of the last press, 1-based; 0 before the first.
int last_mouse_cell(int *col, int *row);

#endif
