// The directory argument of the stand-in: drive C: is the directory the
// program works in, so a directory named on the command line becomes drive
// C: by becoming the working directory.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "platform/program_hooks.h"

namespace {

uword refuse(const char *path, int error)
{
  fprintf(stderr, "kelvorit: %s: %s\n", path, strerror(error));
  return directory_refused;
}

}  // namespace

// The directory is opened for reading first, so that one that can be
// entered but not listed is refused too, and entered through that same
// descriptor, so that it can't be swapped for another in between.
uword take_directory(const char *path)
{
  const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return refuse(path, errno);
  const int entered = fchdir(fd);
  const int error = errno;
  close(fd);
  return entered == 0 ? directory_taken : refuse(path, error);
}

// The directory argument, and the options of the Linux program's scan files
// (linux/main.cpp), which may stand before or after it.
const char *directory_usage()
{
  return "  /dir, ./dir   that directory as drive C: (else C: is where kelvorit starts)\n"
         "  -o FILE       no screen: write the scan to FILE (-: standard output) as ncdu\n"
         "  -f FILE       show the scan in FILE (-: standard input) of -o, ncdu or gdu\n"
         "  --print       print the list, no screen; with --depth N every directory to N\n"
         "  --compare OLD show each directory's change since the scan OLD made with -o\n"
         "  -s, --size-order  start with the subdirectories largest first\n";
}
