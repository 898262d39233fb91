// Code page 437, the PC's character set, and Unicode.
#ifndef KELVORIT_TERMINAL_CP437_H
#define KELVORIT_TERMINAL_CP437_H

#include <stdint.h>

// The Unicode character that shows the code page 437 character ch: the PC
// glyphs, also for the control codes below 32; 0 shows as a blank.
uint32_t cp437_to_unicode(uint8_t ch);
// The code page 437 character for code, or -1 when the code page has none.
int unicode_to_cp437(uint32_t code);

#endif
