// The OS/2 keyboard calls on Linux: keys from the terminal through curses,
// turned into PC key events. The terminal stays in character mode without
// echo for the whole session, so the input mode is kept as a setting that
// KbdGetStatus reports back; ^C stays a signal, which ends the program with
// the terminal given back. When the terminal is gone, the program ends.
#include <curses.h>
#include <errno.h>
#include <limits.h>
#include <poll.h>
#include <stdlib.h>
#include <time.h>
#include <wchar.h>

#include "platform/os2/terminal/key_map.h"
#include "platform/os2/terminal/screen_session.h"
#include "platform/os2/terminal/terminal_codes.h"
#include "platform/os2/kbdcalls.h"
#include "platform/os2/terminal/mouse.h"

namespace {

uint16_t input_mode = kbd_echo_on | kbd_cooked;

constexpr uint16_t kbd_error_no_terminal = 0x4101;
constexpr uint16_t kbd_error_read = 0x4102;
constexpr uint16_t kbd_error_parameter = 0x4104;

// How long the rest of a character may take to come, as the escape delay.
constexpr int rest_delay_ms = 25;
// Without waiting, the terminal is looked at no more often than this: the
// scan asks between directories, many thousand times a second.
constexpr long long look_interval_ms = 4;
long long last_look_ms = -look_interval_ms;

// One byte or curses key code within delay_ms (-1: however long it takes);
// ERR when none came.
int read_input(int delay_ms)
{
  wtimeout(stdscr, delay_ms);
  return wgetch(stdscr);
}

// The terminal has hung up or its input has ended: nobody can answer any
// more.
bool input_is_gone()
{
  pollfd input = {screen_input_fd(), POLLIN, 0};
  return poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

[[noreturn]] void end_of_input()
{
  screen_end();
  fprintf(stderr, "kelvorit: the terminal has gone away\n");
  exit(2);
}

// The character of the locale that begins with the byte first, read on as
// long as its bytes may still form one. A byte that breaks it off is left for
// the next read, so that an Esc after a stray byte is an Esc; the bytes
// before it, or a character that never ends, are no key. 1 and *code, or 0.
int finish_char(int first, uint32_t *code)
{
  char bytes[MB_LEN_MAX];
  size_t count = 0;
  bytes[count++] = (char)first;
  for (;;) {
    mbstate_t decoding = {};
    wchar_t wide = 0;
    const size_t result = mbrtowc(&wide, bytes, count, &decoding);
    if (result == (size_t)-1) {
      if (count > 1)
        ungetch((unsigned char)bytes[count - 1]);
      return 0;
    }
    if (result != (size_t)-2) {
      *code = (uint32_t)wide;
      return 1;
    }
    if (count == sizeof bytes)
      return 0;
    const int next = read_input(rest_delay_ms);
    if (next == ERR)
      return 0;
    if (next > 0xFF) {
      ungetch(next);
      return 0;
    }
    bytes[count++] = (char)next;
  }
}

// Whether curses gives code for bytes that don't begin with Esc, such as
// Backspace's one byte: after an Esc, such a key was pressed with Alt. A
// code bound to no bytes at all (a resize) is no key pressed.
bool sent_without_escape(int code)
{
  bool bound = false, escape = false;
  for (int n = 0;; n++) {
    char *bytes = keybound(code, n);
    if (bytes == nullptr)
      break;
    bound = true;
    escape = escape || bytes[0] == 27;
    free(bytes);
  }
  return bound && !escape;
}

// After an Esc that curses could not match to a key, takes what follows at
// once: the rest of a sequence the terminal sent for some key (ESC [ ... final
// byte, ESC O x) or the key pressed with Alt (ESC x, Alt+Backspace's ESC DEL
// too). 1 when it did, so that the Esc was no key of its own; another Esc or
// a whole key whose bytes begin with Esc is left for the next read.
int skip_unknown_sequence()
{
  int ch = read_input(0);
  if (ch == ERR)
    return 0;
  if (ch > 0xFF && sent_without_escape(ch))
    return 1;
  if (ch > 0xFF || ch == 27) {
    ungetch(ch);
    return 0;
  }
  if (ch == '[' || ch == 'O') {
    const bool control_sequence = ch == '[';
    do {
      ch = read_input(0);
    } while (control_sequence && ch != ERR && ch <= 0xFF && !(ch >= 0x40 && ch <= 0x7E));
    if (ch > 0xFF)
      ungetch(ch);
  } else if (ch >= 0x80) {
    uint32_t code = 0;
    finish_char(ch, &code);
  }
  return 1;
}

uint16_t deliver(kbd_key *key)
{
  key->status = kbd_final_char;
  key->time = (uint32_t)now_ms();
  return 0;
}

}  // namespace

// Without waiting, no key is an event without a final character, as OS/2
// gives it.
uint16_t KbdCharIn(kbd_key *key, uint16_t wait, kbd_handle)
{
  *key = kbd_key{};
  if (!screen_take_terminal())
    return kbd_error_no_terminal;
  const bool waiting = wait != kbd_no_wait;
  // While the program only looks for keys, what it drew last is shown too.
  if (waiting) {
    screen_present();
  } else {
    const long long now = now_ms();
    if (now - last_look_ms < look_interval_ms)
      return 0;
    last_look_ms = now;
    screen_present_if_due();
  }
  for (;;) {
    errno = 0;
    const int ch = read_input(waiting ? -1 : 0);
    if (ch == ERR) {
      if (input_is_gone())
        end_of_input();
      if (!waiting)
        return 0;
      // A signal came; after a stop the screen is drawn again at once.
      if (errno == EINTR) {
        screen_present();
        continue;
      }
      // A read that fails for another reason may fail again at once: a pause
      // keeps a caller that reads on from spinning.
      const timespec pause = {0, 100 * 1000 * 1000};
      nanosleep(&pause, nullptr);
      return kbd_error_read;
    }
    if (ch == KEY_RESIZE) {
      screen_resized();
      key->scan = kbd_scan_resize;
      return deliver(key);
    }
    if (ch == KEY_MOUSE) {
      if (take_mouse_event(key))
        return deliver(key);
      continue;
    }
    if (ch == 27 && skip_unknown_sequence())
      continue;
    uint32_t value = (uint32_t)ch;
    if (ch >= 0x80 && ch <= 0xFF && !finish_char(ch, &value))
      continue;
    if (map_key(ch > 0xFF, value, key))
      return deliver(key);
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
