// What the DOS and OS/2 consoles share: the screen's size, the cursor and the
// attribute, and all the console does with them (text and its control
// characters, colours, rectangles, the screen's description). Beneath it each
// console implements the cell writer below with its own calls, and its
// con_open and con_update_size fill con_state.
#ifndef KELVORIT_CONSOLE_CORE_H
#define KELVORIT_CONSOLE_CORE_H

#include "platform/console.h"

struct console_state {
  uword cols, rows;
  sword cursor_col, cursor_row;  // 1-based
  uint8_t attribute;             // current attribute
  uint8_t normal_attribute;      // attribute at start
  uint8_t display_mode;
};

extern console_state con_state;

// The cell writer. Positions are 1-based and on the screen; what is written
// takes con_state.attribute.

// Writes bytes bytes of text, characters that fill columns from col on row
// and end on that row at the latest.
void con_write_run(sword col, sword row, const char *text, uword bytes);
// Moves every row up by one and blanks the bottom row.
void con_scroll_up();
void con_blank_screen();
// Puts the visible cursor where con_state has it.
void con_show_cursor();
void con_beep();
// Copy count cells (2 bytes each: character, attribute) of one row, from col
// on, out of the screen and into it.
void con_read_cells(sword col, sword row, uint8_t *cells, uword count);
void con_write_cells(sword col, sword row, const uint8_t *cells, uword count);

#endif
