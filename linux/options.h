// The Linux program's own options: besides the drive or directory argument
// of every program, a scan can be written to a file (-o), read back from one
// (-f, several times for many scans as one tree), printed as text (--print,
// --depth), compared with an earlier one (--compare) and followed through
// many earlier ones (--history), files and directories left out of it
// (--exclude, --exclude-from), and the list can start in size order
// (--size-order).
#ifndef KELVORIT_OPTIONS_H
#define KELVORIT_OPTIONS_H

#include <vector>

struct linux_options {
  const char *output = nullptr;       // -o
  std::vector<const char *> inputs;   // each -f
  const char *compare = nullptr;      // --compare
  std::vector<const char *> history;  // the exports after --history
  bool history_of_drive = false;      // and a directory or drive is scanned
  bool print = false;
  bool size_order = false;                  // --size-order, -s
  int depth = -1;                           // --depth; -1: the first screen's list
  std::vector<const char *> excludes;       // --exclude, each one given
  std::vector<const char *> exclude_files;  // --exclude-from, each one given
};

// Takes the options out of argv, leaving the program's name and the other
// arguments in order, *argc their count. 0, or 1 after a message on
// standard error.
int read_options(int *argc, char **argv, linux_options *o);

#endif
