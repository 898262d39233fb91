// The OS/2 video calls on Linux. The screen is a logical video buffer of
// cells; curses shows it on the terminal in the alternate screen, so that
// the user's screen is back afterwards. Showing is lazy: when a key is
// awaited, at the end, and at most every 50 ms while output goes on.
#include <curses.h>
#include <limits.h>
#include <locale.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <wchar.h>

#include <vector>

#include "platform/os2/host/colours.h"
#include "platform/os2/host/cp437.h"
#include "platform/os2/host/key_map.h"
#include "platform/os2/host/screen_host.h"
#include "platform/os2/host/term_probe.h"
#include "platform/os2/host/text_width.h"
#include "platform/os2/stand_in/mouse.h"
#include "platform/os2/viocalls.h"
#include "platform/services.h"

static_assert(cell_marks < CCHARW_MAX, "a cell's character and marks fit one curses cell");

namespace {

enum session_state { unopened, failed, probed, in_memory, on_terminal, ended };

session_state state = unopened;
uint16_t failure = 0;  // what VioGetMode answers once the probe failed
int screen_cols = 0, screen_rows = 0;
std::vector<host_cell> cells;
std::vector<uint8_t> row_changed;
int cursor_row = 0, cursor_col = 0;
bool cursor_hidden = false;

int terminal_colours = 0;                  // 16, 8 or 0: how attributes are shown
int shown_cols = 0, shown_rows = 0;        // the terminal's size when last shown
int terminal_cols = 0, terminal_rows = 0;  // its size as last reported
long long last_shown_ms = 0;
constexpr long long show_interval_ms = 50;
// The largest screen the buffer takes; a larger terminal shows its top left.
// A row of cells stays well within the 16-bit byte counts of the calls.
constexpr int largest_screen = 4096;

// How code page 437 characters reach a terminal whose locale is not UTF-8:
// as the locale's own character where it has one, else as a line-drawing
// character of the terminal (curses puts in ASCII where it has none), else
// as "?".
bool draw_utf8 = true;
wchar_t cp437_wide[256];
chtype cp437_line_drawing[256];

int input_fd = -1;

// Written by the handler of a signal that ends the program: what the
// terminal needs to come back, prepared while the terminal is taken over.
int terminal_fd = -1;
termios shell_modes;
bool have_shell_modes = false;
char reset_sequence[256];
size_t reset_length = 0;
volatile sig_atomic_t terminal_taken = 0;

long long now_ms()
{
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

host_cell cp437_cell(uint8_t ch, uint8_t attr)
{
  host_cell cell = {};
  cell.ch = ch;
  cell.attr = attr;
  cell.form = cell_form_cp437;
  return cell;
}

host_cell blank_cell(uint8_t attr)
{
  return cp437_cell(' ', attr);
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

bool is_wide(const host_cell &cell)
{
  return cell.form == cell_form_unicode && wcwidth((wchar_t)cell.code) == 2;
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
  host_cell tail = blank_cell(attr);
  tail.form = cell_form_wide_tail;
  cells[(size_t)index] = tail;
  mark_changed(index);
}

// A variation selector is left out: it may make a terminal draw its
// character two columns wide where wcwidth gives one.
bool is_variation_selector(uint32_t code)
{
  return (code >= 0xFE00 && code <= 0xFE0F) || (code >= 0xE0100 && code <= 0xE01EF);
}

// A combining mark joins the character before index on its row.
void join_mark(int index, uint32_t code)
{
  if (index % screen_cols == 0 || is_variation_selector(code))
    return;
  int before = index - 1;
  if (cells[(size_t)before].form == cell_form_wide_tail && before % screen_cols != 0)
    --before;
  host_cell &cell = cells[(size_t)before];
  if (cell.marks < cell_marks) {
    cell.mark[cell.marks++] = code;
    mark_changed(before);
  }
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
    if ((cell.form == cell_form_wide_tail && !head_before) || (is_wide(cell) && !tail_follows)) {
      cell = blank_cell(cell.attr);
      mark_changed(index);
    }
  }
}

// The buffer takes a new size, keeping what fits of its cells at the top
// left; new cells are blank.
void resize_screen(int cols, int rows)
{
  cols = screen_size(cols);
  rows = screen_size(rows);
  if (cols == screen_cols && rows == screen_rows)
    return;
  std::vector<host_cell> old = std::move(cells);
  const int old_cols = screen_cols, old_rows = screen_rows;
  cells.assign((size_t)cols * rows, blank_cell(0x07));
  screen_cols = cols;
  screen_rows = rows;
  row_changed.assign((size_t)rows, 1);
  for (int row = 0; row < rows && row < old_rows; ++row) {
    for (int col = 0; col < cols && col < old_cols; ++col)
      cells[(size_t)row * cols + col] = old[(size_t)row * old_cols + col];
    if (cols > 0)
      mend_wide_halves(row * cols + cols - 1, row * cols + cols - 1);
  }
  if (cursor_col >= cols)
    cursor_col = cols > 0 ? cols - 1 : 0;
  if (cursor_row >= rows)
    cursor_row = rows > 0 ? rows - 1 : 0;
}

// The program draws in the characters and the display width of the user's
// locale.
void use_terminal_locale()
{
  setlocale(LC_CTYPE, "");
  draw_utf8 = locale_is_utf8();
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
    return;
  }
  set_screen(cols, rows, blank_cell(0x07));
  terminal_cols = cols;
  terminal_rows = rows;
  if (cols < vio_min_cols || rows < vio_min_rows)
    failure = vio_error_too_small;
  state = failure != 0 ? failed : probed;
}

int ready()
{
  if (state == unopened)
    probe();
  return state != failed;
}

// Only async-signal-safe calls: the prepared sequences, the saved modes, and
// the signal again with its default action, so that the status and any core
// dump are as they would have been.
void on_fatal_signal(int signal_number)
{
  if (terminal_taken) {
    size_t written = 0;
    while (written < reset_length) {
      const ssize_t part = write(terminal_fd, reset_sequence + written, reset_length - written);
      if (part <= 0)
        break;
      written += (size_t)part;
    }
    if (have_shell_modes)
      tcsetattr(terminal_fd, TCSANOW, &shell_modes);
  }
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// Every signal whose default action ends the program, the real-time ones
// included. One that the user's shell ignores (nohup) stays ignored.
void catch_fatal_signals()
{
  static const int numbers[] = {
      SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
      SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
      SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,  SIGSYS,
  };
  // A stack of its own, so that the terminal comes back after the stack
  // overflowed too.
  static char alternate_stack[64 * 1024];
  stack_t stack = {};
  stack.ss_sp = alternate_stack;
  stack.ss_size = sizeof alternate_stack;
  sigaltstack(&stack, nullptr);
  struct sigaction action = {};
  action.sa_handler = on_fatal_signal;
  action.sa_flags = SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  auto catch_one = [&action](int number) {
    struct sigaction old = {};
    if (sigaction(number, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
      sigaction(number, &action, nullptr);
  };
  for (int number : numbers)
    catch_one(number);
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number)
    catch_one(number);
}

void append_capability(const char *name)
{
  const char *value = tigetstr(name);
  if (value == nullptr || value == (const char *)-1)
    return;
  const size_t length = strlen(value);
  if (reset_length + length > sizeof reset_sequence)
    return;
  memcpy(reset_sequence + reset_length, value, length);
  reset_length += length;
}

// CAN first ends any sequence the signal cut off; then normal attributes
// and characters, the cursor shown, the keypad and the screen given back.
void prepare_reset()
{
  reset_length = 0;
  reset_sequence[reset_length++] = '\030';
  for (const char *name : {"sgr0", "rmacs", "cnorm", "rmkx", "rmcup"})
    append_capability(name);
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

// No colours where the terminal has none, or where NO_COLOR asks for none.
void set_up_colours()
{
  terminal_colours = 0;
  const char *no_colour = getenv("NO_COLOR");
  if (no_colour != nullptr && no_colour[0] != 0)
    return;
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

// Whether the terminal's alternate character set has the character that
// the VT100's set names c.
bool has_line_drawing(char c)
{
  const char *pairs = tigetstr("acsc");
  if (pairs == nullptr || pairs == (const char *)-1)
    return false;
  for (size_t k = 0; pairs[k] != 0 && pairs[k + 1] != 0; k += 2) {
    if (pairs[k] == c)
      return true;
  }
  return false;
}

void set_up_line_drawing()
{
  static const struct {
    uint8_t ch;
    chtype line;
  } table[] = {
      {0xB3, ACS_VLINE},    {0xBA, ACS_VLINE},    {0xC4, ACS_HLINE},    {0xCD, ACS_HLINE},
      {0xC3, ACS_LTEE},     {0xC6, ACS_LTEE},     {0xC7, ACS_LTEE},     {0xCC, ACS_LTEE},
      {0xB4, ACS_RTEE},     {0xB5, ACS_RTEE},     {0xB6, ACS_RTEE},     {0xB9, ACS_RTEE},
      {0xC1, ACS_BTEE},     {0xCF, ACS_BTEE},     {0xD0, ACS_BTEE},     {0xCA, ACS_BTEE},
      {0xC2, ACS_TTEE},     {0xD1, ACS_TTEE},     {0xD2, ACS_TTEE},     {0xCB, ACS_TTEE},
      {0xC0, ACS_LLCORNER}, {0xC8, ACS_LLCORNER}, {0xD3, ACS_LLCORNER}, {0xD4, ACS_LLCORNER},
      {0xD9, ACS_LRCORNER}, {0xBC, ACS_LRCORNER}, {0xBD, ACS_LRCORNER}, {0xBE, ACS_LRCORNER},
      {0xDA, ACS_ULCORNER}, {0xC9, ACS_ULCORNER}, {0xD5, ACS_ULCORNER}, {0xD6, ACS_ULCORNER},
      {0xBF, ACS_URCORNER}, {0xBB, ACS_URCORNER}, {0xB7, ACS_URCORNER}, {0xB8, ACS_URCORNER},
      {0xC5, ACS_PLUS},     {0xCE, ACS_PLUS},     {0xD7, ACS_PLUS},     {0xD8, ACS_PLUS},
      {0xDB, ACS_BLOCK},    {0xDC, ACS_S9},       {0xDF, ACS_S1},       {0xDD, ACS_CKBOARD},
      {0xDE, ACS_CKBOARD},  {0xB0, ACS_CKBOARD},  {0xB1, ACS_CKBOARD},  {0xB2, ACS_CKBOARD},
      {0xFE, ACS_BULLET},   {0xF9, ACS_BULLET},   {0xFA, ACS_BULLET},   {0xF8, ACS_DEGREE},
      {0xF1, ACS_PLMINUS},  {0xF2, ACS_GEQUAL},   {0xF3, ACS_LEQUAL},   {0xE3, ACS_PI},
      {0x9C, ACS_STERLING}, {0xAF, ACS_RARROW},   {0xAE, ACS_LARROW},   {0x1A, ACS_RARROW},
      {0x1B, ACS_LARROW},   {0x18, ACS_UARROW},   {0x19, ACS_DARROW},   {0x04, ACS_DIAMOND},
  };
  for (int ch = 0; ch < 256; ++ch) {
    const uint32_t code = cp437_to_unicode((uint8_t)ch);
    char bytes[MB_LEN_MAX];
    mbstate_t encoding = {};
    cp437_wide[ch] = code < 0x80 || wcrtomb(bytes, (wchar_t)code, &encoding) != (size_t)-1
                         ? (wchar_t)code
                         : L'?';
    cp437_line_drawing[ch] = 0;
  }
  for (const auto &entry : table) {
    if (cp437_wide[entry.ch] == L'?')
      cp437_line_drawing[entry.ch] = entry.line;
  }
  // Many terminals have a checkerboard but no solid block; the bars are
  // better drawn with that than with curses' "#".
  if (cp437_line_drawing[0xDB] == ACS_BLOCK && !has_line_drawing('0'))
    cp437_line_drawing[0xDB] = ACS_CKBOARD;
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
  set_up_colours();
  set_up_line_drawing();
  learn_terminal_keys();
  start_mouse();
  flow_control_off();
  curs_set(cursor_hidden ? 0 : 1);
  getmaxyx(stdscr, shown_rows, shown_cols);
  last_shown_ms = now_ms();
  state = on_terminal;
}

attr_t renditions_of(const term_look &look)
{
  attr_t attrs = A_NORMAL;
  if (look.bold)
    attrs |= A_BOLD;
  if (look.reverse)
    attrs |= A_REVERSE;
  if (look.blink)
    attrs |= A_BLINK;
  return attrs;
}

// Draws one row of the buffer, its first cols cells, into curses' screen. A
// wide character whose right half is missing shows as a blank.
void draw_row(int row, int cols)
{
  const host_cell *line = &cells[(size_t)row * screen_cols];
  for (int col = 0; col < cols; ++col) {
    const host_cell &cell = line[col];
    const term_look look = look_of_attribute(cell.attr, terminal_colours);
    const attr_t attrs = renditions_of(look);
    const short pair = terminal_colours != 0 ? pair_of(cell.attr) : 0;
    if (cell.form == cell_form_cp437 && !draw_utf8 && cp437_line_drawing[cell.ch] != 0) {
      mvwaddch(stdscr, row, col, cp437_line_drawing[cell.ch] | attrs | COLOR_PAIR(pair));
      continue;
    }
    wchar_t text[cell_marks + 2] = {};
    int span = 1;
    if (cell.form == cell_form_unicode) {
      text[0] = (wchar_t)cell.code;
      if (is_wide(cell)) {
        if (col + 1 < cols && line[col + 1].form == cell_form_wide_tail)
          span = 2;
        else
          text[0] = L' ';
      }
    } else if (cell.form == cell_form_wide_tail) {
      text[0] = L' ';
    } else {
      text[0] = draw_utf8 ? (wchar_t)cp437_to_unicode(cell.ch) : cp437_wide[cell.ch];
    }
    if (text[0] == 0)
      text[0] = L' ';
    for (int k = 0; k < cell.marks && text[0] != L' '; ++k)
      text[k + 1] = (wchar_t)cell.mark[k];
    cchar_t shown = {};
    setcchar(&shown, text, attrs, pair, NULL);
    mvwadd_wch(stdscr, row, col, &shown);
    col += span - 1;
  }
}

}  // namespace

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
  have_shell_modes = tcgetattr(terminal_fd, &shell_modes) == 0;
  catch_fatal_signals();
  if (newterm(NULL, stdout, stdin) == NULL) {
    fprintf(stderr, "kelvorit: the terminal can't be driven\n");
    exit(2);
  }
  set_up_terminal();
  prepare_reset();
  terminal_taken = 1;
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
  draw_utf8 = true;
  set_screen(cols, rows, cp437_cell(ch, attr));
  cursor_col = col;
  cursor_row = row;
  failure = 0;
  state = in_memory;
}

int screen_use_streams(const char *term, FILE *out, FILE *in, const char *locale)
{
  setlocale(LC_CTYPE, locale);
  draw_utf8 = locale_is_utf8();
  if (newterm(term, out, in) == NULL)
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
  terminal_taken = 0;
  state = ended;
}

// The buffer takes the terminal's size when the mode is asked for, so that
// the program sees a new size only once it asks again.
uint16_t VioGetMode(vio_mode *mode, vio_handle)
{
  if (state == unopened)
    probe();
  if (state == on_terminal)
    resize_screen(terminal_cols, terminal_rows);
  mode->type = 1;
  mode->colours = 4;
  mode->cols = (uint16_t)screen_cols;
  mode->rows = (uint16_t)screen_rows;
  if (state == failed)
    return failure;
  if (state == on_terminal && (screen_cols < vio_min_cols || screen_rows < vio_min_rows))
    return vio_error_too_small;
  return 0;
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
    put_cell(index++, cp437_cell(in[at], in[at + 1]));
  screen_take_terminal();
  screen_present_if_due();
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
  // Whether the character before was a byte shown as code page 437 (or there
  // was none): a mark of no width doesn't join those, as the console has it.
  bool after_graphic = true;
  while (at < length && index < end) {
    // The character is measured on a copy that ends where the text does.
    char piece[5] = {};
    const size_t left = length - at;
    memcpy(piece, text + at, left < 4 ? left : 4);
    uword cols = 1;
    uword bytes = (unsigned char)piece[0] < 0x80 ? 0 : text_char_size(piece, &cols);
    if (bytes != 0 && cols == 0 && after_graphic)
      bytes = 0;
    after_graphic = bytes == 0 && (unsigned char)piece[0] >= 0x80;
    if (bytes == 0) {
      put_cell(index++, cp437_cell((uint8_t)piece[0], *attr));
      ++at;
      continue;
    }
    uint32_t code = 0;
    decode_utf8(piece, &code);
    at += bytes;
    if (cols == 0) {
      join_mark(index, code);
      continue;
    }
    if (cols == 2 && index % screen_cols == screen_cols - 1) {
      // A wide character doesn't fit in the last column.
      put_cell(index++, blank_cell(*attr));
      continue;
    }
    host_cell cell = cp437_cell('?', *attr);
    cell.form = cell_form_unicode;
    cell.code = code;
    put_cell(index++, cell);
    if (cols == 2)
      put_wide_tail(index++, *attr);
  }
  screen_take_terminal();
  screen_present_if_due();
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
    put_cell(index++, cp437_cell(cell[0], cell[1]));
  screen_take_terminal();
  screen_present_if_due();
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
  const host_cell fill = cp437_cell(cell[0], cell[1]);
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
  screen_present_if_due();
  return 0;
}

host_cell screen_cell(int col, int row)
{
  return cells[(size_t)row * screen_cols + col];
}
