// The PC text attribute on a terminal's colours.
#ifndef KELVORIT_TERMINAL_COLOURS_H
#define KELVORIT_TERMINAL_COLOURS_H

#include <stdint.h>

// How a terminal shows one attribute: curses colour numbers and the
// renditions that stand in for what its colours lack.
struct term_look {
  short fg;     // 0-15 on a 16-colour terminal, else 0-7
  short bg;     // 0-7; 0-15 for a blank that shows a block on a 16-colour terminal
  int bold;     // bright foreground where the terminal has 8 colours
  int reverse;  // the selected line's red background on a terminal without colours
  int blink;    // the attribute's blink bit
};

// The curses number of the PC colour pc (0-15).
short curses_colour(int pc);
// terminal_colours is how many colours the terminal has: 16 or more, 8, or
// fewer (or none wanted), when fg and bg are 0 and everything is in the
// terminal's own colours but the highlight, which is reversed.
term_look look_of_attribute(uint8_t attr, int terminal_colours);

// The colour pairs a terminal of 16 or 8 colours is given are 1 to
// colour_pair_count; each pair shows one look's colours, and every pair has
// colours of its own.
int colour_pair_count(int terminal_colours);
// The pair of the colours fg on bg (curses numbers, as look_of_attribute
// gives them; a background of 8 to 15 only behind black). On 8 colours grey
// on grey, where text can't be seen, has the pair of black on grey, since
// such a terminal may have no more than 64 pairs and pair 0 is fixed; white
// on grey (bold grey), which the program never draws, shows as dark grey.
short pair_of_colours(short fg, short bg, int terminal_colours);
// The colours of pair (1 to colour_pair_count).
void colours_of_pair(short pair, int terminal_colours, short *fg, short *bg);

#endif
