// The OS/2 keyboard calls on Linux: keys from the terminal through curses,
// turned into PC key events. The terminal stays in character mode without
// echo for the whole session, so the input mode is kept as a setting that
// KbdGetStatus reports back; ^C stays a signal, which ends the program with
// the terminal given back.
#include <curses.h>
#include <errno.h>
#include <time.h>

#include "platform/os2/host/key_map.h"
#include "platform/os2/host/screen_host.h"
#include "platform/os2/kbdcalls.h"

namespace {

uint16_t input_mode = kbd_echo_on | kbd_cooked;

constexpr uint16_t kbd_error_no_terminal = 0x4101;
constexpr uint16_t kbd_error_read = 0x4102;
constexpr uint16_t kbd_error_no_key = 0x4103;
constexpr uint16_t kbd_error_parameter = 0x4104;

// After an Esc that curses could not match to a key, takes what follows at
// once: the rest of a sequence the terminal sent for some key (ESC [ ... final
// byte, ESC O x) or the key pressed with Alt (ESC x). 1 when it did, so that
// the Esc was no key of its own; another Esc or a whole key is left for the
// next read.
int skip_unknown_sequence()
{
  nodelay(stdscr, TRUE);
  wint_t value = 0;
  int kind = wget_wch(stdscr, &value);
  if (kind == ERR)
    return 0;
  if (kind == KEY_CODE_YES) {
    ungetch((int)value);
    return 0;
  }
  if (value == 27) {
    unget_wch(27);
    return 0;
  }
  if (value == '[' || value == 'O') {
    const bool control_sequence = value == '[';
    do {
      kind = wget_wch(stdscr, &value);
    } while (control_sequence && kind == OK && !(value >= 0x40 && value <= 0x7E));
  }
  return 1;
}

uint32_t now_ms()
{
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (uint32_t)(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

}  // namespace

uint16_t KbdCharIn(kbd_key *key, uint16_t wait, kbd_handle)
{
  if (!screen_take_terminal())
    return kbd_error_no_terminal;
  screen_present();
  for (;;) {
    nodelay(stdscr, wait == kbd_no_wait ? TRUE : FALSE);
    wint_t value = 0;
    errno = 0;
    const int kind = wget_wch(stdscr, &value);
    if (kind == ERR) {
      if (wait == kbd_no_wait)
        return kbd_error_no_key;
      if (errno == EINTR)
        continue;
      // A terminal that is gone gives this at once, again and again: a pause
      // keeps a caller that reads on from spinning.
      const timespec pause = {0, 100 * 1000 * 1000};
      nanosleep(&pause, nullptr);
      return kbd_error_read;
    }
    if (kind == KEY_CODE_YES && value == KEY_RESIZE) {
      screen_resized();
      continue;
    }
    if (kind == OK && value == 27 && skip_unknown_sequence())
      continue;
    if (map_key(kind == KEY_CODE_YES, (uint32_t)value, key)) {
      key->time = now_ms();
      return 0;
    }
  }
}

uint16_t KbdGetStatus(kbd_status *status, kbd_handle)
{
  status->mask = input_mode;
  status->turnaround = '\r';
  status->interim = 0;
  status->shift_state = 0;
  return 0;
}

uint16_t KbdSetStatus(const kbd_status *status, kbd_handle)
{
  const uint16_t mask = status->mask;
  const uint16_t echo = kbd_echo_on | kbd_echo_off, mode = kbd_raw | kbd_cooked;
  if ((mask & echo) == echo || (mask & mode) == mode)
    return kbd_error_parameter;
  if (mask & kbd_echo_on)
    input_mode = (uint16_t)((input_mode & ~kbd_echo_off) | kbd_echo_on);
  if (mask & kbd_echo_off)
    input_mode = (uint16_t)((input_mode & ~kbd_echo_on) | kbd_echo_off);
  if (mask & kbd_raw)
    input_mode = (uint16_t)((input_mode & ~kbd_cooked) | kbd_raw);
  if (mask & kbd_cooked)
    input_mode = (uint16_t)((input_mode & ~kbd_raw) | kbd_cooked);
  return 0;
}
