// Reading the Linux program's options off its command line.
#include "linux/options.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "platform/os2/linux/printable_name.h"

namespace {

// Takes the program's own options out of argv in one pass, packs the other arguments at its front,
// then refuses combinations that contradict each other. Values are kept as pointers to the
// argument strings, which must outlive the options. An error returns 1 at once, with the options
// half filled.
int refuse(const char *what)
{
  fprintf(stderr, "kelvorit: %s\n", what);
  return 1;
}

// A depth: a whole number from 0 on.
bool read_depth(const char *text, int *depth)
{
  char *end = nullptr;
  // strtol sets errno on overflow but never clears it, so an older error would refuse a good
  // number. The test below also turns away text without digits and a tail, as in "3x".
  errno = 0;
  long n = strtol(text, &end, 10);
  if (end == text || *end || errno || n < 0 || n > 1000000)
    return false;
  *depth = (int)n;
  return true;
}

// After --history, a directory that follows the exports is the directory
// scanned as the newest of them, the program's argument.
bool take_scanned_directory(linux_options *o, char **argv, int *kept)
{
  struct stat st;
  // A directory given alone stays in the list, as the place of the exports; only the last of two
  // or more can be the one to scan. "--history a b dir" keeps a and b and puts dir back into argv.
  if (o->history.size() >= 2 && stat(o->history.back(), &st) == 0 && S_ISDIR(st.st_mode)) {
    argv[(*kept)++] = (char *)o->history.back();
    o->history.pop_back();
  }
  if (o->history.empty()) {
    fprintf(stderr, "kelvorit: --history needs the exports of a tree, or a directory of them\n");
    return false;
  }
  return true;
}

}  // namespace

int read_options(int *argc, char **argv, linux_options *o)
{
  // kept never passes the index being read, so packing overwrites only arguments already dealt
  // with.
  int kept = 1;
  for (int i = 1; i < *argc; i++) {
    const char *a = argv[i];
    const char **value = strcmp(a, "-o") == 0          ? &o->output
                         : strcmp(a, "--compare") == 0 ? &o->compare
                                                       : nullptr;
    std::vector<const char *> *list = strcmp(a, "-f") == 0               ? &o->inputs
                                      : strcmp(a, "--exclude") == 0      ? &o->excludes
                                      : strcmp(a, "--exclude-from") == 0 ? &o->exclude_files
                                                                         : nullptr;
    if (value || list || strcmp(a, "--depth") == 0) {
      if (i + 1 == *argc) {
        fprintf(stderr, "kelvorit: %s needs a value\n", a);
        return 1;
      }
      const char *v = argv[++i];
      if (value) {
        *value = v;
      } else if (list) {
        list->push_back(v);
      } else if (!read_depth(v, &o->depth)) {
        fprintf(stderr, "kelvorit: --depth %s: not a depth (0, 1, 2 ...)\n",
                printable_name(v).c_str());
        return 1;
      }
    } else if (strcmp(a, "--history") == 0) {
      // A lone "-" counts as a name; another argument with a leading dash ends the list.
      while (i + 1 < *argc && (argv[i + 1][0] != '-' || argv[i + 1][1] == 0))
        o->history.push_back(argv[++i]);
      if (!take_scanned_directory(o, argv, &kept))
        return 1;
    } else if (strcmp(a, "--print") == 0) {
      o->print = true;
    } else if (strcmp(a, "--size-order") == 0 || strcmp(a, "-s") == 0) {
      o->size_order = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argv[kept] = nullptr;
  *argc = kept;
  o->history_of_drive = !o->history.empty() && kept > 1;
  // Tested after the loop, so that --depth may come before --print.
  if (o->depth >= 0 && !o->print)
    return refuse("--depth goes with --print");
  if (!o->history.empty() && (o->compare || !o->inputs.empty() || o->output))
    return refuse("--history shows the newest of its scans: no -f, -o or --compare goes with it");
  if (o->compare && o->output)
    return refuse("--compare shows what changed; -o writes a scan: one at a time");
  if (!o->inputs.empty() && kept > 1)
    return refuse("-f reads a scan from a file: no directory or drive goes with it");
  return 0;
}
