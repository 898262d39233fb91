// Splitting a command line into words, as the C run-times of DOS and OS/2 do
// it for argv.
#include "libc_internal.h"

#include <string.h>

namespace {

bool is_blank(char ch)
{
  return ch == ' ' || ch == '\t';
}

}  // namespace

KEL_LIBC_BEGIN

int split_command_line(char *text)
{
  const char *from = text;
  char *to = text;
  int words = 0;
  for (;;) {
    while (is_blank(*from))
      from++;
    if (!*from)
      break;
    bool quoted = false;
    for (; *from && (quoted || !is_blank(*from)); from++) {
      if (*from == '"')
        quoted = !quoted;
      else
        *to++ = *from;
    }
    // The blank is stepped over before the terminator can take its place.
    const char end = *from;
    if (end)
      from++;
    *to++ = 0;
    words++;
    if (!end)
      break;
  }
  return words;
}

int argv_from_words(char *name, char *words, int count, int max_words, char **argv)
{
  int argc = 0;
  argv[argc++] = name;
  for (int i = 0; i < count && i < max_words; i++, words += strlen(words) + 1)
    argv[argc++] = words;
  argv[argc] = nullptr;
  return argc;
}

KEL_LIBC_END
