// Formatted output to the system's standard output and standard error: the
// text is formatted here and handed to the target's bottom layer, which
// writes bytes to a handle. Both systems end text lines with CR LF, so each
// "\n" goes out as both.
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include "libc_internal.h"

struct kel_stream {
  int handle;
};

namespace {

kel_stream standard_output = {1};
kel_stream standard_error = {2};

bool write_text(int handle, const char *text, size_t n)
{
  bool ok = true;
  size_t start = 0;
  for (size_t i = 0; i < n; i++) {
    if (text[i] != '\n')
      continue;
    ok = handle_write(handle, text + start, i - start) && handle_write(handle, "\r\n", 2) && ok;
    start = i + 1;
  }
  return handle_write(handle, text + start, n - start) && ok;
}

}  // namespace

KEL_LIBC_BEGIN

FILE *stdout = &standard_output;
FILE *stderr = &standard_error;

// Short texts are formatted on the stack; a longer one gets a heap buffer,
// and without one only its first part is written and the result is -1.
int vfprintf(FILE *stream, const char *format, va_list args)
{
  char text[128];
  va_list again;
  va_copy(again, args);
  int n = vsnprintf(text, sizeof text, format, args);
  bool fits = (size_t)n < sizeof text;
  char *whole = fits ? nullptr : (char *)malloc((size_t)n + 1);
  bool ok;
  if (whole) {
    vsnprintf(whole, (size_t)n + 1, format, again);
    ok = write_text(stream->handle, whole, (size_t)n);
    free(whole);
  } else {
    ok = write_text(stream->handle, text, fits ? (size_t)n : sizeof text - 1) && fits;
  }
  va_end(again);
  return ok ? n : -1;
}

int fprintf(FILE *stream, const char *format, ...)
{
  va_list args;
  va_start(args, format);
  int n = vfprintf(stream, format, args);
  va_end(args);
  return n;
}

int printf(const char *format, ...)
{
  va_list args;
  va_start(args, format);
  int n = vfprintf(stdout, format, args);
  va_end(args);
  return n;
}

KEL_LIBC_END
