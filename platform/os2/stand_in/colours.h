// The PC text attribute on a terminal's colours.
#ifndef KELVORIT_STAND_IN_COLOURS_H
#define KELVORIT_STAND_IN_COLOURS_H

#include <stdint.h>

// How a terminal shows one attribute: curses colour numbers and the
// renditions that stand in for what its colours lack.
struct term_look {
  short fg;     // 0-15 on a 16-colour terminal, else 0-7
  short bg;     // 0-7
  int bold;     // bright foreground where the terminal has 8 colours
  int reverse;  // the selected line's red background on a terminal without colours
  int blink;    // the attribute's blink bit
};

// terminal_colours is how many colours the terminal has: 16 or more, 8, or
// fewer (or none wanted), when fg and bg are 0 and everything is in the
// terminal's own colours but the highlight, which is reversed.
term_look look_of_attribute(uint8_t attr, int terminal_colours);

#endif
