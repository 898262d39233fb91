// The console as the DOS and OS/2 builds share it, over each target's cell
// writer: text goes out one write per run of characters on a row, rectangles
// one copy per row.
#include "platform/console_core.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include "platform/services.h"

int con_wrap_scroll = 0;
console_state con_state;

namespace {

void line_feed()
{
  if (con_state.cursor_row < (sword)con_state.rows)
    ++con_state.cursor_row;
  else
    con_scroll_up();
}

// The bytes and the screen columns of the character at text: a character
// text_char_size knows (a valid UTF-8 sequence on Linux), else a code page
// 437 character of one byte and one column. A mark of no width joins the
// character before it, but not a code page 437 character, and at the start
// of the text it has none to join: there its bytes are code page 437
// characters too. *graphic tells whether the character before was such a
// byte (or there was none), and is set for this one.
uword char_bytes(const char *text, uword *cols, uword *graphic)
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

void flush_run(text_run *run)
{
  if (run->bytes != 0)
    con_write_run(run->col, con_state.cursor_row, run->start, run->bytes);
  run->bytes = 0;
}

// Past the last column output goes on at column 1 of the same row, or of the
// next one when wrap-scrolling.
void end_row(text_run *run)
{
  flush_run(run);
  con_state.cursor_col = 1;
  if (con_wrap_scroll)
    line_feed();
}

// Writes one character of bytes bytes and cols columns at the cursor. A wide
// character that misses the last column goes on past it. A mark of no width
// goes with the run of its character; when that ended the row, the mark is
// left out.
void put_char(text_run *run, const char *text, uword bytes, uword cols)
{
  if (cols == 0 && run->bytes == 0)
    return;
  if (cols > 1 && con_state.cursor_col + (sword)cols - 1 > (sword)con_state.cols)
    end_row(run);
  if (run->bytes == 0) {
    run->start = text;
    run->col = con_state.cursor_col;
  }
  run->bytes += bytes;
  con_state.cursor_col += (sword)cols;
  if (con_state.cursor_col > (sword)con_state.cols)
    end_row(run);
}

bool is_control(unsigned char ch)
{
  return ch == 7 || ch == 8 || ch == 10 || ch == 13;
}

void put_control(unsigned char ch)
{
  if (ch == 7)
    con_beep();
  else if (ch == 8 && con_state.cursor_col > 1)
    --con_state.cursor_col;
  else if (ch == 10)
    line_feed();
  else if (ch == 13)
    con_state.cursor_col = 1;
}

int rect_fits(sword left, sword top, sword right, sword bottom)
{
  return 1 <= left && left <= right && right <= (sword)con_state.cols && 1 <= top &&
         top <= bottom && bottom <= (sword)con_state.rows;
}

}  // namespace

void con_goto(sword col, sword row)
{
  if (col < 1 || row < 1 || col > (sword)con_state.cols || row > (sword)con_state.rows)
    return;
  con_state.cursor_col = col;
  con_state.cursor_row = row;
  con_show_cursor();
}

void con_set_fg(uword colour)
{
  con_state.attribute = (uint8_t)((con_state.attribute & 0x70) | (colour & 0x8F));
}

void con_set_bg(uword colour)
{
  con_state.attribute = (uint8_t)((con_state.attribute & 0x8F) | ((colour << 4) & 0x70));
}

void con_puts(const char *text)
{
  text_run run = {text, 0, con_state.cursor_col};
  uword graphic = 1;
  while (*text != 0) {
    const unsigned char ch = (unsigned char)*text;
    if (is_control(ch)) {
      flush_run(&run);
      put_control(ch);
      ++text;
      continue;
    }
    uword cols = 1;
    const uword bytes = char_bytes(text, &cols, &graphic);
    put_char(&run, text, bytes, cols);
    text += bytes;
  }
  flush_run(&run);
  con_show_cursor();
}

void con_putc(int ch)
{
  const char text[2] = {(char)ch, 0};
  if (text[0] == 0)
    return;
  con_puts(text);
}

// Text of any length is written whole: what fits the buffer on the stack is
// formatted there, longer text on the heap.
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

void con_clear()
{
  con_blank_screen();
  con_state.cursor_col = 1;
  con_state.cursor_row = 1;
  con_show_cursor();
}

void con_get_info(screen_info *info)
{
  info->win_left = 1;
  info->win_top = 1;
  info->win_right = (uint16_t)con_state.cols;
  info->win_bottom = (uint16_t)con_state.rows;
  info->attribute = con_state.attribute;
  info->normal_attribute = con_state.normal_attribute;
  info->display_mode = con_state.display_mode;
  info->height = (uint16_t)con_state.rows;
  info->width = (uint16_t)con_state.cols;
  info->cursor_col = (uint16_t)con_state.cursor_col;
  info->cursor_row = (uint16_t)con_state.cursor_row;
}

int con_save_rect(sword left, sword top, sword right, sword bottom, void *buffer)
{
  if (!rect_fits(left, top, right, bottom))
    return 0;
  const uword count = (uword)(right - left + 1);
  uint8_t *out = (uint8_t *)buffer;
  for (sword row = top; row <= bottom; ++row, out += 2 * count)
    con_read_cells(left, row, out, count);
  return 1;
}

int con_restore_rect(sword left, sword top, sword right, sword bottom, const void *buffer)
{
  if (!rect_fits(left, top, right, bottom))
    return 0;
  const uword count = (uword)(right - left + 1);
  const uint8_t *in = (const uint8_t *)buffer;
  for (sword row = top; row <= bottom; ++row, in += 2 * count)
    con_write_cells(left, row, in, count);
  return 1;
}
