// Real or virtual-8086 mode: the PE bit of the machine status word, set when
// a protected-mode monitor runs the program. SMSW reads it without
// privileges. The check has a file of its own so that a test program can be
// built with another answer.
#include "platform/dos/real/segment_limits.h"

int runs_in_virtual_8086()
{
  uint16_t status;
  asm volatile("smsw %0" : "=r"(status));
  return status & 1;
}
