// The text console over the PC video BIOS (INT 10h) and text video memory.
// Characters go straight into video memory, a run of them with one far write;
// the BIOS moves the cursor, clears and scrolls, and rings the bell. All of it
// acts on the display page that is shown, which need not be page 0.
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "platform/console.h"
#include "platform/dos/real/dos_gate.h"

int con_wrap_scroll = 0;

namespace {

constexpr uint8_t mode_monochrome = 7;
constexpr uint16_t segment_colour = 0xB800;
constexpr uint16_t segment_monochrome = 0xB000;
constexpr uint16_t segment_bios_data = 0x0040;
constexpr uint16_t bios_rows_minus_one = 0x0084;
constexpr uint16_t bios_page_start = 0x004E;  // offset of the shown page in video memory
constexpr uint16_t bios_page = 0x0062;        // number of the shown page
constexpr int max_run = 255;

uint8_t screen_cols;
uint8_t screen_rows;
uint8_t video_mode;
uint16_t video_segment;
uint16_t page_start;
uint8_t video_page;
uint8_t attribute;
uint8_t normal_attribute;
uint8_t cursor_col;  // 1-based
uint8_t cursor_row;

void video_call(dos_regs *regs)
{
  regs->ds = data_segment();
  regs->es = data_segment();
  dos_int(0x10, regs);
}

// An EGA or VGA answers the request for its configuration; older adapters
// leave BL as it was.
bool has_ega()
{
  dos_regs regs = {};
  regs.ax = 0x1200;
  regs.bx = 0x0010;
  video_call(&regs);
  return (regs.bx & 0xFF) != 0x10;
}

uint8_t read_rows()
{
  if (!has_ega())
    return 25;
  uint8_t last_row = 0;
  far_read(segment_bios_data, bios_rows_minus_one, &last_row, 1);
  return (uint8_t)(last_row + 1);
}

void move_hardware_cursor()
{
  dos_regs regs = {};
  regs.ax = 0x0200;
  regs.bx = (uint16_t)(video_page << 8);
  regs.dx = (uint16_t)(((cursor_row - 1) << 8) | (cursor_col - 1));
  video_call(&regs);
}

// Scrolls the whole screen up by lines (0 blanks it), filling with the
// current attribute.
void scroll_up(uint8_t lines)
{
  dos_regs regs = {};
  regs.ax = (uint16_t)(0x0600 | lines);
  regs.bx = (uint16_t)(attribute << 8);
  regs.cx = 0x0000;
  regs.dx = (uint16_t)(((screen_rows - 1) << 8) | (screen_cols - 1));
  video_call(&regs);
}

void ring_bell()
{
  dos_regs regs = {};
  regs.ax = 0x0E07;
  regs.bx = 0x0000;
  video_call(&regs);
}

uint16_t cell_offset(uint8_t col, uint8_t row)
{
  return (uint16_t)(page_start + ((row - 1) * screen_cols + (col - 1)) * 2);
}

void line_feed()
{
  if (cursor_row < screen_rows)
    cursor_row++;
  else
    scroll_up(1);
}

// Writes up to the end of the cursor's row; returns how many characters of
// text it took.
size_t write_run(const char *text, size_t count)
{
  uint8_t cells[2 * max_run];
  size_t room = (size_t)(screen_cols - cursor_col + 1);
  if (count > room)
    count = room;
  for (size_t i = 0; i < count; i++) {
    cells[2 * i] = (uint8_t)text[i];
    cells[2 * i + 1] = attribute;
  }
  far_write(video_segment, cell_offset(cursor_col, cursor_row), cells, (uint16_t)(2 * count));
  if (count == room) {
    cursor_col = 1;
    if (con_wrap_scroll)
      line_feed();
  } else {
    cursor_col = (uint8_t)(cursor_col + count);
  }
  return count;
}

bool is_control(char ch)
{
  return ch == 7 || ch == 8 || ch == 10 || ch == 13;
}

void write_chars(const char *text, size_t count)
{
  size_t i = 0;
  while (i < count) {
    char ch = text[i];
    if (!is_control(ch)) {
      size_t run = 1;
      while (i + run < count && !is_control(text[i + run]))
        run++;
      i += write_run(text + i, run);
      continue;
    }
    if (ch == 7)
      ring_bell();
    else if (ch == 8 && cursor_col > 1)
      cursor_col--;
    else if (ch == 10)
      line_feed();
    else if (ch == 13)
      cursor_col = 1;
    i++;
  }
  move_hardware_cursor();
}

bool rect_fits(sword left, sword top, sword right, sword bottom)
{
  return left >= 1 && left <= right && right <= screen_cols && top >= 1 && top <= bottom &&
         bottom <= screen_rows;
}

}  // namespace

