// The text console of the OS/2 build, over the video calls: text goes out
// one call per run of characters, rectangles a row of cells per call.
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include "platform/console.h"
#include "platform/os2/doscalls.h"
#include "platform/os2/viocalls.h"
#include "platform/services.h"

int con_wrap_scroll = 0;

static uword screen_width, screen_height;
static sword cursor_col, cursor_row;  // 1-based
static uint8_t attribute, normal_attribute, display_mode;

int con_open()
{
  vio_mode mode = {};
  mode.size = sizeof mode;
  if (VioGetMode(&mode, 0) != 0)
    return 0;
  screen_width = mode.cols;
  screen_height = mode.rows;
  display_mode = mode.type;
  uint16_t row = 0, col = 0;
  VioGetCurPos(&row, &col, 0);
  cursor_col = (sword)col + 1;
  cursor_row = (sword)row + 1;
  uint8_t cell[2] = {' ', 0x07};
  uint16_t length = sizeof cell;
  VioReadCellStr(cell, &length, row, col, 0);
  attribute = (uint8_t)(cell[1] & 0x7F);
  normal_attribute = attribute;
  return 1;
}

static void place_cursor()
{
  VioSetCurPos((uint16_t)(cursor_row - 1), (uint16_t)(cursor_col - 1), 0);
}

void con_goto(sword col, sword row)
{
  if (col < 1 || row < 1 || col > (sword)screen_width || row > (sword)screen_height)
    return;
  cursor_col = col;
  cursor_row = row;
  place_cursor();
}

void con_set_fg(uword colour)
{
  attribute = (uint8_t)((attribute & 0x70) | (colour & 0x8F));
}

void con_set_bg(uword colour)
{
  attribute = (uint8_t)((attribute & 0x8F) | ((colour * 16) & 0x70));
}

// Moves every row up by one and blanks the bottom row in the current
// attribute.
static void scroll_up()
{
  const uint8_t blank[2] = {' ', attribute};
  VioScrollUp(0, 0, vio_to_edge, vio_to_edge, 1, blank, 0);
}

static void line_feed()
{
  if (cursor_row < (sword)screen_height) {
    ++cursor_row;
  } else {
    scroll_up();
  }
}

// The bytes and the screen columns of the character at text: a valid UTF-8
// sequence is one character, any other byte a code page 437 character of
// one column. A mark of no width joins the character before it, but not a
// code page 437 character, and at the start of the text it has none to join:
// there its bytes are code page 437 characters too. *graphic tells whether
// the character before was such a byte (or there was none), and is set for
// this one.
static uword char_bytes(const char *text, uword *cols, uword *graphic)
{
  *cols = 1;
  if ((unsigned char)*text < 0x80) {
    *graphic = 0;
    return 1;
  }
  const uword bytes = text_char_size(text, cols);
  if (bytes != 0 && !(*cols == 0 && *graphic)) {
    *graphic = 0;
    return bytes;
  }
  *cols = 1;
  *graphic = 1;
  return 1;
}

// A run of characters on one row, written with one call.
struct text_run {
  const char *start;
  uword bytes;
  sword col;
};

static void flush_run(text_run *run)
{
  if (run->bytes != 0) {
    VioWrtCharStrAtt(run->start, (uint16_t)run->bytes, (uint16_t)(cursor_row - 1),
                     (uint16_t)(run->col - 1), &attribute, 0);
  }
  run->bytes = 0;
}

// Writes one character of bytes bytes and cols columns at the cursor. Past
// the last column output goes on at column 1 of the same row, or of the next
// one when wrap-scrolling. A mark of no width goes with the run of its
// character; when that ended the row, the mark is left out.
static void put_char(text_run *run, const char *text, uword bytes, uword cols)
{
  if (cols == 0 && run->bytes == 0)
    return;
  if (cols > 1 && cursor_col + (sword)cols - 1 > (sword)screen_width) {
    flush_run(run);
    cursor_col = 1;
    if (con_wrap_scroll)
      line_feed();
  }
  if (run->bytes == 0) {
    run->start = text;
    run->col = cursor_col;
  }
  run->bytes += bytes;
  cursor_col += (sword)cols;
  if (cursor_col > (sword)screen_width) {
    flush_run(run);
    cursor_col = 1;
    if (con_wrap_scroll)
      line_feed();
  }
}

