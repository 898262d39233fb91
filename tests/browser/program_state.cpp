#include "program_state.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include "core/dir_table.h"
#include "core/report.h"
#include "platform/console.h"
#include "tests/fakes/core_state.h"
#include "tests/fakes/fake_platform.h"
#include "ui/browser.h"
#include "ui/frame.h"

uword add_test_dir(uword parent, const char *name, uword files, bytes64 bytes)
{
  const uword index = add_dir(name);
  if (index == 0)
    return 0;
  dir_record *dir = &dir_table[index];
  dir->parent = parent;
  dir->file_count = files;
  dir->byte_count = bytes;
  grand_total += bytes;
  if (parent != 0) {
    dir_record *up = &dir_table[parent];
    if (up->child_count == 0)
      up->first_child = index;
    up->child_count++;
  }
  return index;
}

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
  add_test_dir(0, "C:", 1, 100);
  const uword a = add_test_dir(1, "A", 2, 200);
  add_test_dir(1, "B", 3, 300);
  const uword c = add_test_dir(1, "C", 4, 400);
  add_test_dir(a, "a1", 1, 10);
  add_test_dir(a, "a2", 1, 20);
  add_test_dir(a, "a3", 1, 30);
  add_test_dir(c, "c1", 1, 40);
  add_test_dir(c, "c2", 1, 50);
  dir_table[a].collapsed = 1;
}

void add_flat_dirs(int n)
{
  add_test_dir(0, "C:", 1, 1000);
  for (int k = 1; k < n; k++) {
    char name[16];
    snprintf(name, sizeof name, "D%02d", k);
    add_test_dir(1, name, (uword)k, (bytes64)(100 * k));
  }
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
    if ((int)run.screens.size() - 1 == poison_at)
      poison_screen(cols, rows);
  });
  browse();
  fake_on_read_key(nullptr);
  return run;
}

mem_cell cell_of(const screen &s, int cols, int col, int row)
{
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
  return cell_of(s, cols, 3 + len, row).ch == ' ';
}

}  // namespace

list_view view_of(const screen &s, int cols, int rows)
{
  list_view view = {0, 0};
  for (uword n = 1; n <= line_count && view.top_line == 0; n++)
    if (row_shows_line(s, cols, 5, n))
      view.top_line = (int)n;
  for (int row = 5; row <= rows - 3; row++)
    if (cell_of(s, cols, cols - 26, row).attr == 0x4E)
      view.cur_line = view.top_line + row - 5;
  return view;
}
