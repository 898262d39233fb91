// Width of text on screen. The console's text is UTF-8, and a character
// takes the columns the C library gives it in the locale the program runs
// in; a mark of no width joins the character before it. Names are in the
// locale's character set and reach the console's text as UTF-8.
#include <langinfo.h>
#include <limits.h>
#include <string.h>
#include <wchar.h>
#include <wctype.h>

#include "platform/os2/linux/text_width.h"
#include "platform/services.h"

uword decode_utf8(const char *s, uint32_t *code)
{
  const unsigned char *u = (const unsigned char *)s;
  unsigned char lead = u[0];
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
    unsigned char c = u[i];
    if (c < low || c > high)
      return 0;
    *code = (*code << 6) | (c & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  return length;
}

uword encode_utf8(uint32_t code, char *out)
{
  if (code < 0x80) {
    out[0] = (char)code;
    return 1;
  }
  if (code < 0x800) {
    out[0] = (char)(0xC0 | (code >> 6));
    out[1] = (char)(0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000) {
    out[0] = (char)(0xE0 | (code >> 12));
    out[1] = (char)(0x80 | ((code >> 6) & 0x3F));
    out[2] = (char)(0x80 | (code & 0x3F));
    return 3;
  }
  out[0] = (char)(0xF0 | (code >> 18));
  out[1] = (char)(0x80 | ((code >> 12) & 0x3F));
  out[2] = (char)(0x80 | ((code >> 6) & 0x3F));
  out[3] = (char)(0x80 | (code & 0x3F));
  return 4;
}

// The invisible characters that steer text (direction marks, joiners,
// spaces and marks of no width, tags): shown, they would move what follows
// or vanish.
int is_format_char(uint32_t code)
{
  static const uint32_t ranges[][2] = {
      {0x061C, 0x061C},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},
      {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},
      {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
  };
  for (const auto &range : ranges) {
    if (code >= range[0] && code <= range[1])
      return 1;
  }
  return 0;
}

int locale_is_utf8()
{
  return strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// Columns of a character that can be shown: -1 for one that can't, 0 for a
// mark that joins the character before it.
static int char_cols(uint32_t code)
{
  const int width = wcwidth((wchar_t)code);
  if (width > 0)
    return width;
  if (width == 0 && code != 0 && !is_format_char(code))
    return 0;
  return -1;
}

uword text_char_size(const char *s, uword *cols)
{
  const unsigned char *u = (const unsigned char *)s;
  if (u[0] >= 0x20 && u[0] < 0x7F) {
    *cols = 1;
    return 1;
  }
  uint32_t code;
  uword length = decode_utf8(s, &code);
  if (length == 0)
    return 0;
  const int width = char_cols(code);
  if (width < 0)
    return 0;
  *cols = (uword)width;
  return length;
}

// The character of the locale at s and its length; 0 when there is none.
static uword decode_locale_char(const char *s, uint32_t *code)
{
  if (locale_is_utf8())
    return decode_utf8(s, code);
  mbstate_t state = {};
  wchar_t wide = 0;
  const size_t length = mbrtowc(&wide, s, strnlen(s, MB_LEN_MAX), &state);
  if (length == 0 || length > MB_LEN_MAX)
    return 0;
  *code = (uint32_t)wide;
  return (uword)length;
}

// The directory search hands out a host name's backslash as '/', which no
// host name holds (dos_calls.cpp): it shows as the backslash it is.
uword show_name_char(const char *s, shown_char *shown)
{
  if (s[0] == '/') {
    *shown = {1, 1, 1, {'\\'}};
    return 1;
  }
  uint32_t code;
  const uword size = decode_locale_char(s, &code);
  if (size == 0 || code > 0x10FFFF || !iswprint((wint_t)code))
    return 0;
  shown->size = size;
  if (is_format_char(code)) {
    shown->cols = 1;
    shown->length = 1;
    shown->text[0] = '?';
    return 1;
  }
  const int width = char_cols(code);
  if (width < 0)
    return 0;
  shown->cols = (uword)width;
  shown->length = encode_utf8(code, shown->text);
  return 1;
}
