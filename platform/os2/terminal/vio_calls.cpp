// The OS/2 video calls on Linux, over the logical video buffer of the
// screen session. Writes show on the terminal lazily.
#include <string.h>

#include "platform/os2/linux/text_width.h"
#include "platform/os2/terminal/screen_cells.h"
#include "platform/os2/terminal/screen_session.h"
#include "platform/os2/terminal/terminal_codes.h"
#include "platform/os2/viocalls.h"

namespace {

// The index of the cell at row, col in *index; the error the call answers
// when there is no screen or no such cell.
uint16_t cell_at(uint16_t row, uint16_t col, int *index)
{
  const uint16_t rc = screen_ready();
  if (rc != 0)
    return rc;
  if (row >= lvb.rows || col >= lvb.cols)
    return vio_error_parameter;
  *index = row * lvb.cols + col;
  return 0;
}

// After a write: the terminal taken over, and the buffer shown when due.
uint16_t shown()
{
  screen_take_terminal();
  screen_present_if_due();
  return 0;
}

}  // namespace

// The buffer takes the terminal's size when the mode is asked for, so that
// the program sees a new size only once it asks again.
uint16_t VioGetMode(vio_mode *mode, vio_handle)
{
  const uint16_t rc = screen_follow_terminal();
  mode->type = 1;
  mode->colours = 4;
  mode->cols = (uint16_t)lvb.cols;
  mode->rows = (uint16_t)lvb.rows;
  return rc;
}

uint16_t VioGetCurPos(uint16_t *row, uint16_t *col, vio_handle)
{
  const uint16_t rc = screen_ready();
  if (rc != 0)
    return rc;
  *row = (uint16_t)lvb.cursor_row;
  *col = (uint16_t)lvb.cursor_col;
  return 0;
}

uint16_t VioSetCurPos(uint16_t row, uint16_t col, vio_handle)
{
  int index = 0;
  const uint16_t rc = cell_at(row, col, &index);
  if (rc != 0)
    return rc;
  lvb.cursor_row = row;
  lvb.cursor_col = col;
  return 0;
}

uint16_t VioSetCurType(const vio_cursor *cursor, vio_handle)
{
  const uint16_t rc = screen_ready();
  if (rc != 0)
    return rc;
  lvb.cursor_hidden = cursor->attr == vio_cursor_hidden;
  screen_show_cursor();
  return 0;
}

uint16_t VioReadCellStr(uint8_t *out, uint16_t *length, uint16_t row, uint16_t col, vio_handle)
{
  int at = 0;
  const uint16_t rc = cell_at(row, col, &at);
  if (rc != 0)
    return rc;
  const size_t total = lvb.cells.size();
  size_t index = (size_t)at;
  uint16_t read = 0;
  while (read + 2 <= *length && index < total) {
    out[read++] = lvb.cells[index].ch;
    out[read++] = lvb.cells[index].attr;
    ++index;
  }
  *length = read;
  return 0;
}

uint16_t VioWrtCellStr(const uint8_t *in, uint16_t length, uint16_t row, uint16_t col, vio_handle)
{
  int index = 0;
  const uint16_t rc = cell_at(row, col, &index);
  if (rc != 0)
    return rc;
  const int end = (int)lvb.cells.size();
  for (uint16_t at = 0; at + 1 < length && index < end; at += 2)
    put_cell(index++, cp437_cell(in[at], in[at + 1]));
  return shown();
}

uint16_t VioWrtCharStrAtt(const char *text, uint16_t length, uint16_t row, uint16_t col,
                          const uint8_t *attr, vio_handle)
{
  int index = 0;
  const uint16_t rc = cell_at(row, col, &index);
  if (rc != 0)
    return rc;
  const int end = (int)lvb.cells.size();
  size_t at = 0;
  // Whether the character before was a byte shown as code page 437 (or there
  // was none): a mark of no width doesn't join those, as the console has it.
  bool after_graphic = true;
  while (at < length && index < end) {
    // The character is measured on a copy that ends where the text does.
    char piece[5] = {};
    const size_t left = length - at;
    memcpy(piece, text + at, left < 4 ? left : 4);
    uword cols = 1;
    uword bytes = (unsigned char)piece[0] < 0x80 ? 0 : text_char_size(piece, &cols);
    if (bytes != 0 && cols == 0 && after_graphic)
      bytes = 0;
    after_graphic = bytes == 0 && (unsigned char)piece[0] >= 0x80;
    if (bytes == 0) {
      put_cell(index++, cp437_cell((uint8_t)piece[0], *attr));
      ++at;
      continue;
    }
    uint32_t code = 0;
    decode_utf8(piece, &code);
    at += bytes;
    if (cols == 0) {
      join_mark(index, code);
      continue;
    }
    if (cols == 2 && index % lvb.cols == lvb.cols - 1) {
      // A wide character doesn't fit in the last column.
      put_cell(index++, blank_cell(*attr));
      continue;
    }
    host_cell cell = cp437_cell('?', *attr);
    cell.form = cell_form_unicode;
    cell.code = code;
    put_cell(index++, cell);
    if (cols == 2)
      put_wide_tail(index++, *attr);
  }
  return shown();
}

uint16_t VioWrtNCell(const uint8_t *cell, uint16_t times, uint16_t row, uint16_t col, vio_handle)
{
  int index = 0;
  const uint16_t rc = cell_at(row, col, &index);
  if (rc != 0)
    return rc;
  const int end = (int)lvb.cells.size();
  for (uint16_t i = 0; i < times && index < end; ++i)
    put_cell(index++, cp437_cell(cell[0], cell[1]));
  return shown();
}

// Cells keep their Unicode characters as they move; a wide character cut by
// the rectangle's edges becomes a blank.
uint16_t VioScrollUp(uint16_t top, uint16_t left, uint16_t bottom, uint16_t right, uint16_t lines,
                     const uint8_t *cell, vio_handle)
{
  const uint16_t rc = screen_ready();
  if (rc != 0)
    return rc;
  if (bottom == vio_to_edge || bottom >= lvb.rows)
    bottom = (uint16_t)(lvb.rows - 1);
  if (right == vio_to_edge || right >= lvb.cols)
    right = (uint16_t)(lvb.cols - 1);
  if (top > bottom || left > right)
    return vio_error_parameter;
  const host_cell fill = cp437_cell(cell[0], cell[1]);
  for (int row = top; row <= bottom; ++row) {
    const int from = row + lines;
    for (int col = left; col <= right; ++col) {
      host_cell &to = lvb.cells[(size_t)row * lvb.cols + col];
      to = from <= bottom ? lvb.cells[(size_t)from * lvb.cols + col] : fill;
    }
    lvb.row_changed[(size_t)row] = 1;
    mend_wide_halves(row * lvb.cols + left, row * lvb.cols + right);
  }
  return shown();
}
