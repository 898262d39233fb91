/*
 * Puts a known screen, directory table and line list in place, plays scripted keys through the
 * real browser or the whole program, and turns the screens into values a test can compare. The
 * table must be loaded before the lines are built from it, and both must stand before browsing. A
 * hook snapshots the memory console at each key read, so a screen shows the effect of the keys
 * before it. Snapshots are flat and carry no width, so the reading helpers need the column count.
 */
#include "program_state.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include "core/dir_table.h"
#include "core/report.h"
#include "platform/console.h"
#include "app/run.h"
#include "tests/fakes/core_state.h"
#include "tests/fakes/fake_platform.h"
#include "ui/browser.h"
#include "ui/frame.h"
#include "ui/layout.h"

void open_test_screen(int cols, int rows)
{
  mem_console_reset(cols, rows);
  ASSERT_EQ(con_open(), 1);
  screen_open();
  draw_status_line("");
}

void build_test_lines()
{
  ASSERT_EQ(alloc_lines(), 1u);
  rebuild_lines(1);
}

void add_fold_tree()
{
  // After the name come the parent, the first child and the number of children, counted from
  // record 1: A's 5, 3 means records 5 to 7.
  load_dir_table({
      {"C:", 0, 2, 3, 1, 100},
      {"A", 1, 5, 3, 2, 200},
      {"B", 1, 0, 0, 3, 300},
      {"C", 1, 8, 2, 4, 400},
      {"a1", 2, 0, 0, 1, 10},
      {"a2", 2, 0, 0, 1, 20},
      {"a3", 2, 0, 0, 1, 30},
      {"c1", 4, 0, 0, 1, 40},
      {"c2", 4, 0, 0, 1, 50},
  });
  dir_table[2].collapsed = 1;
}

void add_flat_dirs(int n)
{
  // Filled completely before any c_str() is taken below, as a later push_back could move the
  // strings and leave those pointers dangling.
  std::vector<std::string> names(1, "C:");
  for (int k = 1; k < n; k++) {
    char name[16];
    snprintf(name, sizeof name, "D%02d", k);
    names.push_back(name);
  }
  std::vector<test_dir> dirs = {{"C:", 0, (uword)(n > 1 ? 2 : 0), (uword)(n - 1), 1, 1000}};
  for (int k = 1; k < n; k++)
    dirs.push_back({names[(size_t)k].c_str(), 1, 0, 0, (uword)k, (bytes64)(100 * k)});
  load_dir_table(dirs);
}

void poison_screen(int cols, int rows)
{
  for (int row = 1; row <= rows; row++)
    for (int col = 1; col <= cols; col++)
      mem_console_set_cell(col, row, poison_cell);
}

key_run browse_with_keys(const std::vector<uword> &keys, int cols, int rows, int poison_at)
{
  key_run run;
  std::vector<uword> script = keys;
  script.push_back(key_esc);
  fake_push_keys(script);
  fake_on_read_key([&run, poison_at, cols, rows] {
    run.screens.push_back(mem_console_snapshot());
    // The index is at least 0 here, so the default of -1 never poisons.
    if ((int)run.screens.size() - 1 == poison_at)
      poison_screen(cols, rows);
  });
  browse();
  // The hook refers to the local run, so it must be gone before this returns.
  fake_on_read_key(nullptr);
  return run;
}

mem_cell cell_of(const screen &s, int cols, int col, int row)
{
  // Columns and rows count from 1: column 3, row 5 of 80 columns is cell 4 * 80 + 2 = 322.
  return s[(size_t)(row - 1) * (size_t)cols + (size_t)(col - 1)];
}

std::string text_of(const screen &s, int cols, int row, int from, int to)
{
  std::string text;
  for (int col = from; col <= to; col++)
    text += (char)cell_of(s, cols, col, row).ch;
  return text;
}

std::vector<std::pair<int, int>> drawn_cells(const screen &s, int cols)
{
  std::vector<std::pair<int, int>> drawn;
  for (size_t i = 0; i < s.size(); i++)
    if (!(s[i] == poison_cell))
      drawn.push_back({(int)(i % (size_t)cols) + 1, (int)(i / (size_t)cols) + 1});
  return drawn;
}

namespace {

// Whether the row shows the text of line n from column 3, followed by a blank.
bool row_shows_line(const screen &s, int cols, int row, uword n)
{
  const std::string text = line_text_of(line_table[n - 1]);
  const int len = (int)text.size();
  for (int k = 0; k < len; k++)
    if (cell_of(s, cols, 3 + k, row).ch != (uint8_t)text[k])
      return false;
  // The blank keeps D10 from matching a row that shows D100.
  return cell_of(s, cols, 3 + len, row).ch == ' ';
}

}  // namespace

list_view view_of(const screen &s, int cols, int rows)
{
  constexpr uint8_t highlight = highlight_bg * 16 + highlight_fg;
  list_view view = {0, 0};
  for (uword n = 1; n <= line_count && view.top_line == 0; n++)
    if (row_shows_line(s, cols, first_list_row, n))
      view.top_line = (int)n;
  // The list rows end above the box's bottom edge, its shadow and the status
  // line.
  for (int row = first_list_row; row <= rows - 3; row++)
    if (cell_of(s, cols, cols - stats_from_right, row).attr == highlight)
      view.cur_line = view.top_line + row - first_list_row;
  return view;
}

int run_with_keys(const std::vector<uword> &keys, std::vector<screen> *screens)
{
  std::string name = "kelvorit";
  char *argv[] = {name.data(), nullptr};
  // No Esc is appended here, so keys must include what ends the run.
  fake_push_keys(keys);
  fake_on_read_key([screens] { screens->push_back(mem_console_snapshot()); });
  testing::internal::CaptureStdout();
  const int status = run_kelvorit(1, argv);
  testing::internal::GetCapturedStdout();
  fake_on_read_key(nullptr);
  return status;
}