void con_puts(const char *text)
{
  text_run run = {text, 0, cursor_col};
  uword graphic = 1;
  while (*text != 0) {
    const unsigned char ch = (unsigned char)*text;
    if (ch == 7 || ch == 8 || ch == 10 || ch == 13) {
      flush_run(&run);
      if (ch == 7)
        DosBeep(3000, 100);
      if (ch == 8 && cursor_col > 1)
        --cursor_col;
      if (ch == 10)
        line_feed();
      if (ch == 13)
        cursor_col = 1;
      ++text;
      continue;
    }
    uword cols = 1;
    const uword bytes = char_bytes(text, &cols, &graphic);
    put_char(&run, text, bytes, cols);
    text += bytes;
  }
  flush_run(&run);
  place_cursor();
}

void con_putc(int ch)
{
  const char text[2] = {(char)ch, 0};
  if (text[0] == 0)
    return;
  con_puts(text);
}

void con_printf(const char *format, ...)
{
  char text[256];
  va_list args;
  va_start(args, format);
  const int length = vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (length < 0)
    return;
  if ((size_t)length < sizeof text) {
    con_puts(text);
    return;
  }
  char *long_text = (char *)malloc((size_t)length + 1);
  if (long_text == NULL)
    return;
  va_start(args, format);
  vsnprintf(long_text, (size_t)length + 1, format, args);
  va_end(args);
  con_puts(long_text);
  free(long_text);
}

// One fill of the whole screen, or of as many whole rows at a time as a
// call's 16-bit count allows on a very large one.
void con_clear()
{
  const uint8_t cell[2] = {' ', attribute};
  const uword rows_per_call = 0xFFFF / (screen_width != 0 ? screen_width : 1);
  for (uword row = 0; row < screen_height; row += rows_per_call) {
    const uword left = screen_height - row;
    const uword rows = left < rows_per_call ? left : rows_per_call;
    VioWrtNCell(cell, (uint16_t)(rows * screen_width), (uint16_t)row, 0, 0);
  }
  cursor_col = 1;
  cursor_row = 1;
  place_cursor();
}

void con_get_info(screen_info *info)
{
  uint16_t row = 0, col = 0;
  VioGetCurPos(&row, &col, 0);
  info->win_left = 1;
  info->win_top = 1;
  info->win_right = (uint16_t)screen_width;
  info->win_bottom = (uint16_t)screen_height;
  info->attribute = attribute;
  info->normal_attribute = normal_attribute;
  info->display_mode = display_mode;
  info->height = (uint16_t)screen_height;
  info->width = (uint16_t)screen_width;
  info->cursor_col = (uint16_t)(col + 1);
  info->cursor_row = (uint16_t)(row + 1);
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
  screen_width = mode.cols;
  screen_height = mode.rows;
  if (cursor_col > (sword)screen_width)
    cursor_col = (sword)screen_width;
  if (cursor_row > (sword)screen_height)
    cursor_row = (sword)screen_height;
  place_cursor();
}

static int rect_fits(sword left, sword top, sword right, sword bottom)
{
  return 1 <= left && left <= right && right <= (sword)screen_width && 1 <= top && top <= bottom &&
         bottom <= (sword)screen_height;
}

int con_save_rect(sword left, sword top, sword right, sword bottom, void *buffer)
{
  if (!rect_fits(left, top, right, bottom))
    return 0;
  uint8_t *out = (uint8_t *)buffer;
  const uint16_t row_bytes = (uint16_t)((right - left + 1) * 2);
  for (sword row = top; row <= bottom; ++row, out += row_bytes) {
    uint16_t length = row_bytes;
    VioReadCellStr(out, &length, (uint16_t)(row - 1), (uint16_t)(left - 1), 0);
  }
  return 1;
}

int con_restore_rect(sword left, sword top, sword right, sword bottom, const void *buffer)
{
  if (!rect_fits(left, top, right, bottom))
    return 0;
  const uint8_t *in = (const uint8_t *)buffer;
  const uint16_t row_bytes = (uint16_t)((right - left + 1) * 2);
  for (sword row = top; row <= bottom; ++row, in += row_bytes)
    VioWrtCellStr(in, row_bytes, (uint16_t)(row - 1), (uint16_t)(left - 1), 0);
  return 1;
}

void con_cursor_type(int type)
{
  vio_cursor cursor = {6, 7, 1, 0};
  if (type == 0)
    cursor.attr = vio_cursor_hidden;
  VioSetCurType(&cursor, 0);
}
