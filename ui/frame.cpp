// The screen frame: takes the whole screen over for the run and gives it back
// at the end, and draws the fixed parts of the display.
#include "ui/frame.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/dir_table.h"
#include "core/line_text.h"
#include "platform/console.h"
#include "platform/services.h"

const char credit_text[] = "Enter/+/- fold, arrows move, Esc quits ";

// The list box's top row; above it are the title bar and its shadow.

// Read by screen_open; its sizes are read again by screen_refit.
static screen_info screen;
static uint8_t *saved_screen = 0;  // the user's screen; null without memory
static sword saved_cols = 0;       // its size
static sword saved_rows = 0;
static uword saved_cursor_shape = 0;
static sword scan_count_col = 0;
static sword scan_count_row = 0;
// The scan count as last drawn ("" when the box has none yet): the count goes
// up by one for each directory, so mostly its last digit alone is redrawn.
static char scan_count_shown[12] = "";
static sword scan_box_top = 0;         // 0 while no scan box is shown
static uword screen_fits = 1;          // 0 while the notice asks for a larger screen
static const char *status_text = "";   // what set_status_line was last given
static const char *status_place = "";  // what set_status_place was last given

void screen_open()
{
  saved_cursor_shape = get_cursor_shape();
  con_get_info(&screen);
  saved_cols = (sword)screen.width;
  saved_rows = (sword)screen.height;
  // realloc, so that opening the screen a second time reuses the buffer.
  saved_screen = (uint8_t *)realloc(saved_screen, (size_t)screen.height * screen.width * 2);
  if (saved_screen)
    con_save_rect(1, 1, saved_cols, saved_rows, saved_screen);
  status_text = "";
  status_place = "";
  screen_fits = 1;
  scan_box_top = 0;
  con_cursor_type(0);
  clear_screen();
  draw_title_bar();
}

// After a resize only the part of the user's screen that still fits comes
// back, a row at a time.
static void restore_saved_screen()
{
  if (saved_cols == screen_cols() && saved_rows == screen_rows()) {
    con_restore_rect(1, 1, saved_cols, saved_rows, saved_screen);
    return;
  }
  sword cols = saved_cols < screen_cols() ? saved_cols : screen_cols();
  sword rows = saved_rows < screen_rows() ? saved_rows : screen_rows();
  for (sword row = 1; row <= rows; ++row)
    con_restore_rect(1, row, cols, row, saved_screen + (size_t)(row - 1) * saved_cols * 2);
}

