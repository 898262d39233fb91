// For kelvorit_plain, the program without read-ahead: no workers, so every
// directory is read on the program's thread when it asks for it.
#include "platform/os2/scanner/read_ahead.h"

unsigned read_ahead_workers()
{
  return 0;
}
