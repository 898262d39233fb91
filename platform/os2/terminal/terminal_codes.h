// What the stand-in answers beyond the OS/2 calls themselves: its own error
// codes, the smallest terminal it takes as a screen, and the key event by
// which it reports a change of the terminal's size.
#ifndef KELVORIT_TERMINAL_CODES_H
#define KELVORIT_TERMINAL_CODES_H

#include <stdint.h>

#include "platform/services.h"

// The smallest terminal the stand-in takes as a screen.
constexpr uint16_t vio_min_cols = 64;
constexpr uint16_t vio_min_rows = 8;

enum : uint16_t {
  vio_error_not_terminal = 0x4001,  // standard input or output is no terminal
  vio_error_terminal = 0x4002,      // the terminal can't be driven
  vio_error_parameter = 0x4003,     // a position or length outside the screen
  // The terminal is smaller than vio_min_cols × vio_min_rows; VioGetMode
  // still gives its size.
  vio_error_too_small = 0x4004,
};

// A change of the terminal's size comes as an event of character 0 with
// this scan code, which no PC key has.
constexpr uint8_t kbd_scan_resize = 0xFF;
static_assert(key_resize == kbd_scan_resize * 256, "a resize reads as its scan code × 256");
// So are the mouse's left button and its wheel, where the terminal reports
// them.
constexpr uint8_t kbd_scan_click = 0xFE;
constexpr uint8_t kbd_scan_wheel_up = 0xFD;
constexpr uint8_t kbd_scan_wheel_down = 0xFC;
static_assert(key_click == kbd_scan_click * 256 && key_wheel_up == kbd_scan_wheel_up * 256 &&
                  key_wheel_down == kbd_scan_wheel_down * 256,
              "the mouse reads as its scan codes × 256");

#endif
