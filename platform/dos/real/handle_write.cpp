// The bottom layer of formatted output: bytes to a DOS file handle through
// INT 21h function 40h.
#include <stdint.h>

#include "platform/dos/real/dos_gate.h"
#include "platform/libc/libc_internal.h"

KEL_LIBC_BEGIN

int handle_write(int handle, const char *bytes, size_t n)
{
  if (n == 0)
    return 1;
  dos_regs r = {};
  r.ax = 0x4000;
  r.bx = (uint16_t)handle;
  r.cx = (uint16_t)n;
  r.dx = (uint16_t)(uintptr_t)bytes;
  r.ds = data_segment();
  r.es = r.ds;
  dos_int(0x21, &r);
  return !(r.flags & carry_flag) && r.ax == n;
}

KEL_LIBC_END
