// The screen frame: takes the whole screen over for the run and gives it back
// at the end, and draws the fixed parts of the display.
#include "ui/frame.h"

#include <stdlib.h>
#include <string.h>

#include "platform/console.h"
#include "platform/services.h"

const char credit_text[] = "Enter/+/- fold, arrows move, Esc quits ";

static screen_info screen;         // read once by screen_open
static uint8_t *saved_screen = 0;  // the user's screen; null without memory
static uword saved_cursor_shape = 0;
static sword scan_count_col = 0;
static sword scan_count_row = 0;

void screen_open()
{
  saved_cursor_shape = get_cursor_shape();
  con_get_info(&screen);
  // realloc, so that opening the screen a second time reuses the buffer.
  saved_screen = (uint8_t *)realloc(saved_screen, (size_t)screen.height * screen.width * 2);
  if (saved_screen)
    con_save_rect(1, 1, screen.width, screen.height, saved_screen);
  con_cursor_type(0);
  clear_screen();
  draw_title_bar();
}

void screen_close()
{
  if (saved_screen) {
    con_restore_rect(1, 1, screen.width, screen.height, saved_screen);
    con_goto(screen.cursor_col, screen.cursor_row);
  } else {
    con_set_bg(0);
    con_clear();
  }
  set_cursor_shape(saved_cursor_shape);
}

void clear_screen()
{
  con_set_bg(15);
  con_set_fg(0);
  con_clear();
}

// One console write of at most 255 characters; a count of 0 or less writes
// nothing.
void put_run(int ch, sword count)
{
  char run[256];
  if (count <= 0)
    return;
  if (count > 255)
    count = 255;
  memset(run, ch, count);
  run[count] = 0;
  con_puts(run);
}

// Writes at most count characters of text; nothing when count is 0 or less.
static void put_text_cut(const char *text, sword count)
{
  char part[64];
  size_t length = strlen(text);
  if (count <= 0)
    return;
  if ((size_t)count < length)
    length = count;
  if (length >= sizeof part)
    length = sizeof part - 1;
  memcpy(part, text, length);
  part[length] = 0;
  con_puts(part);
}

// The bar covers columns 3 to W - 3. From 64 columns on it holds the title,
// blanks and the credit; on a narrower screen the credit, and then the title,
// lose their ends so that the bar keeps within the screen.
void draw_title_bar()
{
  sword room = screen_cols() - 5;
  sword title_length = (sword)strlen(title_text);
  sword credit_length = (sword)strlen(credit_text);
  con_goto(3, 2);
  con_set_bg(3);
  con_set_fg(0);
  put_text_cut(title_text, room);
  put_run(0x20, room - title_length - credit_length);
  put_text_cut(credit_text, room - title_length);
  con_set_bg(15);
  con_set_fg(8);
  if (room > 0)
    con_putc(0xDC);
  con_goto(4, 3);
  put_run(0xDF, screen_cols() - 5);
}

void draw_status_line(const char *text)
{
  size_t length = strlen(text);
  con_goto(1, screen_rows());
  con_set_bg(3);
  con_set_fg(0);
  con_puts(text);
  if (length < (size_t)screen_cols())
    put_run(0x20, screen_cols() - (sword)length);
}

void show_scan_box()
{
  sword a = (screen_cols() - 31) / 2;
  sword b = (screen_rows() - 3) / 2;
  draw_box(a + 1, b + 1, a + 31, b + 3, 1, 1);
  con_set_fg(14);
  con_goto(a + 2, b + 2);
  con_puts("Scanning directories...");
  con_set_fg(15);
  scan_count_col = a + 26;
  scan_count_row = b + 2;
}

void show_scan_count(uword count)
{
  con_goto(scan_count_col, scan_count_row);
  con_printf("%5d", (int)count);
}

// A filled box whose edges are half blocks, so that it reaches from the middle
// of row top to the middle of row bottom; style bit 0 adds a dark grey shadow
// one column to the right and half a row lower.
void draw_box(sword left, sword top, sword right, sword bottom, uword colour, uword style)
{
  sword width = right - left + 1;
  uword shadow = style & 1;
  con_goto(left, top);
  con_set_fg(colour);
  con_set_bg(7);
  put_run(0xDC, width);
  con_set_bg(colour);
  con_set_fg(8);
  for (sword y = top + 1; y <= bottom - 1; ++y) {
    con_goto(left, y);
    put_run(0x20, width);
    if (shadow)
      con_putc(0xDB);
  }
  con_set_bg(colour);
  con_set_fg(7);
  con_goto(left, bottom);
  con_putc(0xDC);
  if (shadow)
    con_set_fg(8);
  put_run(0xDC, width - 1);
  if (shadow)
    con_putc(0xDB);
}

sword screen_cols()
{
  return screen.width;
}

sword screen_rows()
{
  return screen.height;
}
