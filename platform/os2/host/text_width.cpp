// Width of text on screen: names are UTF-8, and a character takes the
// columns the C library gives it in the UTF-8 locale the program runs in.
#include "platform/services.h"

#include <wchar.h>

// Length of the strict UTF-8 sequence at s and its code point in *code: no
// overlong forms, no surrogates, nothing above U+10FFFF; 0 when there is none.
// A continuation byte is tested before the next is read, so the terminator
// ends a cut sequence.
static uword decode_utf8(const unsigned char *s, uint32_t *code)
{
  unsigned char lead = s[0];
  uword length;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead < 0x80) {
    *code = lead;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    *code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    *code = lead & 0x0F;
    if (lead == 0xE0)
      low = 0xA0;
    else if (lead == 0xED)
      high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    *code = lead & 0x07;
    if (lead == 0xF0)
      low = 0x90;
    else if (lead == 0xF4)
      high = 0x8F;
  } else {
    return 0;
  }
  // Only the second byte has a narrower range; the rest are 0x80 to 0xBF.
  for (uword i = 1; i < length; i++) {
    unsigned char c = s[i];
    if (c < low || c > high)
      return 0;
    *code = (*code << 6) | (c & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  return length;
}

uword text_char_size(const char *s, uword *cols)
{
  const unsigned char *u = (const unsigned char *)s;
  if (u[0] >= 0x20 && u[0] < 0x7F) {
    *cols = 1;
    return 1;
  }
  uint32_t code;
  uword length = decode_utf8(u, &code);
  if (length == 0)
    return 0;
  int width = wcwidth((wchar_t)code);
  if (width <= 0)
    return 0;
  *cols = (uword)width;
  return length;
}
