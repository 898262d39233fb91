// A byte count as a short text for the size column and the drive summary.
#include "core/size_text.h"

#include <stdio.h>

static char size_text[16];

static const bytes64 kb_from = 10240;
static const bytes64 mb_from = 1048576;
static const bytes64 gb_from = 4294967296ull;  // 4 GiB: "4096MB" is the last MB text
// The least amount that "%.0f" gives as 1000000: from there on a text would
// need seven digits, and the next unit keeps it within eight columns.
static const double seven_digits = 999999.5;

// Halfway quotients round to the even number, as "%.0f" does by default.
const char *format_size(bytes64 count)
{
  if (count < kb_from) {
    snprintf(size_text, sizeof size_text, "%ldb", (long)count);
    return size_text;
  }
  if (count < mb_from) {
    snprintf(size_text, sizeof size_text, "%.0fkb", (double)count / 1024.0);
    return size_text;
  }
  if (count < gb_from) {
    snprintf(size_text, sizeof size_text, "%.0fMB", (double)count / 1048576.0);
    return size_text;
  }
  const double gb = (double)count / 1073741824.0;
  const double tb = gb / 1024.0;
  if (gb < seven_digits)
    snprintf(size_text, sizeof size_text, "%.0fGB", gb);
  else if (tb < seven_digits)
    snprintf(size_text, sizeof size_text, "%.0fTB", tb);
  else
    snprintf(size_text, sizeof size_text, "%.0fPB", tb / 1024.0);
  return size_text;
}
