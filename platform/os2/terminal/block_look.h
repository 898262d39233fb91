// How the block characters of code page 437 (the full block and the four
// half blocks) are shown on a terminal, so that bars, boxes and shadows are
// solid in every font and locale.
#ifndef KELVORIT_TERMINAL_BLOCK_LOOK_H
#define KELVORIT_TERMINAL_BLOCK_LOOK_H

#include <stdint.h>

#include "platform/os2/terminal/colours.h"

// What a terminal offers the block characters.
struct block_terminal {
  int colours;       // 16, 8 or 0, as look_of_attribute takes them
  bool utf8;         // the locale is UTF-8: the Unicode blocks can be sent
  bool solid_block;  // the terminal's line-drawing set has a solid block
};

enum block_glyph : uint8_t {
  block_glyph_own,    // the character itself: a Unicode half block
  block_glyph_blank,  // a blank, its background the look's
  block_glyph_block,  // a full block: U+2588, or the line-drawing set's
  block_glyph_hline,  // a horizontal line, where a half block divides two surfaces
  block_glyph_vline,  // a vertical line, the same for a left or right half
};

struct block_shown {
  block_glyph glyph;
  term_look look;
};

// Whether ch is one of the block characters.
bool is_block_character(uint8_t ch);
// How the block character ch in attribute attr is shown on terminal.
block_shown look_of_block(uint8_t ch, uint8_t attr, const block_terminal &terminal);

#endif
