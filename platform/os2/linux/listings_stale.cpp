// Before the tree is changed or read again: the directories read ahead and
// those the program's thread holds open are let go of, so that the next
// searches list the drive as it is now and find each directory again by its
// path, not by a descriptor of what may have moved away since.
#include "platform/os2/scanner/dir_reader.h"
#include "platform/os2/scanner/read_ahead.h"
#include "platform/program_hooks.h"

void listings_stale()
{
  read_ahead_reset();
  release_held_dirs();
}
