// The stand-in's screen session: the logical video buffer shown on the
// terminal through curses in the alternate screen, so that the user's
// screen is back afterwards. Showing is lazy: when a key is awaited, at the
// end, and at most every 50 ms while output goes on.
#include "platform/os2/terminal/screen_session.h"

#include <curses.h>
#include <locale.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "platform/os2/linux/text_width.h"
#include "platform/os2/terminal/key_map.h"
#include "platform/os2/terminal/mouse.h"
#include "platform/os2/terminal/screen_cells.h"
#include "platform/os2/terminal/terminal_codes.h"
#include "platform/os2/terminal/term_entry.h"
#include "platform/os2/terminal/term_probe.h"
#include "platform/os2/terminal/terminal_look.h"
#include "platform/os2/terminal/terminal_signals.h"

namespace {

enum session_state { unopened, failed, probed, in_memory, on_terminal, ended };

session_state state = unopened;
uint16_t failure = 0;  // what VioGetMode answers once the probe failed

int shown_cols = 0, shown_rows = 0;        // the terminal's size when last shown
int terminal_cols = 0, terminal_rows = 0;  // its size as last reported
long long last_shown_ms = 0;
constexpr long long show_interval_ms = 50;

int input_fd = -1;
int terminal_fd = -1;

// The program draws in the characters and the display width of the user's
// locale.
void use_terminal_locale()
{
  setlocale(LC_CTYPE, "");
  look_draw_utf8(locale_is_utf8());
}

// Why the terminal can't be the program's screen, said on standard error:
// the program itself ends quietly when its console can't be opened.
void report_failure(int cols, int rows)
{
  if (failure == vio_error_not_terminal)
    fprintf(stderr, "kelvorit: standard input and output must be a terminal\n");
  else if (failure == vio_error_too_small)
    fprintf(stderr,
            "kelvorit: the terminal has %u columns and %u rows; at least %u and %u are needed\n",
            (unsigned)cols, (unsigned)rows, (unsigned)vio_min_cols, (unsigned)vio_min_rows);
  else
    fprintf(stderr, "kelvorit: this terminal can't be driven (check TERM)\n");
}

// The session's first call: a terminal on standard input and output that
// terminfo knows and that can move its cursor, of the size it reports.
void probe()
{
  use_terminal_locale();
  int cols = 0, rows = 0;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    failure = vio_error_not_terminal;
  } else if (!probe_terminal(&cols, &rows)) {
    failure = vio_error_terminal;
  }
  if (failure != 0) {
    state = failed;
    report_failure(cols, rows);
    return;
  }
  set_screen(cols, rows, blank_cell(0x07));
  terminal_cols = cols;
  terminal_rows = rows;
  if (cols < vio_min_cols || rows < vio_min_rows) {
    failure = vio_error_too_small;
    report_failure(cols, rows);
  }
  state = failure != 0 ? failed : probed;
}

void end_at_exit()
{
  screen_end();
}

// The terminal's modes as curses leaves them, but with flow control off,
// so that ^S and ^Q are keys like any other.
void flow_control_off()
{
  termios modes;
  if (terminal_fd < 0 || tcgetattr(terminal_fd, &modes) != 0)
    return;
  modes.c_iflag &= ~(tcflag_t)IXON;
  tcsetattr(terminal_fd, TCSANOW, &modes);
  def_prog_mode();
}

void set_up_terminal()
{
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(25);
  look_set_up();
  learn_terminal_keys();
  start_mouse();
  flow_control_off();
  curs_set(lvb.cursor_hidden ? 0 : 1);
  getmaxyx(stdscr, shown_rows, shown_cols);
  last_shown_ms = now_ms();
  state = on_terminal;
}

// The program went on after a stop, and the terminal showed the shell's
// screen meanwhile: everything is sent again, the cursor as the buffer has
// it, and a size that changed meanwhile arrives as a resize.
void redraw_after_stop()
{
  const int visible = lvb.cursor_hidden ? 0 : 1;
  curs_set(1 - visible);
  curs_set(visible);
  clearok(curscr, TRUE);
  shown_rows = -1;
  winsize size = {};
  if (ioctl(terminal_fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != LINES || size.ws_col != COLS)) {
    resize_term(size.ws_row, size.ws_col);
    ungetch(KEY_RESIZE);
  }
}

}  // namespace

