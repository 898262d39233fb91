// Installing and removing the break handler through INT 21h functions 35h
// (get a vector) and 25h (set one).
#include "platform/dos/break_keys.h"

#include "platform/dos/real/break_handlers.h"
#include "platform/dos/real/dos_gate.h"

volatile uint8_t kel_break_seen = 0;

namespace {

// The vectors the program takes, Ctrl-Break's first.
const uint8_t taken_vectors[] = {0x1B, 0x23, 0x24};
constexpr int vector_count = sizeof taken_vectors;
constexpr int ctrl_break = 0;
constexpr int critical_error = 2;

far_vector kept[vector_count];
uword installed = 0;

constexpr uint16_t zero_flag = 0x0040;
constexpr uint16_t segment_bios_data = 0x0040;
constexpr uint16_t bios_break_flag = 0x0071;
constexpr uint8_t break_bit = 0x80;
constexpr uint8_t ctrl_c = 3;

far_vector get_vector(uint8_t number)
{
  dos_regs regs = {};
  regs.ax = (uint16_t)(0x3500 | number);
  regs.ds = data_segment();
  regs.es = data_segment();
  dos_int(0x21, &regs);
  return {regs.bx, regs.es};
}

void set_vector(uint8_t number, far_vector vector)
{
  dos_regs regs = {};
  regs.ax = (uint16_t)(0x2500 | number);
  regs.dx = vector.offset;
  regs.ds = vector.segment;
  regs.es = data_segment();
  dos_int(0x21, &regs);
}

// The word at the head of the keyboard buffer (INT 16h function 01h), or
// 0xFFFF when it is empty. Ctrl-Break leaves 0000h there, Ctrl-C 2E03h.
uint16_t head_key()
{
  dos_regs regs = {};
  regs.ax = 0x0100;
  regs.ds = data_segment();
  regs.es = data_segment();
  dos_int(0x16, &regs);
  return (regs.flags & zero_flag) ? 0xFFFF : regs.ax;
}

void drop_head_key()
{
  dos_regs regs = {};
  regs.ds = data_segment();
  regs.es = data_segment();
  dos_int(0x16, &regs);
}

void drop_break_keys()
{
  for (uint16_t key = head_key(); key == 0 || (key & 0xFF) == ctrl_c; key = head_key())
    drop_head_key();
  uint8_t flag = 0;
  far_read(segment_bios_data, bios_break_flag, &flag, 1);
  flag = (uint8_t)(flag & ~break_bit);
  far_write(segment_bios_data, bios_break_flag, &flag, 1);
}

}  // namespace

void break_keys_install()
{
  if (installed)
    return;
  kel_break_seen = 0;
  for (int i = 0; i < vector_count; i++)
    kept[i] = get_vector(taken_vectors[i]);
  keep_system_handlers(kept[critical_error], kept[ctrl_break]);
  for (int i = 0; i < vector_count; i++)
    set_vector(taken_vectors[i],
               i == critical_error ? critical_handler_vector() : break_handler_vector());
  installed = 1;
}

void break_keys_restore()
{
  if (!installed)
    return;
  for (int i = 0; i < vector_count; i++)
    set_vector(taken_vectors[i], kept[i]);
  drop_break_keys();
  kel_break_seen = 0;
  installed = 0;
}

uword take_break()
{
  if (!kel_break_seen)
    return 0;
  kel_break_seen = 0;
  return 1;
}
