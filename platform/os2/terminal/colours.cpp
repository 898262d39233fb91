// PC colours in curses numbering. The PC counts blue, green, cyan, red; the
// terminal red, green, yellow, blue: the two orders swap bits 0 and 2.
// Without colours everything is in the terminal's own, but for the red
// background the program gives only the selected line, which is shown in
// reverse video.
#include "platform/os2/terminal/colours.h"

static const int highlight_background = 4;

short curses_colour(int pc)
{
  return (short)((pc & 0x0A) | ((pc & 1) << 2) | ((pc & 4) >> 2));
}

term_look look_of_attribute(uint8_t attr, int terminal_colours)
{
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  term_look look = {0, 0, 0, 0, (attr & 0x80) != 0};
  if (terminal_colours >= 16) {
    look.fg = curses_colour(fg);
    look.bg = curses_colour(bg);
  } else if (terminal_colours >= 8) {
    look.fg = curses_colour(fg & 7);
    look.bg = curses_colour(bg);
    look.bold = (fg & 8) != 0;
  } else {
    look.reverse = bg == highlight_background;
  }
  return look;
}

// 16 colours: pair 1 + fg + 16 × bg for the 128 looks of the attributes,
// then 129 to 136 for black on the bright backgrounds. 8 colours: pair
// 1 + fg + 8 × bg, but for grey on grey.
static const int bright_backgrounds_pair = 129;
static const int grey = 7;

int colour_pair_count(int terminal_colours)
{
  return terminal_colours >= 16 ? bright_backgrounds_pair + 7 : 63;
}

short pair_of_colours(short fg, short bg, int terminal_colours)
{
  if (terminal_colours >= 16)
    return (short)(bg < 8 ? 1 + fg + 16 * bg : bright_backgrounds_pair + bg - 8);
  if (fg == grey && bg == grey)
    fg = 0;
  return (short)(1 + fg + 8 * bg);
}

void colours_of_pair(short pair, int terminal_colours, short *fg, short *bg)
{
  if (terminal_colours >= 16 && pair >= bright_backgrounds_pair) {
    *fg = 0;
    *bg = (short)(pair - bright_backgrounds_pair + 8);
    return;
  }
  const int colours = terminal_colours >= 16 ? 16 : 8;
  *fg = (short)((pair - 1) % colours);
  *bg = (short)((pair - 1) / colours);
}
