// A text console kept in memory: every cell, the cursor and the current
// attribute, following the console contract, so that tests can read back
// exactly what was drawn.
#include "tests/fakes/memory_console.h"

#include <stdarg.h>
#include <stdio.h>

#include <cstring>

int con_wrap_scroll = 0;

namespace {

struct console_state {
  int cols = 80;
  int rows = 25;
  std::vector<mem_cell> cells = std::vector<mem_cell>(80 * 25, mem_cell{' ', 0x07});
  int col = 1;
  int row = 1;
  uint8_t attribute = 0x07;
  uint8_t normal_attribute = 0x07;
  int cursor_type = -1;
  int bells = 0;
  int scrolls = 0;
  int size_updates = 0;
  bool openable = true;
};

console_state &state()
{
  static console_state s;
  return s;
}

bool on_screen(int col, int row)
{
  const console_state &s = state();
  return col >= 1 && col <= s.cols && row >= 1 && row <= s.rows;
}

mem_cell &cell_at(int col, int row)
{
  console_state &s = state();
  return s.cells[(row - 1) * s.cols + (col - 1)];
}

// Moves every row up one; the new bottom row is blank in the current attribute.
void scroll_up()
{
  console_state &s = state();
  std::memmove(s.cells.data(), s.cells.data() + s.cols, (s.rows - 1) * s.cols * sizeof(mem_cell));
  for (int c = 1; c <= s.cols; ++c)
    cell_at(c, s.rows) = {' ', s.attribute};
  ++s.scrolls;
}

void put_one(uint8_t ch)
{
  console_state &s = state();
  switch (ch) {
  case 7:
    ++s.bells;
    return;
  case 8:
    if (s.col > 1)
      --s.col;
    return;
  case 10:
    if (s.row < s.rows)
      ++s.row;
    else
      scroll_up();
    return;
  case 13:
    s.col = 1;
    return;
  }
  if (!on_screen(s.col, s.row))
    return;
  cell_at(s.col, s.row) = {ch, s.attribute};
  // No wrap-scroll: past the last column output goes on in the same row.
  s.col = s.col < s.cols ? s.col + 1 : 1;
}

bool rect_fits(sword left, sword top, sword right, sword bottom)
{
  const console_state &s = state();
  return 1 <= left && left <= right && right <= s.cols && 1 <= top && top <= bottom &&
         bottom <= s.rows;
}

}  // namespace

void mem_console_reset(int cols, int rows, mem_cell fill, int col, int row)
{
  console_state &s = state();
  s = console_state();
  s.cols = cols;
  s.rows = rows;
  s.cells.assign(cols * rows, fill);
  s.col = col;
  s.row = row;
  s.attribute = on_screen(col, row) ? cell_at(col, row).attr & 0x7F : fill.attr & 0x7F;
  s.normal_attribute = s.attribute;
}

void mem_console_resize(int cols, int rows)
{
  console_state &s = state();
  std::vector<mem_cell> cells((size_t)(cols * rows), mem_cell{' ', 0x07});
  for (int r = 1; r <= rows && r <= s.rows; ++r)
    for (int c = 1; c <= cols && c <= s.cols; ++c)
      cells[(size_t)((r - 1) * cols + (c - 1))] = cell_at(c, r);
  s.cells = std::move(cells);
  s.cols = cols;
  s.rows = rows;
}

int mem_console_size_updates()
{
  return state().size_updates;
}

void mem_console_set_openable(bool openable)
{
  state().openable = openable;
}

mem_cell mem_console_cell(int col, int row)
{
  return on_screen(col, row) ? cell_at(col, row) : mem_cell{0, 0};
}

void mem_console_set_cell(int col, int row, mem_cell cell)
{
  if (on_screen(col, row))
    cell_at(col, row) = cell;
}

std::string mem_console_text(int row, int from, int to)
{
  if (to < 0)
    to = state().cols;
  std::string text;
  for (int c = from; c <= to; ++c)
    if (on_screen(c, row))
      text += static_cast<char>(cell_at(c, row).ch);
  return text;
}

std::vector<mem_cell> mem_console_snapshot()
{
  return state().cells;
}

int mem_console_cursor_col()
{
  return state().col;
}

int mem_console_cursor_row()
{
  return state().row;
}

int mem_console_cursor_type()
{
  return state().cursor_type;
}

int mem_console_bells()
{
  return state().bells;
}

int mem_console_scrolls()
{
  return state().scrolls;
}

uint8_t mem_console_attribute()
{
  return state().attribute;
}

int con_open()
{
  if (!state().openable) {
    fprintf(stderr, "kelvorit: the screen can't be driven\n");
    return 0;
  }
  return 1;
}

void con_goto(sword col, sword row)
{
  if (!on_screen(col, row))
    return;
  state().col = col;
  state().row = row;
}

void con_set_fg(uword colour)
{
  uint8_t &a = state().attribute;
  a = (a & 0x70) | (colour & 0x8F);
}

void con_set_bg(uword colour)
{
  uint8_t &a = state().attribute;
  a = (a & 0x8F) | ((colour * 16) & 0x70);
}

void con_puts(const char *text)
{
  for (const char *p = text; *p; ++p)
    put_one(static_cast<uint8_t>(*p));
}

void con_putc(int ch)
{
  put_one(static_cast<uint8_t>(ch));
}

void con_printf(const char *format, ...)
{
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int length = vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length > 0) {
    std::vector<char> text(length + 1);
    vsnprintf(text.data(), text.size(), format, again);
    con_puts(text.data());
  }
  va_end(again);
}

void con_clear()
{
  console_state &s = state();
  s.cells.assign(s.cols * s.rows, mem_cell{' ', s.attribute});
  s.col = 1;
  s.row = 1;
}

void con_get_info(screen_info *info)
{
  const console_state &s = state();
  info->win_left = 1;
  info->win_top = 1;
  info->win_right = static_cast<uint16_t>(s.cols);
  info->win_bottom = static_cast<uint16_t>(s.rows);
  info->attribute = s.attribute;
  info->normal_attribute = s.normal_attribute;
  info->display_mode = 3;  // colour text
  info->height = static_cast<uint16_t>(s.rows);
  info->width = static_cast<uint16_t>(s.cols);
  info->cursor_col = static_cast<uint16_t>(s.col);
  info->cursor_row = static_cast<uint16_t>(s.row);
}

void con_update_size()
{
  console_state &s = state();
  ++s.size_updates;
  if (s.col > s.cols)
    s.col = s.cols;
  if (s.row > s.rows)
    s.row = s.rows;
}

int con_save_rect(sword left, sword top, sword right, sword bottom, void *buffer)
{
  if (!rect_fits(left, top, right, bottom))
    return 0;
  uint8_t *out = static_cast<uint8_t *>(buffer);
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      *out++ = cell_at(c, r).ch;
      *out++ = cell_at(c, r).attr;
    }
  return 1;
}

int con_restore_rect(sword left, sword top, sword right, sword bottom, const void *buffer)
{
  if (!rect_fits(left, top, right, bottom))
    return 0;
  const uint8_t *in = static_cast<const uint8_t *>(buffer);
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      cell_at(c, r) = {in[0], in[1]};
      in += 2;
    }
  return 1;
}

void con_cursor_type(int type)
{
  state().cursor_type = type;
}
