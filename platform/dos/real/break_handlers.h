// The program's own handlers: one of Ctrl-Break (INT 1Bh, which the BIOS
// calls) and Ctrl-C (INT 23h, which DOS calls), which notes the key in
// kel_break_seen and returns, so that DOS neither prints "^C" nor ends the
// program; and one of critical errors (INT 24h), which passes the question
// to the system's handler and, when the answer is to end the program, puts
// the system's Ctrl-Break vector back first (DOS puts back INT 23h and 24h
// itself, but not INT 1Bh). The real handlers live beside this header; host
// tests link a fake of them.
//
// A failed call asks one question: its further errors are failed without
// asking, and an Ignore counts as Fail where the call may fail.
#ifndef KELVORIT_BREAK_HANDLERS_H
#define KELVORIT_BREAK_HANDLERS_H

#include <stdint.h>

// An interrupt vector as it lies in the vector table.
struct far_vector {
  uint16_t offset;
  uint16_t segment;
};

// Where the handlers lie.
far_vector break_handler_vector();
far_vector critical_handler_vector();

// Tells the critical-error handler the system's handler it passes the
// question to, and the Ctrl-Break vector it puts back before DOS ends the
// program.
void keep_system_handlers(far_vector critical, far_vector ctrl_break);

// Set to 1 by the break handler; the program clears it.
extern "C" volatile uint8_t kel_break_seen;
// Set to 1 by the critical-error handler: kel_critical_asked when the system
// has asked its question on the screen, kel_critical_failed when a call has
// been answered Fail (or Ignore, which counts as Fail); the program clears
// them.
extern "C" volatile uint8_t kel_critical_asked;
extern "C" volatile uint8_t kel_critical_failed;

#endif
