// The program's own handler of Ctrl-Break (INT 1Bh, which the BIOS calls) and
// Ctrl-C (INT 23h, which DOS calls): it notes the key in kel_break_seen and
// returns, so that DOS neither prints "^C" nor ends the program. The real
// handler lives beside this header; host tests link a fake of it.
#ifndef KELVORIT_BREAK_HANDLERS_H
#define KELVORIT_BREAK_HANDLERS_H

#include <stdint.h>

// An interrupt vector as it lies in the vector table.
struct far_vector {
  uint16_t offset;
  uint16_t segment;
};

// Where the program's handler lies, for INT 1Bh and INT 23h alike.
far_vector break_handler_vector();

// Set to 1 by the handler; the program clears it.
extern "C" volatile uint8_t kel_break_seen;

#endif
