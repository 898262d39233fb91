// The directory argument of the real OS/2 program: OS/2 shows its drives as
// they are, so a directory named on the command line is not taken and stays
// an invalid drive letter.
#include "platform/services.h"

uword take_directory(const char *)
{
  return directory_not_taken;
}

const char *directory_usage()
{
  return "";
}

// The tree always comes from a drive, and is compared with no other.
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
