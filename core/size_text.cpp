// A byte count as a short text for the size column and the drive summary.
#include "core/size_text.h"

#include <stdio.h>

static char size_text[16];

static const bytes64 kb_from = 10240;
static const bytes64 mb_from = 1048576;
static const bytes64 gb_from = 4294967296ull;  // 4 GiB: "4096MB" is the last MB text

// Halfway quotients round to the even number, as "%.0f" does by default.
const char *format_size(bytes64 count)
{
  if (count < kb_from)
    snprintf(size_text, sizeof size_text, "%ldb", (long)count);
  else if (count < mb_from)
    snprintf(size_text, sizeof size_text, "%.0fkb", (double)count / 1024.0);
  else if (count < gb_from)
    snprintf(size_text, sizeof size_text, "%.0fMB", (double)count / 1048576.0);
  else
    snprintf(size_text, sizeof size_text, "%.0fGB", (double)count / 1073741824.0);
  return size_text;
}
