// The OS/2 video calls on Linux. The screen is a logical video buffer of
// cells; curses shows it on the terminal in the alternate screen, so that
// the user's screen is back afterwards. Showing is lazy: when a key is
// awaited, at the end, and at most every 50 ms while output goes on.
#include <curses.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <wchar.h>

#include <vector>

#include "platform/os2/host/colours.h"
#include "platform/os2/host/cp437.h"
#include "platform/os2/host/key_map.h"
#include "platform/os2/host/screen_host.h"
#include "platform/os2/host/term_probe.h"
#include "platform/os2/viocalls.h"
#include "platform/services.h"

namespace {

enum session_state { unopened, failed, probed, in_memory, on_terminal, ended };

session_state state = unopened;
uint16_t failure = 0;  // what VioGetMode answers once the probe failed
int screen_cols = 0, screen_rows = 0;
std::vector<host_cell> cells;
std::vector<uint8_t> row_changed;
int cursor_row = 0, cursor_col = 0;
bool cursor_hidden = false;

int terminal_colours = 0;            // 16, 8 or 0: how attributes are shown
int shown_cols = 0, shown_rows = 0;  // the terminal's size when last shown
long long last_shown_ms = 0;
constexpr long long show_interval_ms = 50;
constexpr int largest_screen = 255;  // screen_info keeps sizes in 8 bits

long long now_ms()
{
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

host_cell blank_cell(uint8_t attr)
{
  return host_cell{' ', attr, cell_form_cp437, 0, 0};
}

int screen_size(int size)
{
  return size < 0 ? 0 : size < largest_screen ? size : largest_screen;
}

void set_screen(int cols, int rows, host_cell fill)
{
  screen_cols = screen_size(cols);
  screen_rows = screen_size(rows);
  cells.assign((size_t)screen_cols * screen_rows, fill);
  row_changed.assign((size_t)screen_rows, 1);
  cursor_row = 0;
  cursor_col = 0;
  cursor_hidden = false;
}

void mark_changed(int index)
{
  row_changed[(size_t)(index / screen_cols)] = 1;
}

// Puts a cell into the buffer. A wide character is two cells; writing over
// either half blanks the other.
void put_cell(int index, host_cell cell)
{
  const host_cell &old = cells[(size_t)index];
  const int col = index % screen_cols;
  if (old.form == cell_form_unicode && col + 1 < screen_cols &&
      cells[(size_t)index + 1].form == cell_form_wide_tail) {
    cells[(size_t)index + 1] = blank_cell(cells[(size_t)index + 1].attr);
  }
  if (old.form == cell_form_wide_tail && col > 0 &&
      cells[(size_t)index - 1].form == cell_form_unicode) {
    cells[(size_t)index - 1] = blank_cell(cells[(size_t)index - 1].attr);
  }
  cells[(size_t)index] = cell;
  mark_changed(index);
}

// The right half of the wide character just put at index - 1.
void put_wide_tail(int index, uint8_t attr)
{
  const int col = index % screen_cols;
  if (cells[(size_t)index].form == cell_form_unicode && col + 1 < screen_cols &&
      cells[(size_t)index + 1].form == cell_form_wide_tail) {
    cells[(size_t)index + 1] = blank_cell(cells[(size_t)index + 1].attr);
  }
  cells[(size_t)index] = host_cell{' ', attr, cell_form_wide_tail, 0, 0};
  mark_changed(index);
}

// After cells were written straight into the buffer from first to last: a
// half of a wide character whose other half was written over becomes a blank.
void mend_wide_halves(int first, int last)
{
  const int end = (int)cells.size();
  if (first > 0)
    --first;
  if (last + 1 < end)
    ++last;
  for (int index = first; index <= last; ++index) {
    host_cell &cell = cells[(size_t)index];
    const int col = index % screen_cols;
    const bool tail_follows =
        col + 1 < screen_cols && cells[(size_t)index + 1].form == cell_form_wide_tail;
    const bool head_before = col > 0 && cells[(size_t)index - 1].form == cell_form_unicode;
    if ((cell.form == cell_form_wide_tail && !head_before) ||
        (cell.form == cell_form_unicode && wcwidth((wchar_t)cell.code) == 2 && !tail_follows)) {
      cell = blank_cell(cell.attr);
      mark_changed(index);
    }
  }
}

void show_if_due()
{
  if (state == on_terminal && now_ms() - last_shown_ms >= show_interval_ms)
    screen_present();
}

// The session's first call: a terminal on standard input and output that
// terminfo knows, of the size it reports.
void probe()
{
  use_utf8_locale();
  int cols = 0, rows = 0;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    failure = vio_error_not_terminal;
  } else if (!probe_terminal(&cols, &rows)) {
    failure = vio_error_terminal;
  }
  if (failure != 0) {
    state = failed;
    return;
  }
  set_screen(cols, rows, blank_cell(0x07));
  if (screen_cols < vio_min_cols || screen_rows < vio_min_rows)
    failure = vio_error_too_small;
  state = failure != 0 ? failed : probed;
}

int ready()
{
  if (state == unopened)
    probe();
  return state != failed;
}

void on_signal(int signal_number)
{
  if (state == on_terminal) {
    curs_set(1);
    endwin();
    state = ended;
  }
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void end_at_exit()
{
  screen_end();
}

// The colour pair of an attribute. 16 colours: pair 1 + fg + 16 × bg. 8
// colours: pair 1 + fg + 8 × bg, bright foregrounds made bold; as these
// terminals may have just 64 pairs, pair 0 being fixed, grey on grey takes
// the pair of black on grey.
short pair_of(uint8_t attr)
{
  if (terminal_colours == 16)
    return (short)((attr & 0x7F) + 1);
  const int index = (attr & 7) + 8 * ((attr >> 4) & 7);
  return (short)((index == 63 ? 56 : index) + 1);
}

void set_up_colours()
{
  terminal_colours = 0;
  if (!has_colors() || start_color() != OK)
    return;
  if (COLORS >= 16 && COLOR_PAIRS > 128) {
    terminal_colours = 16;
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    terminal_colours = 8;
  } else {
    return;
  }
  for (int attr = 0; attr < 128; ++attr) {
    if (terminal_colours == 8 && (attr & 8) != 0)
      continue;
    const term_look look = look_of_attribute((uint8_t)attr, terminal_colours);
    init_pair(pair_of((uint8_t)attr), look.fg, look.bg);
  }
}

void set_up_terminal()
{
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(25);
  set_up_colours();
  learn_terminal_keys();
  curs_set(cursor_hidden ? 0 : 1);
  getmaxyx(stdscr, shown_rows, shown_cols);
  last_shown_ms = now_ms();
  state = on_terminal;
}

cchar_t look_of_cell(const host_cell &cell, uint32_t code)
{
  const term_look look = look_of_attribute(cell.attr, terminal_colours);
  attr_t attrs = A_NORMAL;
  if (look.bold)
    attrs |= A_BOLD;
  if (look.reverse)
    attrs |= A_REVERSE;
  if (look.blink)
    attrs |= A_BLINK;
  const short pair = terminal_colours != 0 ? pair_of(cell.attr) : 0;
  const wchar_t text[2] = {(wchar_t)(code == 0 ? ' ' : code), 0};
  cchar_t out = {};
  setcchar(&out, text, attrs, pair, NULL);
  return out;
}

// Draws one row of the buffer, its first cols cells, into curses' screen. A
// wide character whose right half is missing shows as a blank.
void draw_row(int row, int cols)
{
  const host_cell *line = &cells[(size_t)row * screen_cols];
  for (int col = 0; col < cols; ++col) {
    const host_cell &cell = line[col];
    uint32_t code = cp437_to_unicode(cell.ch);
    int span = 1;
    if (cell.form == cell_form_unicode) {
      code = cell.code;
      if (wcwidth((wchar_t)code) == 2) {
        if (col + 1 < cols && line[col + 1].form == cell_form_wide_tail) {
          span = 2;
        } else {
          code = ' ';
        }
      }
    } else if (cell.form == cell_form_wide_tail) {
      code = ' ';
    }
    const cchar_t shown = look_of_cell(cell, code);
    mvwadd_wch(stdscr, row, col, &shown);
    col += span - 1;
  }
}

}  // namespace

void use_utf8_locale()
{
  const char *name = setlocale(LC_CTYPE, "");
  if (name == NULL || strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
    setlocale(LC_CTYPE, "C.UTF-8");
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
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    // A signal the user's shell ignores (nohup) stays ignored.
    if (signal(signal_number, on_signal) == SIG_IGN)
      signal(signal_number, SIG_IGN);
  }
  if (newterm(NULL, stdout, stdin) == NULL) {
    fprintf(stderr, "kelvorit: the terminal can't be driven\n");
    exit(2);
  }
  set_up_terminal();
  atexit(end_at_exit);
  return 1;
}

void screen_present()
{
  if (state != on_terminal)
    return;
  int rows = 0, cols = 0;
  getmaxyx(stdscr, rows, cols);
  if (rows != shown_rows || cols != shown_cols) {
    shown_rows = rows;
    shown_cols = cols;
    werase(stdscr);
    row_changed.assign((size_t)screen_rows, 1);
  }
  const int draw_rows = rows < screen_rows ? rows : screen_rows;
  const int draw_cols = cols < screen_cols ? cols : screen_cols;
  for (int row = 0; row < draw_rows; ++row) {
    if (!row_changed[(size_t)row])
      continue;
    draw_row(row, draw_cols);
    row_changed[(size_t)row] = 0;
  }
  if (!cursor_hidden && cursor_row < rows && cursor_col < cols)
    wmove(stdscr, cursor_row, cursor_col);
  leaveok(stdscr, cursor_hidden ? TRUE : FALSE);
  wnoutrefresh(stdscr);
  doupdate();
  last_shown_ms = now_ms();
}

void screen_resized()
{
  if (state != on_terminal)
    return;
  clearok(curscr, TRUE);
  shown_rows = -1;
  screen_present();
}

void screen_use_memory(int cols, int rows, uint8_t ch, uint8_t attr, int col, int row)
{
  use_utf8_locale();
  set_screen(cols, rows, host_cell{ch, attr, cell_form_cp437, 0, 0});
  cursor_col = col;
  cursor_row = row;
  failure = 0;
  state = in_memory;
}

int screen_use_streams(const char *term, FILE *out, FILE *in)
{
  use_utf8_locale();
  if (newterm(term, out, in) == NULL)
    return 0;
  set_screen(COLS, LINES, blank_cell(0x07));
  failure = 0;
  set_up_terminal();
  return 1;
}

void screen_end()
{
  if (state != on_terminal)
    return;
  screen_present();
  curs_set(1);
  endwin();
  state = ended;
}

uint16_t VioGetMode(vio_mode *mode, vio_handle)
{
  if (state == unopened)
    probe();
  mode->type = 1;
  mode->colours = 4;
  mode->cols = (uint16_t)screen_cols;
  mode->rows = (uint16_t)screen_rows;
  return state == failed ? failure : 0;
}

uint16_t VioGetCurPos(uint16_t *row, uint16_t *col, vio_handle)
{
  if (!ready())
    return failure;
  *row = (uint16_t)cursor_row;
  *col = (uint16_t)cursor_col;
  return 0;
}

uint16_t VioSetCurPos(uint16_t row, uint16_t col, vio_handle)
{
  if (!ready())
    return failure;
  if (row >= screen_rows || col >= screen_cols)
    return vio_error_parameter;
  cursor_row = row;
  cursor_col = col;
  return 0;
}

uint16_t VioSetCurType(const vio_cursor *cursor, vio_handle)
{
  if (!ready())
    return failure;
  cursor_hidden = cursor->attr == vio_cursor_hidden;
  if (screen_take_terminal())
    curs_set(cursor_hidden ? 0 : 1);
  return 0;
}

uint16_t VioReadCellStr(uint8_t *out, uint16_t *length, uint16_t row, uint16_t col, vio_handle)
{
  if (!ready())
    return failure;
  if (row >= screen_rows || col >= screen_cols)
    return vio_error_parameter;
  const size_t total = cells.size();
  size_t index = (size_t)row * screen_cols + col;
  uint16_t read = 0;
  while (read + 2 <= *length && index < total) {
    out[read++] = cells[index].ch;
    out[read++] = cells[index].attr;
    ++index;
  }
  *length = read;
  return 0;
}

uint16_t VioWrtCellStr(const uint8_t *in, uint16_t length, uint16_t row, uint16_t col, vio_handle)
{
  if (!ready())
    return failure;
  if (row >= screen_rows || col >= screen_cols)
    return vio_error_parameter;
  const int end = (int)cells.size();
  int index = row * screen_cols + col;
  for (uint16_t at = 0; at + 1 < length && index < end; at += 2)
    put_cell(index++, host_cell{in[at], in[at + 1], cell_form_cp437, 0, 0});
  screen_take_terminal();
  show_if_due();
  return 0;
}

uint16_t VioWrtCharStrAtt(const char *text, uint16_t length, uint16_t row, uint16_t col,
                          const uint8_t *attr, vio_handle)
{
  if (!ready())
    return failure;
  if (row >= screen_rows || col >= screen_cols)
    return vio_error_parameter;
  const int end = (int)cells.size();
  int index = row * screen_cols + col;
  size_t at = 0;
  while (at < length && index < end) {
    // The character is measured on a copy that ends where the text does.
    char piece[5] = {};
    const size_t left = length - at;
    memcpy(piece, text + at, left < 4 ? left : 4);
    uword cols = 1;
    uword bytes = (unsigned char)piece[0] < 0x80 ? 0 : text_char_size(piece, &cols);
    if (bytes == 0) {
      put_cell(index++, host_cell{(uint8_t)piece[0], *attr, cell_form_cp437, 0, 0});
      ++at;
      continue;
    }
    mbstate_t decoding = {};
    wchar_t code = 0;
    mbrtowc(&code, piece, bytes, &decoding);
    at += bytes;
    if (cols == 2 && index % screen_cols == screen_cols - 1) {
      // A wide character doesn't fit in the last column.
      put_cell(index++, blank_cell(*attr));
      continue;
    }
    put_cell(index++, host_cell{'?', *attr, cell_form_unicode, 0, (uint32_t)code});
    if (cols == 2)
      put_wide_tail(index++, *attr);
  }
  screen_take_terminal();
  show_if_due();
  return 0;
}

uint16_t VioWrtNCell(const uint8_t *cell, uint16_t times, uint16_t row, uint16_t col, vio_handle)
{
  if (!ready())
    return failure;
  if (row >= screen_rows || col >= screen_cols)
    return vio_error_parameter;
  const int end = (int)cells.size();
  int index = row * screen_cols + col;
  for (uint16_t i = 0; i < times && index < end; ++i)
    put_cell(index++, host_cell{cell[0], cell[1], cell_form_cp437, 0, 0});
  screen_take_terminal();
  show_if_due();
  return 0;
}

// Cells keep their Unicode characters as they move; a wide character cut by
// the rectangle's edges becomes a blank.
uint16_t VioScrollUp(uint16_t top, uint16_t left, uint16_t bottom, uint16_t right, uint16_t lines,
                     const uint8_t *cell, vio_handle)
{
  if (!ready())
    return failure;
  if (bottom == vio_to_edge || bottom >= screen_rows)
    bottom = (uint16_t)(screen_rows - 1);
  if (right == vio_to_edge || right >= screen_cols)
    right = (uint16_t)(screen_cols - 1);
  if (top > bottom || left > right)
    return vio_error_parameter;
  const host_cell fill{cell[0], cell[1], cell_form_cp437, 0, 0};
  for (int row = top; row <= bottom; ++row) {
    const int from = row + lines;
    for (int col = left; col <= right; ++col) {
      host_cell &to = cells[(size_t)row * screen_cols + col];
      to = from <= bottom ? cells[(size_t)from * screen_cols + col] : fill;
    }
    row_changed[(size_t)row] = 1;
    mend_wide_halves(row * screen_cols + left, row * screen_cols + right);
  }
  screen_take_terminal();
  show_if_due();
  return 0;
}

host_cell screen_cell(int col, int row)
{
  return cells[(size_t)row * screen_cols + col];
}
