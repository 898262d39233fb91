// UTF-8 and the characters of the locale, as the stand-in's screen and
// keyboard and the width of text need them.
#ifndef KELVORIT_LINUX_TEXT_WIDTH_H
#define KELVORIT_LINUX_TEXT_WIDTH_H

#include <stdint.h>

#include "platform/target.h"

// Length of the strict UTF-8 sequence at s and its code point in *code: no
// overlong forms, no surrogates, nothing above U+10FFFF; 0 when there is none.
// A continuation byte is tested before the next is read, so the terminator
// ends a cut sequence.
uword decode_utf8(const char *s, uint32_t *code);
// Writes code as UTF-8 (1 to 4 bytes) to out; the number of bytes.
uword encode_utf8(uint32_t code, char *out);
// 1 for a character of no width that steers text rather than showing (a
// direction mark, a joiner, a tag), which is shown as "?".
int is_format_char(uint32_t code);
// 1 when the program's locale (LC_CTYPE) has the character set UTF-8.
int locale_is_utf8();

#endif
