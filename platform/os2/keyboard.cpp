// Keys and cursor shape of the OS/2 build: keys come from the keyboard
// subsystem through the console's character input.
#include "platform/os2/kbdcalls.h"
#include "platform/services.h"

static_assert(key_resize == kbd_scan_resize * 256, "a resize reads as its scan code × 256");
static_assert(key_click == kbd_scan_click * 256 && key_wheel_up == kbd_scan_wheel_up * 256 &&
                  key_wheel_down == kbd_scan_wheel_down * 256,
              "the mouse reads as its scan codes × 256");

namespace {

// Scan code of the last extended key, handed out by the next call.
int pending_scan = -1;

// Keys that came while peek_key looked for Esc, for read_key in their order.
// Type-ahead beyond its size is dropped, as a full keyboard buffer does.
constexpr int ahead_size = 16;
kbd_key ahead[ahead_size];
int ahead_first = 0;
int ahead_count = 0;

// Reads one key event in raw mode without echo, putting the previous mode
// back afterwards; 0 when it was read. Without waiting, an event whose status
// has no final character means that no key had come.
uint16_t read_key_event(kbd_key *key, uint16_t wait)
{
  kbd_status previous = {};
  previous.size = sizeof previous;
  if (KbdGetStatus(&previous, 0) != 0)
    return KbdCharIn(key, wait, 0);
  const uint16_t wanted = kbd_raw | kbd_echo_off;
  const int change = (previous.mask & wanted) != wanted;
  if (change) {
    kbd_status raw = previous;
    raw.mask = wanted;
    KbdSetStatus(&raw, 0);
  }
  const uint16_t rc = KbdCharIn(key, wait, 0);
  if (change)
    KbdSetStatus(&previous, 0);
  return rc;
}

// The next key event: one peek_key kept back, else one read waiting for it.
uint16_t next_key_event(kbd_key *key)
{
  if (ahead_count == 0)
    return read_key_event(key, kbd_wait);
  *key = ahead[ahead_first];
  ahead_first = (ahead_first + 1) % ahead_size;
  --ahead_count;
  return 0;
}

// The character input: a character, or 0 for an extended key whose scan code
// the next call returns; -1 when the keyboard can't be read.
int char_input()
{
  if (pending_scan >= 0) {
    const int scan = pending_scan;
    pending_scan = -1;
    return scan;
  }
  kbd_key key = {};
  if (next_key_event(&key) != 0)
    return -1;
  if (key.ch == 0 || key.ch == 0xE0) {
    pending_scan = key.scan;
    return 0;
  }
  return key.ch;
}

}  // namespace

uword read_key()
{
  const int ch = char_input();
  if (ch != 0)
    return (uword)(ch & 0xFF);
  return (uword)char_input() * 256;
}

// Takes every key that has come; Esc and a resize are answered at once, the
// others wait in the type-ahead.
uword peek_key()
{
  for (;;) {
    kbd_key key = {};
    if (read_key_event(&key, kbd_no_wait) != 0 || (key.status & kbd_final_char) == 0)
      return 0;
    if (key.ch == key_esc)
      return key_esc;
    if (key.ch == 0 && key.scan == kbd_scan_resize)
      return key_resize;
    if (ahead_count < ahead_size) {
      ahead[(ahead_first + ahead_count) % ahead_size] = key;
      ++ahead_count;
    }
  }
}

uword get_cursor_shape()
{
  return 0;
}

void set_cursor_shape(uword) {}
