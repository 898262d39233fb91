// The bottom layer of formatted output: bytes to a DOS file handle through
// INT 21h function 40h.
#include <stdint.h>
#include <string.h>

#include "platform/dos/real/dos_gate.h"
#include "platform/libc/libc_internal.h"

namespace {

constexpr uintptr_t data_segment_bytes = 0x10000;

// DOS reads the bytes through DS:DX, a 16-bit offset: what lies past 64 KB of
// the data segment (a heap block) goes out through this buffer instead.
char staging[128];

bool write_bytes(int handle, const char *bytes, uint16_t n)
{
  dos_regs r = {};
  r.ax = 0x4000;
  r.bx = (uint16_t)handle;
  r.cx = n;
  r.dx = (uint16_t)(uintptr_t)bytes;
  r.ds = data_segment();
  r.es = r.ds;
  dos_int(0x21, &r);
  return !(r.flags & carry_flag) && r.ax == n;
}

}  // namespace

KEL_LIBC_BEGIN

int handle_write(int handle, const char *bytes, size_t n)
{
  while (n > 0) {
    size_t count = n;
    const char *from = bytes;
    if ((uintptr_t)bytes + n > data_segment_bytes) {
      count = n < sizeof staging ? n : sizeof staging;
      memcpy(staging, bytes, count);
      from = staging;
    }
    if (!write_bytes(handle, from, (uint16_t)count))
      return 0;
    bytes += count;
    n -= count;
  }
  return 1;
}

KEL_LIBC_END
