// The width of text on a DOS screen: every byte is one code page 437
// character of one column, but the control characters, which the console
// would act on instead of showing.
#include "platform/services.h"

uword text_char_size(const char *s, uword *cols)
{
  unsigned char ch = (unsigned char)*s;
  if (ch < 32 || ch == 127)
    return 0;
  *cols = 1;
  return 1;
}
