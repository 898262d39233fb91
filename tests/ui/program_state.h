// Shared by the browser and run tests: the program's process-wide state put
// back to its start, directory tables given as tables, and screens read back
// from the memory console while keys are handed out.
#ifndef KELVORIT_PROGRAM_STATE_H
#define KELVORIT_PROGRAM_STATE_H

#include <string>
#include <vector>

#include "platform/services.h"
#include "tests/fakes/core_state.h"
#include "tests/fakes/memory_console.h"

// The memory console of cols × rows with the screen opened on it and the
// status line blank, as the program has it before the list.
void open_test_screen(int cols, int rows);
// The first list of the table built so far.
void build_test_lines();
// C: with A (a1, a2, a3; folded), B and C (c1, c2): once built, the lines
// 1 C:, 2 +A, 3 B, 4 -C, 5 c1, 6 c2. A is record 2, C record 4.
void add_fold_tree();
// C: and n − 1 subdirectories D01, D02 ... without subdirectories, D0k with
// k files of 100 × k bytes in all.
void add_flat_dirs(int n);

using screen = std::vector<mem_cell>;

// A cell the program never writes: any cell that differs from it afterwards
// has been drawn.
constexpr mem_cell poison_cell = {0x01, 0xA5};
void poison_screen(int cols, int rows);

// The screen each time a key is read: screens[k] is the screen when key k is
// read, the last one when Esc is read. With poison_at set, the screen is
// poisoned right after screens[poison_at] was taken, so screens[poison_at + 1]
// shows exactly what the key's pass drew.
struct key_run {
  std::vector<screen> screens;
};
key_run browse_with_keys(const std::vector<uword> &keys, int cols, int rows, int poison_at = -1);

// The whole program run with no argument on the fake drive, keys handed out
// in order: the exit status, and *screens gets the screen at each key read.
// What the program writes on standard output is caught and dropped.
int run_with_keys(const std::vector<uword> &keys, std::vector<screen> *screens);

// The cell of col, row in a screen of cols columns.
mem_cell cell_of(const screen &s, int cols, int col, int row);
// The characters of row, columns from to to.
std::string text_of(const screen &s, int cols, int row, int from, int to);
// Cells of s that differ from the poison, as (col, row) pairs.
std::vector<std::pair<int, int>> drawn_cells(const screen &s, int cols);

// What the list shows in a screen: the number of the line on the first list
// row (0 when it matches none of the current lines) and the number of the
// highlighted line (0 when none is highlighted).
struct list_view {
  int top_line;
  int cur_line;
};
list_view view_of(const screen &s, int cols, int rows);

#endif
