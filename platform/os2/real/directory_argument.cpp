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
