// Standard output: DOS handle 1 through INT 21h function 40h. DOS text ends
// its lines with CR LF, so each "\n" goes out as both.
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "platform/dos/real/dos_gate.h"

namespace {

constexpr uint16_t standard_output = 1;

bool write_bytes(const char *bytes, size_t n)
{
  if (n == 0)
    return true;
  dos_regs r = {};
  r.ax = 0x4000;
  r.bx = standard_output;
  r.cx = (uint16_t)n;
  r.dx = (uint16_t)(uintptr_t)bytes;
  r.ds = data_segment();
  r.es = r.ds;
  dos_int(0x21, &r);
  return !(r.flags & carry_flag) && r.ax == n;
}

bool write_text(const char *text, size_t n)
{
  bool ok = true;
  size_t start = 0;
  for (size_t i = 0; i < n; i++) {
    if (text[i] != '\n')
      continue;
    ok = write_bytes(text + start, i - start) && write_bytes("\r\n", 2) && ok;
    start = i + 1;
  }
  return write_bytes(text + start, n - start) && ok;
}

}  // namespace

KEL_LIBC_BEGIN

// Short texts are formatted on the stack; a longer one gets a heap buffer,
// and without one only its first part is written and the result is -1.
int printf(const char *format, ...)
{
  char text[128];
  va_list args;
  va_start(args, format);
  int n = vsnprintf(text, sizeof text, format, args);
  va_end(args);
  bool ok;
  char *whole = (size_t)n < sizeof text ? nullptr : (char *)malloc((size_t)n + 1);
  if (whole) {
    va_start(args, format);
    vsnprintf(whole, (size_t)n + 1, format, args);
    va_end(args);
    ok = write_text(whole, (size_t)n);
    free(whole);
  } else {
    bool fits = (size_t)n < sizeof text;
    ok = write_text(text, fits ? (size_t)n : sizeof text - 1) && fits;
  }
  return ok ? n : -1;
}

KEL_LIBC_END
