// Keys and cursor shape of the OS/2 build: keys come from the keyboard
// subsystem through the console's character input.
#include "platform/os2/kbdcalls.h"
#include "platform/services.h"

// Scan code of the last extended key, handed out by the next call.
static int pending_scan = -1;

// Reads one key event in raw mode without echo, putting the previous mode
// back afterwards; 0 when it was read.
static uint16_t read_key_event(kbd_key *key)
{
  kbd_status previous = {};
  previous.size = sizeof previous;
  if (KbdGetStatus(&previous, 0) != 0)
    return KbdCharIn(key, kbd_wait, 0);
  const uint16_t wanted = kbd_raw | kbd_echo_off;
  const int change = (previous.mask & wanted) != wanted;
  if (change) {
    kbd_status raw = previous;
    raw.mask = wanted;
    KbdSetStatus(&raw, 0);
  }
  const uint16_t rc = KbdCharIn(key, kbd_wait, 0);
  if (change)
    KbdSetStatus(&previous, 0);
  return rc;
}

// The character input: a character, or 0 for an extended key whose scan code
// the next call returns; -1 when the keyboard can't be read.
static int char_input()
{
  if (pending_scan >= 0) {
    const int scan = pending_scan;
    pending_scan = -1;
    return scan;
  }
  kbd_key key = {};
  if (read_key_event(&key) != 0)
    return -1;
  if (key.ch == 0 || key.ch == 0xE0) {
    pending_scan = key.scan;
    return 0;
  }
  return key.ch;
}

uword read_key()
{
  const int ch = char_input();
  if (ch != 0)
    return (uword)(ch & 0xFF);
  return (uword)char_input() * 256;
}

uword get_cursor_shape()
{
  return 0;
}

void set_cursor_shape(uword) {}
