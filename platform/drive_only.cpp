// What the DOS and the real OS/2 program say of where their tree comes
// from: always a drive, compared with no other scan.
#include "platform/services.h"

uword source_summary(char *, size_t)
{
  return 0;
}

uword change_width()
{
  return 0;
}

void change_text(uword, char *text)
{
  text[0] = 0;
}

void change_amount(uword, uword *grew, bytes64 *bytes)
{
  *grew = 1;
  *bytes = 0;
}
