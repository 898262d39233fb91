// The text console: the one interface the screen is drawn through.
// Coordinates are 1-based (column, row). A cell is a code page 437 character
// and an attribute: foreground + 16 × background + 128 × blink.
#ifndef KELVORIT_CONSOLE_H
#define KELVORIT_CONSOLE_H

#include "platform/target.h"

// Sizes and positions are 16-bit, so that a terminal of more than 255 columns
// or rows is used whole.
struct screen_info {
  uint16_t win_left, win_top, win_right, win_bottom;  // 1, 1, width, height
  uint8_t attribute;                                  // current attribute
  uint8_t normal_attribute;                           // attribute at start
  uint8_t display_mode;
  uint16_t height;  // rows
  uint16_t width;   // columns
  uint16_t cursor_col, cursor_row;
};

// 0: output past the last column goes on at column 1 of the same row; only a
// line feed on the bottom row scrolls the screen.
extern int con_wrap_scroll;

// Makes the console ready before anything is drawn. Returns 1 when the screen
// can be driven; otherwise 0, after one line on standard error saying why.
int con_open();

void con_goto(sword col, sword row);  // an off-screen position is ignored
void con_set_fg(uword colour);
void con_set_bg(uword colour);
// Writes each character at the cursor in the current attribute, the cursor a
// column on; 7 rings the bell, 8 goes a column back, 10 a row down, 13 to
// column 1.
void con_puts(const char *text);
void con_putc(int ch);
void con_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
void con_clear();  // every cell blank in the current attribute, cursor to 1, 1
void con_get_info(screen_info *info);
// Asks the screen's size again, after read_key has reported a resize: from
// then on the console draws on the new size, however small, and
// con_get_info reports it; the cursor stays where it was, or comes back onto
// the screen.
void con_update_size();
// Copy cells out of and back into the screen, rows from the top, 2 bytes a
// cell (character, attribute). 1, or 0 with nothing copied unless
// 1 <= left <= right <= width and 1 <= top <= bottom <= height.
int con_save_rect(sword left, sword top, sword right, sword bottom, void *buffer);
int con_restore_rect(sword left, sword top, sword right, sword bottom, const void *buffer);
void con_cursor_type(int type);  // 0 hides the cursor

#endif
