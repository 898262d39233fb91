// The width of text on the screens of the real DOS and OS/2 programs, where
// names are in the system's code page: every byte is one character of one
// column, but the control characters, which the console would act on instead
// of showing.
#include "platform/services.h"

uword text_char_size(const char *s, uword *cols)
{
  unsigned char ch = (unsigned char)*s;
  if (ch < 32 || ch == 127)
    return 0;
  *cols = 1;
  return 1;
}

// A name is in the screen's own code page: each byte shows as itself.
uword show_name_char(const char *s, shown_char *shown)
{
  if (!text_char_size(s, &shown->cols))
    return 0;
  shown->size = 1;
  shown->length = 1;
  shown->text[0] = s[0];
  return 1;
}
