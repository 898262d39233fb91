// The directory argument of the stand-in: drive C: is the directory the
// program works in, so a directory named on the command line becomes drive
// C: by becoming the working directory.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "platform/os2/linux/printable_name.h"
#include "platform/program_hooks.h"

namespace {

uword refuse(const char *path, int error)
{
  fprintf(stderr, "kelvorit: %s: %s\n", printable_name(path).c_str(), strerror(error));
  return directory_refused;
}

// The directory open as fd is entered through that same descriptor, so that
// it can't be swapped for another in between.
uword enter(int fd, const char *path)
{
  const int entered = fchdir(fd);
  const int error = errno;
  close(fd);
  return entered == 0 ? directory_taken : refuse(path, error);
}

// The directory is opened for reading first, so that one that can be
// entered but not listed is refused too; -1 with errno set when it can't.
int open_directory(const char *path)
{
  return open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool is_letter(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The forms a drive is named in, whatever is on the disk: a letter alone, or
// a letter and a colon, alone or before a path of backslashes (d, D:,
// d:\temp). A directory of such a name is reached as ./d.
bool is_drive_form(const char *arg)
{
  if (!is_letter(arg[0]))
    return false;
  return arg[1] == 0 || (arg[1] == ':' && (arg[2] == 0 || arg[2] == '\\'));
}

}  // namespace

uword take_directory(const char *path)
{
  const int fd = open_directory(path);
  return fd < 0 ? refuse(path, errno) : enter(fd, path);
}

// A name that is no drive's form is a directory, and one that begins with
// a letter is never taken for a drive of that letter: when it is no
// directory, the reason is told. One that names nothing at all and begins
// with no letter ("1", "*", "--bogus") stays an invalid drive letter.
uword take_directory_name(const char *arg)
{
  if (is_drive_form(arg))
    return directory_not_taken;
  const int fd = open_directory(arg);
  if (fd >= 0)
    return enter(fd, arg);
  if (errno == ENOENT && !is_letter(arg[0]))
    return directory_not_taken;
  return refuse(arg, errno);
}

// The directory argument, and the options of the Linux program's scan files
// (linux/main.cpp), which may stand before or after it.
const char *directory_usage()
{
  return "  /dir, ./dir   that directory as drive C: (so are src, a/b; ./c is dir c)\n"
         "  -o, -f FILE   write the scan to FILE as ncdu (no screen); show FILE's scans\n"
         "  --print       print the list, no screen; with --depth N every directory to N\n"
         "  --compare OLD show each directory's change since the scan OLD made with -o\n"
         "  --history F.. each directory's size across the exports F.. (a DIR: its files)\n"
         "  -s            the list in size order from the start (also --size-order)\n";
}
