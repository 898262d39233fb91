// Colours and characters on the terminal: each attribute gets the colour
// pair of its look, a block character is shown as block_look says, and any
// other code page 437 character goes out as Unicode, as the locale's own
// character, or as a line-drawing character of the terminal.
#include "platform/os2/terminal/terminal_look.h"

#include <curses.h>
#include <limits.h>
#include <stdlib.h>
#include <wchar.h>

#include "platform/os2/terminal/block_look.h"
#include "platform/os2/terminal/box_sides.h"
#include "platform/os2/terminal/colours.h"
#include "platform/os2/terminal/cp437.h"
#include "platform/os2/terminal/screen_cells.h"

static_assert(cell_marks < CCHARW_MAX, "a cell's character and marks fit one curses cell");

namespace {

int terminal_colours = 0;  // 16, 8 or 0: how attributes are shown
bool solid_block = false;  // the line-drawing set has a solid block

// How code page 437 characters reach a terminal whose locale is not UTF-8:
// as the locale's own character where it has one, else as a line-drawing
// character of the terminal (curses puts in ASCII where it has none), else
// as "?".
bool draw_utf8 = true;
wchar_t cp437_wide[256];
chtype cp437_line_drawing[256];

// No colours where the terminal has none, or where NO_COLOR asks for none.
void set_up_colours()
{
  terminal_colours = 0;
  const char *no_colour = getenv("NO_COLOR");
  if (no_colour != nullptr && no_colour[0] != 0)
    return;
  if (!has_colors() || start_color() != OK)
    return;
  if (COLORS >= 16 && COLOR_PAIRS > colour_pair_count(16)) {
    terminal_colours = 16;
  } else if (COLORS >= 8 && COLOR_PAIRS > colour_pair_count(8)) {
    terminal_colours = 8;
  } else {
    return;
  }
  for (short pair = 1; pair <= colour_pair_count(terminal_colours); ++pair) {
    short fg, bg;
    colours_of_pair(pair, terminal_colours, &fg, &bg);
    init_pair(pair, fg, bg);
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
      {0xB0, ACS_CKBOARD},  {0xB1, ACS_CKBOARD},  {0xB2, ACS_CKBOARD},  {0xFE, ACS_BULLET},
      {0xF9, ACS_BULLET},   {0xFA, ACS_BULLET},   {0xF8, ACS_DEGREE},   {0xF1, ACS_PLMINUS},
      {0xF2, ACS_GEQUAL},   {0xF3, ACS_LEQUAL},   {0xE3, ACS_PI},       {0x9C, ACS_STERLING},
      {0xAF, ACS_RARROW},   {0xAE, ACS_LARROW},   {0x1A, ACS_RARROW},   {0x1B, ACS_LARROW},
      {0x18, ACS_UARROW},   {0x19, ACS_DARROW},   {0x04, ACS_DIAMOND},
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
  solid_block = has_line_drawing('0');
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

short pair_of(const term_look &look)
{
  return terminal_colours != 0 ? pair_of_colours(look.fg, look.bg, terminal_colours) : 0;
}

void draw_character(int row, int col, wchar_t ch, const term_look &look)
{
  const wchar_t text[2] = {ch, 0};
  cchar_t shown = {};
  setcchar(&shown, text, renditions_of(look), pair_of(look), NULL);
  mvwadd_wch(stdscr, row, col, &shown);
}

void draw_line_drawing(int row, int col, chtype ch, const term_look &look)
{
  mvwaddch(stdscr, row, col, ch | renditions_of(look) | COLOR_PAIR(pair_of(look)));
}

// A graphic character: Unicode's in a UTF-8 locale, else the terminal's
// line-drawing one.
void draw_graphic(int row, int col, wchar_t unicode, chtype line, const term_look &look)
{
  if (draw_utf8)
    draw_character(row, col, unicode, look);
  else
    draw_line_drawing(row, col, line, look);
}

// A block character as block_look says; false where it is shown as the
// character it is.
bool draw_block(int row, int col, const host_cell &cell)
{
  const block_terminal terminal = {terminal_colours, draw_utf8, solid_block};
  const block_shown shown = look_of_block(cell.ch, cell.attr, terminal);
  switch (shown.glyph) {
  case block_glyph_own:
    return false;
  case block_glyph_blank:
    draw_character(row, col, L' ', shown.look);
    break;
  case block_glyph_block:
    draw_graphic(row, col, L'\u2588', ACS_BLOCK, shown.look);
    break;
  case block_glyph_hline:
    draw_graphic(row, col, L'\u2500', ACS_HLINE, shown.look);
    break;
  case block_glyph_vline:
    draw_graphic(row, col, L'\u2502', ACS_VLINE, shown.look);
    break;
  }
  return true;
}

// A side or corner of a box, on a terminal without colours.
bool draw_box_line(int row, int col, const term_look &look)
{
  switch (box_line_at(col, row)) {
  case box_line_none:
    return false;
  case box_line_side:
    draw_graphic(row, col, L'\u2502', ACS_VLINE, look);
    break;
  case box_line_top_left:
    draw_graphic(row, col, L'\u250C', ACS_ULCORNER, look);
    break;
  case box_line_top_right:
    draw_graphic(row, col, L'\u2510', ACS_URCORNER, look);
    break;
  case box_line_bottom_left:
    draw_graphic(row, col, L'\u2514', ACS_LLCORNER, look);
    break;
  case box_line_bottom_right:
    draw_graphic(row, col, L'\u2518', ACS_LRCORNER, look);
    break;
  }
  return true;
}

// Text in the colour of its background can't be seen; on 8 colours such a
// cell has no pair of its own and is sent as a blank.
bool unseen(const term_look &look)
{
  return terminal_colours == 8 && look.fg == look.bg && !look.bold;
}

}  // namespace

// A wide character whose right half is missing shows as a blank.
void draw_row(int row, int cols)
{
  const host_cell *line = &lvb.cells[(size_t)row * lvb.cols];
  for (int col = 0; col < cols; ++col) {
    const host_cell &cell = line[col];
    const term_look look = look_of_attribute(cell.attr, terminal_colours);
    if (terminal_colours == 0 && draw_box_line(row, col, look))
      continue;
    if (cell.form == cell_form_cp437 && is_block_character(cell.ch) && draw_block(row, col, cell))
      continue;
    if (cell.form == cell_form_cp437 && !draw_utf8 && cp437_line_drawing[cell.ch] != 0) {
      draw_line_drawing(row, col, cp437_line_drawing[cell.ch], look);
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
    if (text[0] == 0 || unseen(look))
      text[0] = L' ';
    for (int k = 0; k < cell.marks && text[0] != L' '; ++k)
      text[k + 1] = (wchar_t)cell.mark[k];
    cchar_t shown = {};
    setcchar(&shown, text, renditions_of(look), pair_of(look), NULL);
    mvwadd_wch(stdscr, row, col, &shown);
    col += span - 1;
  }
}

bool look_has_down_arrow()
{
  return draw_utf8 || cp437_wide[0x19] != L'?' || has_line_drawing('.');
}

void look_draw_utf8(bool on)
{
  draw_utf8 = on;
}

void look_set_up()
{
  set_up_colours();
  set_up_line_drawing();
}
