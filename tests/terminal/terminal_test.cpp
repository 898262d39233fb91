// The stand-in on a terminal: curses reads keys from a pipe and writes the
// screen to a file, as a terminal of type xterm-256color (or xterm) would
// receive it.
#include <curses.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/console.h"
#include "platform/os2/doscalls.h"
#include "platform/os2/terminal/colours.h"
#include "platform/os2/terminal/screen_session.h"
#include "platform/os2/terminal/terminal_codes.h"
#include "platform/os2/viocalls.h"
#include "platform/services.h"

os2_rc DosBeep(os2_ulong, os2_ulong)
{
  return os2_ok;
}

namespace {

class Terminal : public ::testing::Test {
protected:
  FILE *out = nullptr;
  FILE *in = nullptr;
  int keys_fd = -1;

  void open_terminal(const char *term, const char *locale = "C.UTF-8")
  {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    in = fdopen(fds[0], "r");
    keys_fd = fds[1];
    out = tmpfile();
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(screen_use_streams(term, out, in, locale), 1);
    ASSERT_EQ(con_open(), 1);
  }

  void TearDown() override
  {
    screen_end();
    if (keys_fd >= 0)
      close(keys_fd);
    if (in)
      fclose(in);
    if (out)
      fclose(out);
  }

  void type(const std::string &bytes)
  {
    ASSERT_EQ(write(keys_fd, bytes.data(), bytes.size()), (ssize_t)bytes.size());
  }

  // What has been written to the terminal so far.
  std::string sent()
  {
    fflush(out);
    std::string text;
    rewind(out);
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, out)) > 0)
      text.append(chunk, n);
    fseek(out, 0, SEEK_END);
    return text;
  }

  // What curses holds for the cell at col, row (0-based): its character,
  // the colours of its pair and its renditions.
  struct held_cell {
    wchar_t ch;
    short fg, bg;
    attr_t attrs;
  };
  static held_cell held(int col, int row)
  {
    cchar_t cell;
    EXPECT_EQ(mvwin_wch(stdscr, row, col, &cell), OK);
    wchar_t text[CCHARW_MAX + 1] = {};
    attr_t attrs = 0;
    short pair = 0;
    getcchar(&cell, text, &attrs, &pair, nullptr);
    short fg = -1, bg = -1;
    pair_content(pair, &fg, &bg);
    return {text[0], fg, bg, attrs};
  }

  static std::string capability(const char *name)
  {
    const char *value = tigetstr(name);
    if (value == nullptr || value == (const char *)-1)
      return "";
    return value;
  }
};

TEST_F(Terminal, TheTerminalsKeySequencesArriveAsPcKeyCodes)
{
  open_terminal("xterm-256color");
  struct {
    const char *capability;
    uword code;
  } cases[] = {
      {"khome", key_home}, {"kcuu1", key_up},    {"kpp", key_pgup}, {"kend", key_end},
      {"kcud1", key_down}, {"knp", key_pgdn},    {"ka1", key_home}, {"ka3", key_pgup},
      {"kc1", key_end},    {"kc3", key_pgdn},    {"kf1", key_f1},   {"kent", key_enter},
      {"kpADD", key_plus}, {"kpSUB", key_minus},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.capability);
    const std::string sequence = capability(c.capability);
    ASSERT_FALSE(sequence.empty());
    type(sequence);
    EXPECT_EQ(read_key(), c.code);
  }
  type("\r+-7");
  EXPECT_EQ(read_key(), key_enter);
  EXPECT_EQ(read_key(), key_plus);
  EXPECT_EQ(read_key(), key_minus);
  EXPECT_EQ(read_key(), '7');
}

TEST_F(Terminal, EscAloneIsEscAfterAShortDelay)
{
  open_terminal("xterm-256color");
  EXPECT_LE(get_escdelay(), 25);
  type("\x1b");
  EXPECT_EQ(read_key(), key_esc);
  type("\x1b\x1b");
  EXPECT_EQ(read_key(), key_esc);
  EXPECT_EQ(read_key(), key_esc);
  type("\x1b" + capability("kcud1"));
  EXPECT_EQ(read_key(), key_esc);
  EXPECT_EQ(read_key(), key_down);
}

