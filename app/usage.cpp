// The usage and the version. The text is the same for every build but for
// the command's name and the arguments it takes, which come from the target
// and from the platform, and it fits a 24-line screen of 80 columns.
#include "app/usage.h"

#include <stdio.h>
#include <string.h>

#include "platform/program_hooks.h"

namespace {

const char what_it_does[] =
    "It scans the whole directory tree of the drive, then lists it with a line per\n"
    "directory: a bar of its share of all bytes, its files, size and percentage.\n"
    "The status line tells how full the drive is. Only the first argument counts:\n"
    "  (none)        the current drive\n"
    "  A to Z        that drive, by the first character alone: c, C:, c:\\temp\n";

const char keys_and_statuses[] =
    "\n"
    "Keys: Up, Down, PgUp, PgDn, Home and End move; Enter, + and - fold and unfold;\n"
    "Right and Left unfold, fold, or go in or up; s and n order by size, by name;\n"
    "f, the files; d deletes after asking; r reads again; ? or F1, keys; Esc quits.\n"
    "\n"
    "Exit status: 0 after Esc, 1 for an invalid argument, 2 when it cannot run\n"
    "(not enough memory, a screen or current directory it can't use).\n";

}  // namespace

bool is_one_of(const char *arg, const char *list)
{
  const size_t length = strlen(arg);
  for (const char *word = list; *word;) {
    const char *blank = strchr(word, ' ');
    const size_t n = blank ? (size_t)(blank - word) : strlen(word);
    if (n != 0 && n == length && memcmp(word, arg, n) == 0)
      return true;
    word += blank ? n + 1 : n;
  }
  return false;
}

namespace {

void print_usage()
{
  printf("%s %s: how the space of a drive is spread over its directories\n\n", program_name,
         KELVORIT_VERSION);
  printf("Usage: %s [argument]\n\n", program_name);
  printf("%s", what_it_does);
  printf("%s", directory_usage());
  printf("  %-13s this text\n", usage_arguments);
  // Beside the version where there is one, so that the usage keeps to a
  // screen.
  if (version_arguments[0])
    printf("  %-13s the version; %s: d deletes nothing\n", version_arguments, read_only_switches());
  else
    printf("  %-13s d deletes nothing\n", read_only_switches());
  printf("%s", keys_and_statuses);
}

}  // namespace

uword take_read_only(int *argc, char **argv)
{
  int kept = 1;
  for (int i = 1; i < *argc; i++)
    if (!is_one_of(argv[i], read_only_switches()))
      argv[kept++] = argv[i];
  const uword taken = kept < *argc;
  argv[kept] = nullptr;
  *argc = kept;
  return taken;
}

uword answer_usage(int argc, char **argv)
{
  if (argc <= 1)
    return 0;
  if (is_one_of(argv[1], usage_arguments)) {
    print_usage();
    return 1;
  }
  if (is_one_of(argv[1], version_arguments)) {
    printf("%s %s\n", program_name, KELVORIT_VERSION);
    return 1;
  }
  return 0;
}
