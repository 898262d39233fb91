// The stand-in's screen session, which the video and keyboard calls share: a
// logical video buffer shown on the terminal through curses.
#ifndef KELVORIT_TERMINAL_SCREEN_SESSION_H
#define KELVORIT_TERMINAL_SCREEN_SESSION_H

#include <stdint.h>
#include <stdio.h>

// Combining marks a cell holds besides its character, as many as curses
// takes.
constexpr int cell_marks = 4;

// One cell of the screen. A cell shows either its code page 437 character
// or, when `form` says so, a Unicode character; `ch` and `attr` are what
// reading the cell as a (character, attribute) pair gives. Combining marks
// written after a character join its cell.
struct host_cell {
  uint8_t ch;
  uint8_t attr;   // foreground + 16 × background + 128 × blink
  uint8_t form;   // one of cell_form_...
  uint8_t marks;  // how many of mark[] are in use
  uint32_t code;  // the Unicode character of a cell_form_unicode cell
  uint32_t mark[cell_marks];
};

enum : uint8_t {
  cell_form_cp437 = 0,      // shows ch as its code page 437 character
  cell_form_unicode = 1,    // shows code; a wide character's left half
  cell_form_wide_tail = 2,  // right half of the wide character to its left
};

// Takes the terminal over if that hasn't happened yet; 1 when the session
// has a terminal (0 for a screen kept in memory only).
int screen_take_terminal();
// Shows what changed in the buffer since it was last shown.
void screen_present();
// The same, but no more often than every 50 ms.
void screen_present_if_due();
// The terminal has a new size: what the buffer holds is shown again, clipped
// to it, and the buffer takes the new size when VioGetMode is next asked.
void screen_resized();
// The file descriptor keys are read from.
int screen_input_fd();
// Opens the session at the first call: 0 when it has a screen, else the
// error every video call answers.
uint16_t screen_ready();
// As screen_ready, and a buffer on the terminal takes the terminal's size
// last reported; vio_error_too_small when that is below the smallest screen.
uint16_t screen_follow_terminal();
// Takes the terminal over and shows or hides its cursor as the buffer's is.
void screen_show_cursor();
// Milliseconds of a clock that never goes back.
long long now_ms();

// A screen of cols × rows cells of (ch, attr) that no terminal shows, the
// cursor at col, row (0-based), in a UTF-8 locale: for tests of the calls.
void screen_use_memory(int cols, int rows, uint8_t ch, uint8_t attr, int col, int row);
// The cell at col, row (0-based) as the screen holds it, for tests.
host_cell screen_cell(int col, int row);
// A session on a terminal of type term that writes to out and reads from in,
// with LC_CTYPE set to locale; 1 when curses could set it up. For tests of
// the terminal side.
int screen_use_streams(const char *term, FILE *out, FILE *in, const char *locale = "C.UTF-8");
// Ends a session on a terminal: curses gives the terminal back.
void screen_end();

#endif
