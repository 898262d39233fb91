// The text console of the OS/2 build, over the video calls: text goes out
// one call per run of characters, rectangles a row of cells per call.
#include "platform/console_core.h"
#include "platform/os2/doscalls.h"
#include "platform/os2/viocalls.h"

int con_open()
{
  vio_mode mode = {};
  mode.size = sizeof mode;
  if (VioGetMode(&mode, 0) != 0)
    return 0;
  con_state.cols = mode.cols;
  con_state.rows = mode.rows;
  con_state.display_mode = mode.type;
  uint16_t row = 0, col = 0;
  VioGetCurPos(&row, &col, 0);
  con_state.cursor_col = (sword)col + 1;
  con_state.cursor_row = (sword)row + 1;
  uint8_t cell[2] = {' ', 0x07};
  uint16_t length = sizeof cell;
  VioReadCellStr(cell, &length, row, col, 0);
  con_state.attribute = (uint8_t)(cell[1] & 0x7F);
  con_state.normal_attribute = con_state.attribute;
  return 1;
}

void con_write_run(sword col, sword row, const char *text, uword bytes)
{
  VioWrtCharStrAtt(text, (uint16_t)bytes, (uint16_t)(row - 1), (uint16_t)(col - 1),
                   &con_state.attribute, 0);
}

void con_scroll_up()
{
  const uint8_t blank[2] = {' ', con_state.attribute};
  VioScrollUp(0, 0, vio_to_edge, vio_to_edge, 1, blank, 0);
}

// One fill of the whole screen, or of as many whole rows at a time as a
// call's 16-bit count allows on a very large one.
void con_blank_screen()
{
  const uint8_t cell[2] = {' ', con_state.attribute};
  const uword cols = con_state.cols;
  const uword rows_per_call = 0xFFFF / (cols != 0 ? cols : 1);
  for (uword row = 0; row < con_state.rows; row += rows_per_call) {
    const uword left = con_state.rows - row;
    const uword rows = left < rows_per_call ? left : rows_per_call;
    VioWrtNCell(cell, (uint16_t)(rows * cols), (uint16_t)row, 0, 0);
  }
}

void con_show_cursor()
{
  VioSetCurPos((uint16_t)(con_state.cursor_row - 1), (uint16_t)(con_state.cursor_col - 1), 0);
}

void con_beep()
{
  DosBeep(3000, 100);
}

void con_read_cells(sword col, sword row, uint8_t *cells, uword count)
{
  uint16_t length = (uint16_t)(2 * count);
  VioReadCellStr(cells, &length, (uint16_t)(row - 1), (uint16_t)(col - 1), 0);
}

void con_write_cells(sword col, sword row, const uint8_t *cells, uword count)
{
  VioWrtCellStr(cells, (uint16_t)(2 * count), (uint16_t)(row - 1), (uint16_t)(col - 1), 0);
}

// A screen that has become smaller than con_open takes still gives its size
// with the error, so the size is taken whenever the mode has one.
void con_update_size()
{
  vio_mode mode = {};
  mode.size = sizeof mode;
  VioGetMode(&mode, 0);
  if (mode.cols == 0 || mode.rows == 0)
    return;
  con_state.cols = mode.cols;
  con_state.rows = mode.rows;
  if (con_state.cursor_col > (sword)con_state.cols)
    con_state.cursor_col = (sword)con_state.cols;
  if (con_state.cursor_row > (sword)con_state.rows)
    con_state.cursor_row = (sword)con_state.rows;
  con_show_cursor();
}

void con_cursor_type(int type)
{
  vio_cursor cursor = {6, 7, 1, 0};
  if (type == 0)
    cursor.attr = vio_cursor_hidden;
  VioSetCurType(&cursor, 0);
}
