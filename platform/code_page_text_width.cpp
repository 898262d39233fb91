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