// The coarse clock costs next to nothing, which counts where the scan asks
// for keys between directories.
long long now_ms()
{
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

int screen_take_terminal()
{
  if (state == on_terminal)
    return 1;
  if (state != probed)
    return 0;
  // What the program prints while curses has the terminal stays in this
  // buffer, and exit writes it out after the exit handler has given the
  // terminal back, so that it lands on the user's screen, not the program's.
  static char stdout_buffer[BUFSIZ];
  setvbuf(stdout, stdout_buffer, _IOFBF, sizeof stdout_buffer);
  terminal_fd = STDOUT_FILENO;
  input_fd = STDIN_FILENO;
  signals_catch_fatal(terminal_fd);
  if (newterm_without_repeat(NULL, stdout, stdin) == NULL) {
    fprintf(stderr, "kelvorit: the terminal can't be driven\n");
    exit(2);
  }
  set_up_terminal();
  signals_arm();
  atexit(end_at_exit);
  return 1;
}

void screen_present()
{
  if (state != on_terminal)
    return;
  if (signals_take_continued())
    redraw_after_stop();
  int rows = 0, cols = 0;
  getmaxyx(stdscr, rows, cols);
  if (rows != shown_rows || cols != shown_cols) {
    shown_rows = rows;
    shown_cols = cols;
    werase(stdscr);
    lvb.row_changed.assign((size_t)lvb.rows, 1);
  }
  const int draw_rows = rows < lvb.rows ? rows : lvb.rows;
  const int draw_cols = cols < lvb.cols ? cols : lvb.cols;
  for (int row = 0; row < draw_rows; ++row) {
    if (!lvb.row_changed[(size_t)row])
      continue;
    draw_row(row, draw_cols);
    lvb.row_changed[(size_t)row] = 0;
  }
  if (!lvb.cursor_hidden && lvb.cursor_row < rows && lvb.cursor_col < cols)
    wmove(stdscr, lvb.cursor_row, lvb.cursor_col);
  leaveok(stdscr, lvb.cursor_hidden ? TRUE : FALSE);
  wnoutrefresh(stdscr);
  doupdate();
  last_shown_ms = now_ms();
}

void screen_present_if_due()
{
  if (state == on_terminal && now_ms() - last_shown_ms >= show_interval_ms)
    screen_present();
}

void screen_resized()
{
  if (state != on_terminal)
    return;
  getmaxyx(stdscr, terminal_rows, terminal_cols);
  clearok(curscr, TRUE);
  shown_rows = -1;
  screen_present();
}

int screen_input_fd()
{
  return input_fd;
}

void screen_use_memory(int cols, int rows, uint8_t ch, uint8_t attr, int col, int row)
{
  setlocale(LC_CTYPE, "C.UTF-8");
  look_draw_utf8(true);
  set_screen(cols, rows, cp437_cell(ch, attr));
  lvb.cursor_col = col;
  lvb.cursor_row = row;
  failure = 0;
  state = in_memory;
}

int screen_use_streams(const char *term, FILE *out, FILE *in, const char *locale)
{
  setlocale(LC_CTYPE, locale);
  look_draw_utf8(locale_is_utf8());
  if (newterm_without_repeat(term, out, in) == NULL)
    return 0;
  set_screen(COLS, LINES, blank_cell(0x07));
  terminal_cols = COLS;
  terminal_rows = LINES;
  terminal_fd = fileno(out);
  input_fd = fileno(in);
  failure = 0;
  set_up_terminal();
  // curses takes 8-bit input from a terminal's modes; a pipe has none.
  meta(stdscr, TRUE);
  return 1;
}

void screen_end()
{
  if (state != on_terminal)
    return;
  screen_present();
  curs_set(1);
  endwin();
  signals_disarm();
  state = ended;
}

uint16_t screen_ready()
{
  if (state == unopened)
    probe();
  return state == failed ? failure : 0;
}

uint16_t screen_follow_terminal()
{
  const uint16_t rc = screen_ready();
  if (state == on_terminal)
    resize_screen(terminal_cols, terminal_rows);
  if (rc == 0 && state == on_terminal && (lvb.cols < vio_min_cols || lvb.rows < vio_min_rows))
    return vio_error_too_small;
  return rc;
}

void screen_show_cursor()
{
  if (screen_take_terminal())
    curs_set(lvb.cursor_hidden ? 0 : 1);
}
