// The keyboard and the cursor shape through the PC BIOS (INT 16h, INT 10h).
#include "platform/dos/break_keys.h"
#include "platform/dos/real/dos_gate.h"
#include "platform/services.h"

namespace {

// The flag INT 16h function 01h clears when a key waits.
constexpr uint16_t zero_flag = 0x0040;
// What Ctrl-C and Ctrl-Break leave in the keyboard buffer.
constexpr uint16_t ctrl_c = 3;
constexpr uint16_t ctrl_break_key = 0x0000;

void bios_call(uint8_t number, dos_regs *regs)
{
  regs->ds = data_segment();
  regs->es = data_segment();
  dos_int(number, regs);
}

}  // namespace

uword read_key()
{
  dos_regs regs = {};
  regs.ax = 0x0000;
  bios_call(0x16, &regs);
  uint16_t ch = regs.ax & 0xFF;
  return ch ? ch : regs.ax;
}

// Function 01h shows the key at the head of the buffer without taking it;
// only Esc is taken out, so any other key is left for read_key. Ctrl-C and
// Ctrl-Break, seen by the break handler or waiting at the head, count as Esc.
// A DOS screen never changes its size.
uword peek_key()
{
  if (take_break())
    return key_esc;
  dos_regs regs = {};
  regs.ax = 0x0100;
  bios_call(0x16, &regs);
  if ((regs.flags & zero_flag) != 0)
    return 0;
  const uint16_t ch = regs.ax & 0xFF;
  if (ch != key_esc && ch != ctrl_c && regs.ax != ctrl_break_key)
    return 0;
  read_key();
  return key_esc;
}

uword get_cursor_shape()
{
  dos_regs regs = {};
  regs.ax = 0x0300;
  regs.bx = 0x0000;  // video page 0
  bios_call(0x10, &regs);
  return regs.cx;
}

void set_cursor_shape(uword shape)
{
  dos_regs regs = {};
  regs.ax = 0x0100;
  regs.cx = (uint16_t)shape;
  bios_call(0x10, &regs);
}
