// The gate to DOS and the BIOS: software interrupts with a register set, and
// memory outside the program's data segment (video memory, BIOS data area).
// The real-mode implementation lives beside this header; host tests link a
// fake of it.
#ifndef KELVORIT_DOS_GATE_H
#define KELVORIT_DOS_GATE_H

#include <stdint.h>

struct dos_regs {
  uint16_t ax, bx, cx, dx, si, di;
  uint16_t ds, es;  // segments for the call; both are given back as the call left them
  uint16_t flags;   // after the call; bit 0 is the carry
};

constexpr uint16_t carry_flag = 0x0001;

// The program's data segment: a pointer into the program's data is the
// offset of this segment, so it goes into a register as it is where it is
// below 64 KB: static data and the stack are, the heap may run past. Buffers
// handed to DOS or the BIOS, and the dos_regs record, lie below.
uint16_t data_segment();

// Issues software interrupt number with the registers in *regs and stores the
// registers it returns there. The program's own DS and ES are back afterwards.
void dos_int(uint8_t number, dos_regs *regs);

// Copies count bytes between far memory at segment:offset and the program's
// data.
void far_read(uint16_t segment, uint16_t offset, void *to, uint16_t count);
void far_write(uint16_t segment, uint16_t offset, const void *from, uint16_t count);

#endif
