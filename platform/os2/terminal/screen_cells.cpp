// The cells of the logical video buffer. A wide character takes two cells,
// its left half holding the character; combining marks join a cell.
#include "platform/os2/terminal/screen_cells.h"

#include <wchar.h>

// Holds the screen as one row-major vector, a cell's index being row × cols + col, with a changed
// flag for each row. put_cell, put_wide_tail and join_mark change a single position and flag its
// row, while code that fills lvb.cells directly calls mend_wide_halves afterwards. Either way the
// two halves of a wide character stay side by side on one row. A new size goes through the same
// mending.
cell_buffer lvb;

// The largest screen the buffer takes; a larger terminal shows its top left.
// A row of cells stays well within the 16-bit byte counts of the calls.
constexpr int largest_screen = 4096;

host_cell cp437_cell(uint8_t ch, uint8_t attr)
{
  host_cell cell = {};
  cell.ch = ch;
  cell.attr = attr;
  cell.form = cell_form_cp437;
  return cell;
}

host_cell blank_cell(uint8_t attr)
{
  return cp437_cell(' ', attr);
}

static int screen_size(int size)
{
  // -1 becomes 0 and 5000 becomes 4096.
  return size < 0 ? 0 : size < largest_screen ? size : largest_screen;
}

void set_screen(int cols, int rows, host_cell fill)
{
  lvb.cols = screen_size(cols);
  lvb.rows = screen_size(rows);
  lvb.cells.assign((size_t)lvb.cols * lvb.rows, fill);
  lvb.row_changed.assign((size_t)lvb.rows, 1);
  lvb.cursor_row = 0;
  lvb.cursor_col = 0;
  lvb.cursor_hidden = false;
}

static void mark_changed(int index)
{
  lvb.row_changed[(size_t)(index / lvb.cols)] = 1;
}

bool is_wide(const host_cell &cell)
{
  // wcwidth answers by LC_CTYPE, so the locale has to be set before widths are asked for.
  return cell.form == cell_form_unicode && wcwidth((wchar_t)cell.code) == 2;
}

void put_cell(int index, host_cell cell)
{
  const host_cell &old = lvb.cells[(size_t)index];
  const int col = index % lvb.cols;
  // The column checks keep both repairs on this cell's row, so the one mark_changed below covers
  // the blanked neighbour too.
  if (old.form == cell_form_unicode && col + 1 < lvb.cols &&
      lvb.cells[(size_t)index + 1].form == cell_form_wide_tail) {
    lvb.cells[(size_t)index + 1] = blank_cell(lvb.cells[(size_t)index + 1].attr);
  }
  if (old.form == cell_form_wide_tail && col > 0 &&
      lvb.cells[(size_t)index - 1].form == cell_form_unicode) {
    lvb.cells[(size_t)index - 1] = blank_cell(lvb.cells[(size_t)index - 1].attr);
  }
  lvb.cells[(size_t)index] = cell;
  mark_changed(index);
}

void put_wide_tail(int index, uint8_t attr)
{
  const int col = index % lvb.cols;
  // With a wide character in columns 4 and 5 and a new one put at 3, this tail replaces the old
  // head at 4, so the old tail at 5 is blanked.
  if (lvb.cells[(size_t)index].form == cell_form_unicode && col + 1 < lvb.cols &&
      lvb.cells[(size_t)index + 1].form == cell_form_wide_tail) {
    lvb.cells[(size_t)index + 1] = blank_cell(lvb.cells[(size_t)index + 1].attr);
  }
  host_cell tail = blank_cell(attr);
  tail.form = cell_form_wide_tail;
  lvb.cells[(size_t)index] = tail;
  mark_changed(index);
}

// A variation selector is left out: it may make a terminal draw its
// character two columns wide where wcwidth gives one.
static bool is_variation_selector(uint32_t code)
{
  return (code >= 0xFE00 && code <= 0xFE0F) || (code >= 0xE0100 && code <= 0xE01EF);
}

void join_mark(int index, uint32_t code)
{
  if (index % lvb.cols == 0 || is_variation_selector(code))
    return;
  int before = index - 1;
  // If cell 84 is a tail, a mark written at 85 joins the head at 83.
  if (lvb.cells[(size_t)before].form == cell_form_wide_tail && before % lvb.cols != 0)
    --before;
  host_cell &cell = lvb.cells[(size_t)before];
  // Marks beyond cell_marks are dropped.
  if (cell.marks < cell_marks) {
    cell.mark[cell.marks++] = code;
    mark_changed(before);
  }
}

void mend_wide_halves(int first, int last)
{
  const int end = (int)lvb.cells.size();
  // The cells just outside the range may have lost their other half to the write, so they are
  // checked too.
  if (first > 0)
    --first;
  if (last + 1 < end)
    ++last;
  for (int index = first; index <= last; ++index) {
    host_cell &cell = lvb.cells[(size_t)index];
    const int col = index % lvb.cols;
    const bool tail_follows =
        col + 1 < lvb.cols && lvb.cells[(size_t)index + 1].form == cell_form_wide_tail;
    const bool head_before = col > 0 && lvb.cells[(size_t)index - 1].form == cell_form_unicode;
    // Blanking a half that stands alone leaves no other half alone, so one pass is enough.
    if ((cell.form == cell_form_wide_tail && !head_before) || (is_wide(cell) && !tail_follows)) {
      cell = blank_cell(cell.attr);
      mark_changed(index);
    }
  }
}

void resize_screen(int cols, int rows)
{
  // Clamped before the comparison, so a terminal of 5000 columns matches a buffer of 4096 and
  // isn't rebuilt at each call.
  cols = screen_size(cols);
  rows = screen_size(rows);
  if (cols == lvb.cols && rows == lvb.rows)
    return;
  std::vector<host_cell> old = std::move(lvb.cells);
  const int old_cols = lvb.cols, old_rows = lvb.rows;
  lvb.cells.assign((size_t)cols * rows, blank_cell(0x07));
  lvb.cols = cols;
  lvb.rows = rows;
  lvb.row_changed.assign((size_t)rows, 1);
  for (int row = 0; row < rows && row < old_rows; ++row) {
    for (int col = 0; col < cols && col < old_cols; ++col)
      lvb.cells[(size_t)row * cols + col] = old[(size_t)row * old_cols + col];
    // Narrowing from 80 to 79 columns cuts a wide character at 78 and 79, whose head is blanked
    // here.
    if (cols > 0)
      mend_wide_halves(row * cols + cols - 1, row * cols + cols - 1);
  }
  if (lvb.cursor_col >= cols)
    lvb.cursor_col = cols > 0 ? cols - 1 : 0;
  if (lvb.cursor_row >= rows)
    lvb.cursor_row = rows > 0 ? rows - 1 : 0;
}

host_cell screen_cell(int col, int row)
{
  return lvb.cells[(size_t)row * lvb.cols + col];
}