int con_open()
{
  dos_regs regs = {};
  regs.ax = 0x0F00;
  video_call(&regs);
  video_mode = (uint8_t)(regs.ax & 0xFF);
  screen_cols = (uint8_t)(regs.ax >> 8);
  screen_rows = read_rows();
  video_segment = video_mode == mode_monochrome ? segment_monochrome : segment_colour;
  far_read(segment_bios_data, bios_page, &video_page, 1);
  far_read(segment_bios_data, bios_page_start, &page_start, 2);

  regs = {};
  regs.ax = 0x0300;
  regs.bx = (uint16_t)(video_page << 8);
  video_call(&regs);
  cursor_row = (uint8_t)((regs.dx >> 8) + 1);
  cursor_col = (uint8_t)((regs.dx & 0xFF) + 1);

  regs = {};
  regs.ax = 0x0800;
  regs.bx = (uint16_t)(video_page << 8);
  video_call(&regs);
  attribute = (uint8_t)((regs.ax >> 8) & 0x7F);
  normal_attribute = attribute;
  return 1;
}

void con_goto(sword col, sword row)
{
  if (col < 1 || col > screen_cols || row < 1 || row > screen_rows)
    return;
  cursor_col = (uint8_t)col;
  cursor_row = (uint8_t)row;
  move_hardware_cursor();
}

void con_set_fg(uword colour)
{
  attribute = (uint8_t)((attribute & 0x70) | (colour & 0x8F));
}

void con_set_bg(uword colour)
{
  attribute = (uint8_t)((attribute & 0x8F) | ((colour << 4) & 0x70));
}

void con_puts(const char *text)
{
  write_chars(text, strlen(text));
}

void con_putc(int ch)
{
  char c = (char)ch;
  write_chars(&c, 1);
}

void con_printf(const char *format, ...)
{
  char text[256];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  write_chars(text, strlen(text));
}

void con_clear()
{
  scroll_up(0);
  cursor_col = 1;
  cursor_row = 1;
  move_hardware_cursor();
}

void con_get_info(screen_info *info)
{
  info->win_left = 1;
  info->win_top = 1;
  info->win_right = screen_cols;
  info->win_bottom = screen_rows;
  info->attribute = attribute;
  info->normal_attribute = normal_attribute;
  info->display_mode = video_mode;
  info->height = screen_rows;
  info->width = screen_cols;
  info->cursor_col = cursor_col;
  info->cursor_row = cursor_row;
}

// A DOS screen keeps the size it had at start.
void con_update_size() {}

int con_save_rect(sword left, sword top, sword right, sword bottom, void *buffer)
{
  if (!rect_fits(left, top, right, bottom))
    return 0;
  uint16_t row_bytes = (uint16_t)((right - left + 1) * 2);
  uint8_t *to = (uint8_t *)buffer;
  for (sword row = top; row <= bottom; row++, to += row_bytes)
    far_read(video_segment, cell_offset((uint8_t)left, (uint8_t)row), to, row_bytes);
  return 1;
}

int con_restore_rect(sword left, sword top, sword right, sword bottom, const void *buffer)
{
  if (!rect_fits(left, top, right, bottom))
    return 0;
  uint16_t row_bytes = (uint16_t)((right - left + 1) * 2);
  const uint8_t *from = (const uint8_t *)buffer;
  for (sword row = top; row <= bottom; row++, from += row_bytes)
    far_write(video_segment, cell_offset((uint8_t)left, (uint8_t)row), from, row_bytes);
  return 1;
}

void con_cursor_type(int type)
{
  dos_regs regs = {};
  regs.ax = 0x0100;
  if (type == 0)
    regs.cx = 0x2000;
  else
    regs.cx = video_mode == mode_monochrome ? 0x0B0C : 0x0607;
  video_call(&regs);
}
