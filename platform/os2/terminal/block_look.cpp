// A font's block characters often leave a line of the background between
// rows and seams between cells, so a full block in colour F is sent as a
// blank on background F wherever the terminal has F as a background, and as
// the block character only where it hasn't. Half blocks are Unicode's in a
// UTF-8 locale; elsewhere the half in the foreground colour is drawn whole.
//
// Without colours the grey of the screen and the dark grey of shadows are
// left blank, so that shadows don't become white frames; bright colours (the
// bars) are blocks, and where a half block divides the screen from a box the
// edge is drawn as a line.
#include "platform/os2/terminal/block_look.h"

namespace {

constexpr uint8_t full_block = 0xDB;
constexpr uint8_t lower_half = 0xDC;
constexpr uint8_t left_half = 0xDD;
constexpr uint8_t right_half = 0xDE;
constexpr uint8_t upper_half = 0xDF;

// How a PC colour counts on a terminal without colours.
enum tone { tone_ground, tone_surface, tone_ink };

tone tone_of(int pc)
{
  if (pc == 7 || pc == 8)
    return tone_ground;
  return pc > 8 ? tone_ink : tone_surface;
}

block_shown blank_on(short bg, const term_look &look)
{
  term_look blank = look;
  blank.fg = 0;
  blank.bg = bg;
  blank.bold = 0;
  return {block_glyph_blank, blank};
}

// A block in the foreground colour of look, whole.
block_shown solid(int fg, const term_look &look, const block_terminal &terminal)
{
  if (terminal.colours == 0) {
    if (terminal.utf8 || terminal.solid_block)
      return {block_glyph_block, look};
    term_look reversed = look;
    reversed.reverse = !look.reverse;
    return {block_glyph_blank, reversed};
  }
  if (terminal.colours >= 16 || fg < 8)
    return blank_on(curses_colour(fg), look);
  if (terminal.utf8 || terminal.solid_block)
    return {block_glyph_block, look};
  return blank_on(curses_colour(fg & 7), look);
}

block_shown without_colours(uint8_t ch, int fg, int bg, const term_look &look,
                            const block_terminal &terminal)
{
  const tone drawn = tone_of(fg);
  const tone other = ch == full_block ? drawn : tone_of(bg);
  if (drawn == tone_ink && other == tone_ink)
    return solid(fg, look, terminal);
  if (drawn == tone_ink)
    return terminal.utf8 ? block_shown{block_glyph_own, look} : solid(fg, look, terminal);
  if (drawn == other)
    return {block_glyph_blank, look};
  const bool across = ch == lower_half || ch == upper_half;
  return {across ? block_glyph_hline : block_glyph_vline, look};
}

}  // namespace

bool is_block_character(uint8_t ch)
{
  return ch == full_block || ch == lower_half || ch == left_half || ch == right_half ||
         ch == upper_half;
}

block_shown look_of_block(uint8_t ch, uint8_t attr, const block_terminal &terminal)
{
  const term_look look = look_of_attribute(attr, terminal.colours);
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  if (terminal.colours == 0)
    return without_colours(ch, fg, bg, look, terminal);
  if (ch != full_block && terminal.utf8)
    return {block_glyph_own, look};
  return solid(fg, look, terminal);
}
