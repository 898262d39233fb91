// The logical video buffer of the stand-in's screen: its cells, the rows
// changed since they were last shown, and the cursor. The video calls write
// and read it; the session shows it on the terminal.
#ifndef KELVORIT_TERMINAL_SCREEN_CELLS_H
#define KELVORIT_TERMINAL_SCREEN_CELLS_H

#include <stdint.h>

#include <vector>

#include "platform/os2/terminal/screen_session.h"

struct cell_buffer {
  int cols = 0, rows = 0;
  std::vector<host_cell> cells;
  std::vector<uint8_t> row_changed;
  int cursor_row = 0, cursor_col = 0;  // 0-based
  bool cursor_hidden = false;
};

extern cell_buffer lvb;

host_cell cp437_cell(uint8_t ch, uint8_t attr);
host_cell blank_cell(uint8_t attr);
// A new buffer of cols × rows cells of fill, the cursor at the top left.
void set_screen(int cols, int rows, host_cell fill);
// The buffer takes a new size, keeping what fits of its cells at the top
// left; new cells are blank.
void resize_screen(int cols, int rows);
// The cell at index shows a character two columns wide.
bool is_wide(const host_cell &cell);
// Puts a cell into the buffer. A wide character is two cells; writing over
// either half blanks the other.
void put_cell(int index, host_cell cell);
// The right half of the wide character just put at index - 1.
void put_wide_tail(int index, uint8_t attr);
// A combining mark joins the character before index on its row.
void join_mark(int index, uint32_t code);
// After cells were written straight into the buffer from first to last: a
// half of a wide character whose other half was written over becomes a blank.
void mend_wide_halves(int first, int last);

#endif
