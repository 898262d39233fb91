// PC colours in curses numbering. The PC counts blue, green, cyan, red; the
// terminal red, green, yellow, blue: the two orders swap bits 0 and 2.
// Without colours everything is in the terminal's own, but for the red
// background the program gives only the selected line, which is shown in
// reverse video.
#include "platform/os2/stand_in/colours.h"

static const int highlight_background = 4;

static short curses_colour(int pc)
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