TEST_F(Terminal, SequencesOfKeysTheProgramDoesNotKnowAreNoEsc)
{
  // Ctrl+Up, an unknown function key, Alt+q, an unknown SS3 key, Alt with
  // Backspace as DEL and as BS (one of them Backspace's own key code), Alt
  // with bytes above 127, each followed by a key; on terminals whose
  // Backspace sends DEL and BS.
  for (const char *term : {"xterm-256color", "vt220"}) {
    SCOPED_TRACE(term);
    open_terminal(term);
    const char *unknown[] = {"\x1b[1;5A", "\x1b[99~", "\x1bq",    "\x1bOz",  "\x1b\x7f",
                             "\x1b\x08",  "\x1b\xff", "\x1b\x80", "\x1b\xe9"};
    for (const char *sequence : unknown) {
      SCOPED_TRACE(testing::Message() << std::hex << (unsigned)(unsigned char)sequence[1]);
      type(std::string(sequence) + "x");
      EXPECT_EQ(read_key(), 'x');
    }
    type("\x7f\x08");
    EXPECT_EQ(read_key(), 8u) << "Backspace alone is still Backspace";
    EXPECT_EQ(read_key(), 8u);
    TearDown();
    out = in = nullptr;
    keys_fd = -1;
  }
}

TEST_F(Terminal, CursorKeysOfOtherTerminalsArriveToo)
{
  open_terminal("xterm-256color");
  struct {
    const char *sequence;
    uword code;
  } cases[] = {
      {"\x1b[1~", key_home}, {"\x1b[4~", key_end},  {"\x1b[7~", key_home}, {"\x1b[8~", key_end},
      {"\x1b[H", key_home},  {"\x1b[F", key_end},   {"\x1b[A", key_up},    {"\x1b[B", key_down},
      {"\x1b[5~", key_pgup}, {"\x1b[6~", key_pgdn}, {"\x1b[11~", key_f1},  {"\x1bOP", key_f1},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.sequence + 1);
    type(c.sequence);
    EXPECT_EQ(read_key(), c.code);
  }
}

TEST_F(Terminal, AByteThatStartsNoCharacterIsNoKeyAndTheKeyAfterItActs)
{
  open_terminal("xterm-256color");
  // Continuation bytes, lead bytes cut off by what follows (0xE1 is what an
  // xterm with 8-bit meta sends for Alt-a), bytes that never begin one.
  const char *stray[] = {"\x80", "\xBF", "\xC3", "\xE1",     "\xF0",
                         "\xFF", "\xC0", "\xF5", "\xE1\x80", "\xF0\x9F\x98"};
  for (const char *bytes : stray) {
    SCOPED_TRACE(testing::Message() << std::hex << (unsigned)(unsigned char)bytes[0]);
    type(std::string(bytes) + "\x1b");
    EXPECT_EQ(read_key(), key_esc);
    type(std::string(bytes) + "x");
    EXPECT_EQ(read_key(), 'x');
    type(std::string(bytes) + capability("kcud1"));
    EXPECT_EQ(read_key(), key_down);
  }
  type("\xC3\xA9\xE2\x94\x82");
  EXPECT_EQ(read_key(), 0x82u) << "a whole character still arrives, as code page 437";
  EXPECT_EQ(read_key(), 0xB3u);
}

TEST_F(Terminal, AltWithACharacterThatIsNotAsciiIsNoKey)
{
  open_terminal("xterm-256color");
  type("\x1b\xC3\xA9x");
  EXPECT_EQ(read_key(), 'x');
}

TEST_F(Terminal, PeekingSeesEscAndAResizeWithoutWaitingForAKey)
{
  open_terminal("xterm-256color");
  auto peek_for = [](int ms) {
    for (int k = 0; k < ms; k++) {
      if (const uword key = peek_key())
        return key;
      usleep(1000);
    }
    return (uword)0;
  };
  EXPECT_EQ(peek_for(50), 0u);
  type("x\x1b");
  EXPECT_EQ(peek_for(1000), key_esc);
  EXPECT_EQ(read_key(), 'x') << "the key before Esc stays for read_key";
  ungetch(KEY_RESIZE);
  EXPECT_EQ(peek_for(1000), key_resize);
}