void screen_close()
{
  if (saved_screen) {
    restore_saved_screen();
    con_goto((sword)screen.cursor_col, (sword)screen.cursor_row);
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

void put_long_run(int ch, sword count)
{
  while (count > 0) {
    sword part = count < 255 ? count : 255;
    put_run(ch, part);
    count -= part;
  }
}

// Writes at most count characters of text, in pieces of a small buffer;
// nothing when count is 0 or less.
static void put_text_cut(const char *text, sword count)
{
  char part[64];
  size_t length = strlen(text);
  if (count <= 0)
    return;
  if ((size_t)count < length)
    length = count;
  while (length > 0) {
    size_t piece = length < sizeof part - 1 ? length : sizeof part - 1;
    memcpy(part, text, piece);
    part[piece] = 0;
    con_puts(part);
    text += piece;
    length -= piece;
  }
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
  put_long_run(0x20, room - title_length - credit_length);
  put_text_cut(credit_text, room - title_length);
  con_set_bg(15);
  con_set_fg(8);
  if (room > 0)
    con_putc(0xDC);
  con_goto(4, 3);
  put_long_run(0xDF, screen_cols() - 5);
}

void draw_status_line(const char *text)
{
  size_t length = strlen(text);
  con_goto(1, screen_rows());
  con_set_bg(3);
  con_set_fg(0);
  con_puts(text);
  if (length < (size_t)screen_cols())
    put_long_run(0x20, screen_cols() - (sword)length);
}

static const char *next_char(const char *text)
{
  uword cols;
  const uword size = text_char_size(text, &cols);
  return text + (size ? size : 1);
}

// What the screen shows of path, a name at a time as the list shows names,
// with '/' between them, in at most max_cols columns and text_size - 1
// bytes; 1 when it didn't fit whole.
static uword form_path(const char *path, uword max_cols, char *out, uword *cols)
{
  size_t used = 0;
  *cols = 0;
  out[0] = 0;
  while (*path) {
    char name[text_size];
    size_t length = 0;
    while (path[length] && path[length] != '/')
      ++length;
    if (length > sizeof name - 1)
      length = sizeof name - 1;
    memcpy(name, path, length);
    name[length] = 0;
    char shown[text_size];
    uword name_cols = 0;
    const uword cut = form_name(name, (uword)(max_cols - *cols), shown, &name_cols);
    const size_t shown_length = strlen(shown);
    if (cut || used + shown_length + 1 > text_size - 1)
      return 1;
    memcpy(out + used, shown, shown_length + 1);
    used += shown_length;
    *cols = (uword)(*cols + name_cols);
    path += length;
    if (*path == '/') {
      if (*cols + 1 > max_cols)
        return 1;
      out[used++] = '/';
      out[used] = 0;
      ++*cols;
      ++path;
    }
  }
  return 0;
}

// The place after used columns of the status line, two blanks in and one
// clear of the end: the whole of it where it fits, else its last
// characters after the mark; nothing where fewer than 8 columns are left.
static void draw_status_place(sword used)
{
  const sword room = (sword)(screen_cols() - used - 3);
  if (!status_place[0] || room < 8)
    return;
  const char *from = status_place;
  while (strlen(from) > text_size - 1)
    from = next_char(from);
  char shown[text_size];
  uword cols;
  uword cut = from != status_place;
  while (form_path(from, (uword)(room - (sword)cut), shown, &cols)) {
    from = next_char(from);
    cut = 1;
  }
  con_goto((sword)(used + 3), screen_rows());
  if (cut)
    con_putc(cut_mark);
  con_puts(shown);
}

// The kept status text, cut to the screen's width with the list's mark in
// its last column, so that a cut note doesn't read as whole.
void draw_kept_status()
{
  if (strlen(status_text) <= (size_t)screen_cols()) {
    draw_status_line(status_text);
    draw_status_place((sword)strlen(status_text));
    return;
  }
  con_goto(1, screen_rows());
  con_set_bg(3);
  con_set_fg(0);
  put_text_cut(status_text, screen_cols() - 1);
  con_putc(cut_mark);
}

void set_status_line(const char *text)
{
  status_text = text;
  draw_kept_status();
}

const char *status_line_text()
{
  return status_text;
}

void set_status_place(const char *place)
{
  status_place = place;
  draw_kept_status();
}

// Everything of the screen but the list box: the background, the title bar
// and the status line.
static void draw_frame()
{
  clear_screen();
  draw_title_bar();
  draw_kept_status();
}

void show_scan_box()
{
  sword a = (sword)((screen_cols() - scan_box_width) / 2);
  sword b = (sword)((screen_rows() - scan_box_height) / 2);
  draw_box(a + 1, b + 1, a + scan_box_width, b + scan_box_height, 1, 1);
  con_set_fg(14);
  con_goto(a + 2, b + 2);
  con_puts("Scanning directories...");
  con_set_fg(15);
  scan_count_col = a + scan_count_offset;
  scan_count_row = b + 2;
  scan_box_top = b + 1;
  scan_count_shown[0] = 0;
}

// count as "%5d" gives it, into text (12 bytes).
static void format_count(uword count, char *text)
{
  char digits[11];
  size_t n = 0;
  unsigned long v = count;
  do {
    digits[n++] = (char)('0' + v % 10);
    v /= 10;
  } while (v != 0);
  size_t width = n < 5 ? 5 : n;
  memset(text, ' ', width - n);
  for (size_t i = 0; i < n; i++)
    text[width - 1 - i] = digits[i];
  text[width] = 0;
}

uword show_scan_count(uword count)
{
  uword key = peek_key();
  if (key == key_esc)
    return 1;
  if (key == key_resize && screen_refit())
    show_scan_box();
  if (screen_fits) {
    char text[12];
    format_count(count, text);
    size_t from = 0;
    if (strlen(text) == strlen(scan_count_shown)) {
      while (text[from] != 0 && text[from] == scan_count_shown[from])
        from++;
    }
    con_goto((sword)(scan_count_col + (sword)from), scan_count_row);
    con_puts(text + from);
    memcpy(scan_count_shown, text, sizeof text);
  }
  return 0;
}

// On a screen of 8 rows the scan box's top edge lies on the title bar's
// shadow, which the list box doesn't cover.
void end_scan_box()
{
  if (scan_box_top != 0 && scan_box_top < list_box_top && screen_fits)
    draw_frame();
  scan_box_top = 0;
  scan_count_shown[0] = 0;
}

uword screen_refit()
{
  screen_info now;
  con_update_size();
  con_get_info(&now);
  screen.width = now.width;
  screen.height = now.height;
  screen.win_right = now.win_right;
  screen.win_bottom = now.win_bottom;
  screen_fits = screen_cols() >= layout_min_cols && screen_rows() >= layout_min_rows;
  scan_count_shown[0] = 0;
  if (screen_fits) {
    draw_frame();
    return 1;
  }
  char notice[64];
  snprintf(notice, sizeof notice, "Enlarge to at least %d x %d (Esc quits)", (int)layout_min_cols,
           (int)layout_min_rows);
  clear_screen();
  put_text_cut(notice, screen_cols());
  return 0;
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
  put_long_run(0xDC, width);
  con_set_bg(colour);
  con_set_fg(8);
  for (sword y = top + 1; y <= bottom - 1; ++y) {
    con_goto(left, y);
    put_long_run(0x20, width);
    if (shadow)
      con_putc(0xDB);
  }
  con_set_bg(colour);
  con_set_fg(7);
  con_goto(left, bottom);
  con_putc(0xDC);
  if (shadow)
    con_set_fg(8);
  put_long_run(0xDC, width - 1);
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
