// The OS/2 keyboard calls the character input uses, as this program declares
// them. Every call returns 0 on success or an error code. Handle 0 is the
// keyboard of the program's own session.
#ifndef KELVORIT_KBDCALLS_H
#define KELVORIT_KBDCALLS_H

#include <stdint.h>

typedef uint16_t kbd_handle;

// One key event. A key without a character comes with ch 0 (keypad and
// function keys) or 0xE0 (the separate cursor block), and its scan code.
// The system's record has no padding: time follows shift_state directly.
struct __attribute__((packed)) kbd_key {
  uint8_t ch;
  uint8_t scan;
  uint8_t status;
  uint8_t reserved;
  uint16_t shift_state;
  uint32_t time;  // milliseconds
};
static_assert(sizeof(kbd_key) == 10, "a key event is 10 bytes");

// The input mode, as KbdGetStatus fills it in; KbdSetStatus changes the
// parts whose bits are set in mask.
struct kbd_status {
  uint16_t size;  // bytes of this record, set by the caller
  uint16_t mask;  // kbd_echo_on ... kbd_cooked
  uint16_t turnaround;
  uint16_t interim;
  uint16_t shift_state;
};
static_assert(sizeof(kbd_status) == 10, "the input mode is 10 bytes");

enum : uint16_t {
  kbd_echo_on = 0x0001,
  kbd_echo_off = 0x0002,
  kbd_raw = 0x0004,     // keys as they come, without line editing
  kbd_cooked = 0x0008,  // line editing
};

enum : uint16_t {
  kbd_wait = 0,
  kbd_no_wait = 1,
};

// Status bit of a key event that holds a character: without waiting,
// KbdCharIn succeeds with this bit clear when no key has come.
constexpr uint8_t kbd_final_char = 0x40;

// The stand-in reports a change of the terminal's size as an event of
// character 0 with this scan code, which no PC key has.
constexpr uint8_t kbd_scan_resize = 0xFF;
// So are the mouse's left button and its wheel, where the terminal reports
// them.
constexpr uint8_t kbd_scan_click = 0xFE;
constexpr uint8_t kbd_scan_wheel_up = 0xFD;
constexpr uint8_t kbd_scan_wheel_down = 0xFC;

extern "C" {
uint16_t KbdCharIn(kbd_key *key, uint16_t wait, kbd_handle kbd);
uint16_t KbdGetStatus(kbd_status *status, kbd_handle kbd);
uint16_t KbdSetStatus(const kbd_status *status, kbd_handle kbd);
}

#endif