TEST_F(Terminal, AResizeArrivesAsAKeyAndTheConsoleTakesTheNewSizeWhenItAsks)
{
  open_terminal("xterm-256color");
  screen_info before{};
  con_get_info(&before);
  struct {
    int cols, rows;
    uint16_t rc;
  } sizes[] = {
      {before.width + 20, before.height + 6, 0}, {50, 5, vio_error_too_small}, {300, 270, 0}};
  for (auto &size : sizes) {
    SCOPED_TRACE(testing::Message() << size.cols << " x " << size.rows);
    resize_term(size.rows, size.cols);
    ungetch(KEY_RESIZE);
    EXPECT_EQ(read_key(), key_resize);
    screen_info info{};
    con_get_info(&info);
    EXPECT_EQ(info.width, before.width) << "until the console asks again";
    con_update_size();
    con_get_info(&info);
    EXPECT_EQ(info.width, size.cols);
    EXPECT_EQ(info.height, size.rows);
    vio_mode mode{};
    mode.size = sizeof mode;
    EXPECT_EQ(VioGetMode(&mode, 0), size.rc);
    con_goto((sword)size.cols, (sword)size.rows);
    con_putc('Z');
    EXPECT_EQ(screen_cell(size.cols - 1, size.rows - 1).ch, 'Z');
    con_update_size();
    before = info;
  }
}

TEST_F(Terminal, WithoutAUtf8LocaleTheTerminalsLineDrawingIsUsed)
{
  open_terminal("xterm-256color", "C");
  con_puts("\xC3\xC4\xB3\xC0\xDB a?");
  screen_present();
  const std::string text = sent();
  EXPECT_NE(text.find(capability("smacs")), std::string::npos);
  EXPECT_NE(text.find("tqxm"), std::string::npos);
  EXPECT_NE(text.find("a?"), std::string::npos);
  for (unsigned char c : text)
    EXPECT_LT(c, 0x80) << "only ASCII reaches a terminal of the C locale";
  setlocale(LC_CTYPE, "C.UTF-8");
}

// xterm's entry has a repeat sequence (ESC [ n b), which urxvt and other
// emulators claiming xterm's entry ignore: a run goes out as characters.
// curses uses it only outside a UTF-8 locale.
TEST_F(Terminal, RunsOfACharacterAreSentAsCharacters)
{
  const char *terminfo = getenv("TERMINFO");
  const std::string before = terminfo ? terminfo : "(none)";
  open_terminal("xterm-256color", "C");
  con_goto(1, 3);
  con_puts(std::string(70, '-').c_str());
  con_goto(1, 4);
  con_puts((std::string(60, 'y') + "x").c_str());
  screen_present();
  const std::string text = sent();
  EXPECT_NE(text.find(std::string(70, '-')), std::string::npos);
  EXPECT_NE(text.find(std::string(60, 'y') + "x"), std::string::npos);
  for (size_t at = text.find("\x1b["); at != std::string::npos; at = text.find("\x1b[", at + 1)) {
    size_t end = at + 2;
    while (end < text.size() && isdigit((unsigned char)text[end]))
      ++end;
    EXPECT_FALSE(end > at + 2 && end < text.size() && text[end] == 'b')
        << text.substr(at + 1, end - at);
  }
  terminfo = getenv("TERMINFO");
  EXPECT_EQ(terminfo ? terminfo : "(none)", before) << "TERMINFO is as it was";
  setlocale(LC_CTYPE, "C.UTF-8");
}

TEST_F(Terminal, WithNoColorOnlyTheSelectionIsShownReversed)
{
  setenv("NO_COLOR", "1", 1);
  open_terminal("xterm-256color");
  unsetenv("NO_COLOR");
  con_set_bg(1);
  con_set_fg(15);
  con_puts("plain");
  con_set_bg(4);
  con_set_fg(14);
  con_puts("chosen");
  screen_present();
  const std::string text = sent();
  // Reverse video (SGR 7) begins right before the selection, and not before.
  const size_t chosen = text.find("7mchosen");
  ASSERT_NE(chosen, std::string::npos);
  EXPECT_EQ(text.find("7m"), chosen);
  EXPECT_LT(text.find("plain"), chosen);
  for (const char *colour : {"\x1b[44m", "\x1b[41m", "\x1b[93m", "\x1b[97m", "\x1b[1m"})
    EXPECT_EQ(text.find(colour), std::string::npos) << colour + 1;
}

// A box over the list as the program draws it: rows of the list (white on
// blue) from column 1 to 20, the box from column 5 to 12 on rows 3 to 6
// (0-based 2 to 5), its top edge lower half blocks on grey, its bottom edge
// lower half blocks, its shadow a dark grey block beside it. With colours
// its sides are blanks on cyan; without, lines and corners stand there, and
// nothing changes on the list beside it, nor on the selection.
void draw_box_over_list()
{
  for (sword row = 2; row <= 7; ++row) {
    con_set_bg(1);
    con_set_fg(15);
    con_goto(1, row);
    con_puts("....................");
  }
  con_set_bg(4);
  con_set_fg(14);
  con_goto(1, 7);
  con_puts(" C:  ");
  con_goto(5, 3);
  con_set_fg(3);
  con_set_bg(7);
  con_puts("\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC");
  for (sword row = 4; row <= 5; ++row) {
    con_goto(5, row);
    con_set_bg(3);
    con_set_fg(8);
    con_puts("        \xDB");
  }
  con_goto(5, 6);
  con_set_fg(7);
  con_puts("\xDC");
  con_set_fg(8);
  con_puts("\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDB");
  screen_present();
}

