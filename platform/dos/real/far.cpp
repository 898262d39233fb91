// Memory outside the data segment. Reads go through FS; the compiled code
// needs DS = ES = SS on the program's data outside any one asm statement.
#include <stdint.h>

#include "platform/dos/real/dos_gate.h"

uint16_t data_segment()
{
  uint16_t segment;
  asm("movw %%ds, %0" : "=r"(segment));
  return segment;
}

// EDI is not the compiler's (see dos_program.cmake): each statement keeps it.
void far_read(uint16_t segment, uint16_t offset, void *to, uint16_t count)
{
  uint32_t from = offset;
  uint32_t n = count;
  asm volatile("pushl %%edi\n\t"
               "movl %[to], %%edi\n\t"
               "movw %w[segment], %%fs\n\t"
               "addr32 rep movsb %%fs:(%%esi), %%es:(%%edi)\n\t"
               "popl %%edi"
               : "+S"(from), "+c"(n)
               : [to] "r"(to), [segment] "r"(segment)
               : "memory");
}

// A string move writes through ES only, so ES takes the far segment for the
// length of this one statement.
void far_write(uint16_t segment, uint16_t offset, const void *from, uint16_t count)
{
  uint32_t to = offset;
  uint32_t n = count;
  asm volatile("pushl %%edi\n\t"
               "pushw %%es\n\t"
               "movl %[to], %%edi\n\t"
               "movw %w[segment], %%es\n\t"
               "addr32 rep movsb (%%esi), %%es:(%%edi)\n\t"
               "popw %%es\n\t"
               "popl %%edi"
               : "+S"(from), "+c"(n)
               : [to] "r"(to), [segment] "r"(segment)
               : "memory");
}
