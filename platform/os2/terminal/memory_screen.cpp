// The memory screen: the session's cell buffer without a terminal, each
// cell read back as the text of its character and the marks joined to it.
#include "platform/os2/terminal/memory_screen.h"

#include <limits.h>
#include <locale.h>
#include <stdint.h>
#include <wchar.h>

#include "platform/os2/terminal/cp437.h"
#include "platform/os2/terminal/screen_session.h"

namespace {

bool utf8_rows = true;

void put_utf8(std::string *out, uint32_t code)
{
  if (code < 0x80) {
    *out += (char)code;
  } else if (code < 0x800) {
    *out += (char)(0xC0 | code >> 6);
    *out += (char)(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out += (char)(0xE0 | code >> 12);
    *out += (char)(0x80 | (code >> 6 & 0x3F));
    *out += (char)(0x80 | (code & 0x3F));
  } else {
    *out += (char)(0xF0 | code >> 18);
    *out += (char)(0x80 | (code >> 12 & 0x3F));
    *out += (char)(0x80 | (code >> 6 & 0x3F));
    *out += (char)(0x80 | (code & 0x3F));
  }
}

// The ASCII form of the graphics a row holds; "?" for anything else.
char ascii_of(uint8_t ch)
{
  switch (ch) {
  case 0xDB:
  case 0xDD:
    return '#';
  case 0xB3:
  case 0xC3:
    return '|';
  case 0xC0:
    return '`';
  case 0xC4:
    return '-';
  case 0xAF:
    return '>';
  default:
    return ch >= 0x20 && ch < 0x7F ? (char)ch : '?';
  }
}

// A character of a name outside UTF-8: the locale's own where it has it, as
// the terminal is sent it, else "?"; the screen has made a "?" of every
// byte the locale has no character for already.
void put_locale_char(std::string *out, uint32_t code)
{
  char bytes[MB_LEN_MAX];
  mbstate_t state = {};
  const size_t length = code < 0x7F ? 0 : wcrtomb(bytes, (wchar_t)code, &state);
  if (code < 0x7F)
    *out += code < 0x20 ? '?' : (char)code;
  else if (length == (size_t)-1)
    *out += '?';
  else
    out->append(bytes, length);
}

void put_in_locale(std::string *out, const host_cell &c)
{
  put_locale_char(out, c.code);
  for (int m = 0; m < c.marks; m++)
    put_locale_char(out, c.mark[m]);
}

void put_cell(std::string *out, const host_cell &c)
{
  if (c.form == cell_form_wide_tail)
    return;
  if (c.form == cell_form_cp437) {
    if (utf8_rows)
      put_utf8(out, c.ch == 0 ? ' ' : cp437_to_unicode(c.ch));
    else
      *out += c.ch == 0 ? ' ' : ascii_of(c.ch);
    return;
  }
  if (!utf8_rows) {
    put_in_locale(out, c);
    return;
  }
  put_utf8(out, c.code);
  for (int m = 0; m < c.marks; m++)
    put_utf8(out, c.mark[m]);
}

}  // namespace

void memory_screen_open(int cols, int rows, bool utf8)
{
  utf8_rows = utf8;
  screen_use_memory(cols, rows, ' ', 0x07, 0, 0);
  // Outside UTF-8 the names are taken apart into characters as the screen
  // takes them apart, in the user's locale.
  if (!utf8)
    setlocale(LC_CTYPE, "");
}

bool memory_screen_utf8()
{
  return utf8_rows;
}

std::string memory_screen_row(int row, int first, int last)
{
  std::string text;
  for (int col = first; col <= last; col++)
    put_cell(&text, screen_cell(col - 1, row - 1));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}