TEST_F(Terminal, WithoutColoursABoxOverTheListHasItsSidesAndCorners)
{
  setenv("NO_COLOR", "1", 1);
  open_terminal("xterm-256color");
  unsetenv("NO_COLOR");
  draw_box_over_list();
  const struct {
    int col, row;
    wchar_t ch;
  } cells[] = {
      {4, 2, L'\u250C'}, {5, 2, L'\u2500'},  {11, 2, L'\u2510'}, {4, 3, L'\u2502'},
      {5, 3, L' '},      {11, 3, L'\u2502'}, {12, 3, L' '},      {13, 3, L'.'},
      {4, 5, L'\u2514'}, {11, 5, L'\u2518'}, {3, 3, L'.'},       {0, 6, L' '},
      {5, 6, L'.'},      {0, 1, L'.'},
  };
  for (const auto &c : cells)
    EXPECT_EQ(held(c.col, c.row).ch, c.ch) << c.col << ", " << c.row;
}

TEST_F(Terminal, WithColoursABoxsSidesAreItsBackground)
{
  open_terminal("xterm-256color");
  draw_box_over_list();
  for (int row = 3; row <= 4; ++row) {
    EXPECT_EQ(held(4, row).ch, L' ');
    EXPECT_EQ(held(4, row).bg, COLOR_CYAN);
    EXPECT_EQ(held(11, row).ch, L' ');
  }
}

TEST_F(Terminal, AKeyboardThatIsGoneEndsTheRunWithStatusTwo)
{
  open_terminal("xterm-256color");
  type("x");
  close(keys_fd);
  keys_fd = -1;
  EXPECT_EQ(read_key(), 'x');
  EXPECT_EXIT(read_key(), testing::ExitedWithCode(2), "terminal has gone");
}

TEST_F(Terminal, SixteenColourTerminalsGetEveryColour)
{
  open_terminal("xterm-256color");
  con_set_bg(1);
  con_set_fg(14);
  con_puts("Hi");
  con_set_bg(3);
  con_set_fg(0);
  con_puts("Lo");
  screen_present();
  const std::string text = sent();
  EXPECT_NE(text.find("\x1b[93m"), std::string::npos);  // bright yellow
  EXPECT_NE(text.find("\x1b[44m"), std::string::npos);  // blue
  EXPECT_NE(text.find("\x1b[30m"), std::string::npos);  // black
  EXPECT_NE(text.find("\x1b[46m"), std::string::npos);  // cyan
}

TEST_F(Terminal, EightColourTerminalsShowBrightForegroundsBold)
{
  open_terminal("xterm");
  con_set_bg(1);
  con_set_fg(15);
  con_puts("Hi");
  screen_present();
  const std::string text = sent();
  const bool bold =
      text.find("\x1b[1m") != std::string::npos || text.find("\x1b[0;1m") != std::string::npos;
  EXPECT_TRUE(bold);
  EXPECT_NE(text.find("\x1b[37m"), std::string::npos);  // white, made bright by bold
  EXPECT_EQ(text.find("\x1b[97m"), std::string::npos);
}

TEST_F(Terminal, GraphicsAndUtf8NamesReachTheTerminalAsUnicode)
{
  open_terminal("xterm-256color");
  con_puts("\xC3\xC4"
           "caf\xC3\xA9 \xE6\x97\xA5\xDC");
  screen_present();
  const std::string text = sent();
  EXPECT_NE(text.find("\xE2\x94\x9C\xE2\x94\x80"
                      "caf\xC3\xA9 \xE6\x97\xA5\xE2\x96\x84"),
            std::string::npos);
}

