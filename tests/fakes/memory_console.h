// A console kept in memory, every cell and the cursor, for tests.
#ifndef KELVORIT_MEMORY_CONSOLE_H
#define KELVORIT_MEMORY_CONSOLE_H

#include <string>
#include <vector>

#include "platform/console.h"

struct mem_cell {
  uint8_t ch;
  uint8_t attr;
  bool operator==(const mem_cell &) const = default;
};

// A cols × rows screen of fill cells, the cursor at col, row; the console's
// attribute starts as that of the cell under the cursor, blink cleared.
// Before the first reset the screen is 80 × 25 blanks in attribute 7. A reset
// also clears the bell and scroll counts, forgets the cursor type and lets
// con_open succeed again.
void mem_console_reset(int cols, int rows, mem_cell fill = {' ', 0x07}, int col = 1, int row = 1);
// The screen takes a new size at once, as a terminal does when it is
// resized, keeping what fits of its cells at the top left; new cells are
// blank in attribute 7.
void mem_console_resize(int cols, int rows);
int mem_console_size_updates();  // con_update_size calls since the reset
// Makes con_open fail (after a line on standard error) or succeed.
void mem_console_set_openable(bool openable);

mem_cell mem_console_cell(int col, int row);
void mem_console_set_cell(int col, int row, mem_cell cell);
// The characters of a row, columns from to to, as a string.
std::string mem_console_text(int row, int from = 1, int to = -1);
std::vector<mem_cell> mem_console_snapshot();
int mem_console_cursor_col();
int mem_console_cursor_row();
int mem_console_cursor_type();  // last value given to con_cursor_type, -1 if none
int mem_console_bells();
int mem_console_scrolls();
uint8_t mem_console_attribute();  // the current attribute

#endif
