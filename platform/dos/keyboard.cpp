// The keyboard and the cursor shape through the PC BIOS (INT 16h, INT 10h).
// Looking for Esc among the keys typed reads the BIOS's keyboard buffer in
// its data area: a ring of key words between a start and an end offset, the
// BIOS taking keys out at its head and the keyboard interrupt putting them
// in at its tail.
//
// A DOS screen never changes its size, but DOS's critical-error question is
// written over the program's screen: the first look at the keys after it
// answers key_resize, so that the screen is drawn again whole.
#include "platform/dos/break_keys.h"
#include "platform/dos/real/break_handlers.h"
#include "platform/dos/real/dos_gate.h"
#include "platform/services.h"

namespace {

// What Ctrl-C and Ctrl-Break leave in the keyboard buffer.
constexpr uint16_t ctrl_c = 3;
constexpr uint16_t ctrl_break_key = 0x0000;

constexpr uint16_t segment_bios_data = 0x0040;
constexpr uint16_t bios_key_head = 0x001A;    // the head's offset, then the tail's
constexpr uint16_t bios_key_bounds = 0x0080;  // the ring's start, then its end
// The ring of the PC and XT BIOS, which has no bounds in its data area.
constexpr uint16_t standard_start = 0x001E;
constexpr uint16_t standard_end = 0x003E;
constexpr uint16_t max_ring_bytes = 512;

struct key_ring {
  uint16_t head, tail, start, end;
};

void bios_call(uint8_t number, dos_regs *regs)
{
  regs->ds = data_segment();
  regs->es = data_segment();
  dos_int(number, regs);
}

bool in_ring(const key_ring &ring, uint16_t at)
{
  return at >= ring.start && at < ring.end && (at - ring.start) % 2 == 0;
}

// The ring as the BIOS keeps it; false when its offsets make no ring.
bool read_ring(key_ring *ring)
{
  uint16_t place[2];
  far_read(segment_bios_data, bios_key_head, place, sizeof place);
  uint16_t bounds[2];
  far_read(segment_bios_data, bios_key_bounds, bounds, sizeof bounds);
  ring->head = place[0];
  ring->tail = place[1];
  ring->start = bounds[0];
  ring->end = bounds[1];
  if (ring->start >= ring->end || ring->end - ring->start > max_ring_bytes ||
      !in_ring(*ring, ring->head) || !in_ring(*ring, ring->tail)) {
    ring->start = standard_start;
    ring->end = standard_end;
  }
  return in_ring(*ring, ring->head) && in_ring(*ring, ring->tail);
}

uint16_t next_slot(const key_ring &ring, uint16_t at)
{
  at = (uint16_t)(at + 2);
  return at == ring.end ? ring.start : at;
}

uint16_t previous_slot(const key_ring &ring, uint16_t at)
{
  return at == ring.start ? (uint16_t)(ring.end - 2) : (uint16_t)(at - 2);
}

uint16_t key_at(uint16_t at)
{
  uint16_t key = 0;
  far_read(segment_bios_data, at, &key, sizeof key);
  return key;
}

bool stops_the_scan(uint16_t key)
{
  const uint16_t ch = key & 0xFF;
  return ch == key_esc || ch == ctrl_c || key == ctrl_break_key;
}

// Moves the key at slot at to the head, where the BIOS takes it out: the
// keys before it move one slot on. The keyboard interrupt writes only at
// the tail, which none of these slots is, so no key typed meanwhile is lost.
void move_to_head(const key_ring &ring, uint16_t at)
{
  const uint16_t key = key_at(at);
  for (; at != ring.head; at = previous_slot(ring, at)) {
    const uint16_t before = key_at(previous_slot(ring, at));
    far_write(segment_bios_data, at, &before, sizeof before);
  }
  far_write(segment_bios_data, ring.head, &key, sizeof key);
}

// 1 once after DOS has written its question on the screen.
bool screen_spoilt()
{
  if (!kel_critical_asked)
    return false;
  kel_critical_asked = 0;
  return true;
}

// Waits for a key and takes it out (function 00h): scan code high,
// character low.
uint16_t bios_read_key()
{
  dos_regs regs = {};
  regs.ax = 0x0000;
  bios_call(0x16, &regs);
  return regs.ax;
}

}  // namespace

uword read_key()
{
  if (screen_spoilt())
    return key_resize;
  const uint16_t key = bios_read_key();
  const uint16_t ch = key & 0xFF;
  return ch ? ch : key;
}

// Esc, Ctrl-C and Ctrl-Break wherever they wait among the keys typed, or
// seen by the break handler, count as Esc: the first of them is taken out,
// and every other key stays where it is, in its order, for read_key.
uword peek_key()
{
  if (take_break())
    return key_esc;
  if (screen_spoilt())
    return key_resize;
  key_ring ring;
  if (!read_ring(&ring))
    return 0;
  for (uint16_t at = ring.head; at != ring.tail; at = next_slot(ring, at)) {
    if (stops_the_scan(key_at(at))) {
      move_to_head(ring, at);
      bios_read_key();
      return key_esc;
    }
  }
  return 0;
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