// Every attribute, in the columns of its foreground and the rows of its
// background, reaches curses in the pair of its colours, bright foregrounds
// bold; text in the colour of its background, which can't be seen, is a
// blank (grey on grey has no pair of its own).
TEST_F(Terminal, EightColourTerminalsShowEveryAttributeInItsPair)
{
  open_terminal("xterm");
  for (int attr = 0; attr < 128; ++attr) {
    con_goto((sword)(attr % 16 + 1), (sword)(attr / 16 + 1));
    con_set_bg((uword)(attr >> 4));
    con_set_fg((uword)(attr & 15));
    con_putc('A');
  }
  screen_present();
  for (int attr = 0; attr < 128; ++attr) {
    SCOPED_TRACE(testing::Message() << std::hex << attr);
    const term_look look = look_of_attribute((uint8_t)attr, 8);
    const held_cell cell = held(attr % 16, attr / 16);
    EXPECT_EQ(cell.bg, look.bg);
    EXPECT_EQ(cell.fg, attr == 0x77 || attr == 0x7F ? (short)COLOR_BLACK : look.fg);
    EXPECT_EQ((cell.attrs & A_BOLD) != 0, look.bold != 0);
    EXPECT_EQ(cell.ch, (attr & 15) == attr >> 4 ? L' ' : L'A');
  }
  EXPECT_EQ(sent().find("\x1b[37m\x1b[47mA"), std::string::npos) << "no text grey on grey";
}

// The list box's shadow (0xDB in 0x18), a bar (0xDB in 0x1C), the title
// bar's shadow (0xDC in 0x78) and a bar's half-cell end (0xDD in 0x1C).
TEST_F(Terminal, BlocksGoOutAsBlanksOnTheirColour)
{
  struct {
    const char *term, *locale;
    uint8_t ch, attr;
    wchar_t shown;
    short bg;
  } cases[] = {
      {"xterm-256color", "C.UTF-8", 0xDB, 0x18, L' ', COLOR_BLACK + 8},
      {"xterm-256color", "C.UTF-8", 0xDB, 0x1C, L' ', COLOR_RED + 8},
      {"xterm-256color", "C.UTF-8", 0xDC, 0x78, L'\u2584', COLOR_WHITE},
      {"xterm-256color", "C", 0xDC, 0x78, L' ', COLOR_BLACK + 8},
      {"xterm-256color", "C", 0xDD, 0x1C, L' ', COLOR_RED + 8},
      {"xterm", "C.UTF-8", 0xDB, 0x14, L' ', COLOR_RED},
      {"xterm", "C.UTF-8", 0xDB, 0x18, L'\u2588', COLOR_BLUE},
      {"xterm", "C", 0xDB, 0x18, L' ', COLOR_BLACK},
      {"xterm", "C", 0xDC, 0x78, L' ', COLOR_BLACK},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.term << " " << c.locale << " " << std::hex << int(c.ch)
                                    << " in " << int(c.attr));
    open_terminal(c.term, c.locale);
    con_goto(1, 1);
    con_set_bg((uword)(c.attr >> 4));
    con_set_fg((uword)(c.attr & 15));
    con_putc(c.ch);
    screen_present();
    const held_cell cell = held(0, 0);
    EXPECT_EQ(cell.ch, c.shown);
    EXPECT_EQ(cell.bg, c.bg);
    EXPECT_EQ(cell.attrs & A_ALTCHARSET, 0u) << "no line drawing";
    TearDown();
    keys_fd = -1;
    in = out = nullptr;
  }
  setlocale(LC_CTYPE, "C.UTF-8");
}

TEST_F(Terminal, WhatWasWrittenIsShownWhenAKeyIsAwaited)
{
  open_terminal("xterm-256color");
  con_puts("marker");
  type("x");
  EXPECT_EQ(read_key(), 'x');
  EXPECT_NE(sent().find("marker"), std::string::npos);
}

TEST_F(Terminal, AResizedTerminalShowsTheScreenClippedAndStaysWhole)
{
  open_terminal("xterm-256color");
  screen_info info{};
  con_get_info(&info);
  con_goto(1, 1);
  con_puts("top left");
  con_goto(info.width, info.height);
  con_putc('Z');
  resize_term(10, 40);
  screen_resized();
  cchar_t cell;
  ASSERT_EQ(mvwin_wch(stdscr, 0, 0, &cell), OK);
  wchar_t text[CCHARW_MAX + 1];
  attr_t attrs;
  short pair;
  getcchar(&cell, text, &attrs, &pair, nullptr);
  EXPECT_EQ(text[0], L't');
  resize_term(info.height + 5, info.width + 10);
  screen_resized();
  ASSERT_EQ(mvwin_wch(stdscr, info.height - 1, info.width - 1, &cell), OK);
  getcchar(&cell, text, &attrs, &pair, nullptr);
  EXPECT_EQ(text[0], L'Z');
  screen_info after{};
  con_get_info(&after);
  EXPECT_EQ(after.width, info.width);
  EXPECT_EQ(after.height, info.height);
}

}  // namespace
