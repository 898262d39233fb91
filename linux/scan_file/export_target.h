// Where an export goes: standard output, a pipe or a device written into as
// it is, or a file written under a temporary name beside it that takes the
// file's name when whole. The path is followed a name at a time, deciding
// as the kernel does with protected_symlinks and protected_fifos set,
// whatever they are set to here: in a sticky directory that everyone may
// write to (/tmp), a symbolic link is followed, and a pipe or a device is
// written into, only when it is the user's own or the directory owner's,
// and a file of another user there is not replaced; elsewhere a pipe or a
// device is written into when it is the user's own or root's.
#ifndef KELVORIT_SCAN_EXPORT_TARGET_H
#define KELVORIT_SCAN_EXPORT_TARGET_H

#include <sys/stat.h>

#include <string>

struct export_target {
  int fd = -1;            // written into
  int dir_fd = -1;        // the directory of a file written under a temporary name; -1: none
  std::string name;       // that file's name in it
  std::string temporary;  // the temporary name in it, which an ending signal removes
  bool replaces = false;  // a file is there, whose mode, owner and group are these
  struct stat replaced = {};
};

// Opens path ("-" and /dev/stdout: standard output) for an export into *t:
// "" when it is open, or why it is not (an errno's text, or why it is
// refused). A pipe that no process reads is waited for a while.
std::string open_target(const char *path, export_target *t);

// The export is whole: a file gets the mode, owner and group of the file it
// replaces (those the user may give it), is put on the disk and takes its
// name. 0, or the errno of what failed, and then the temporary is gone too.
int close_target(export_target *t);

// The export is let go of: closed, the temporary gone.
void drop_target(export_target *t);

#endif
