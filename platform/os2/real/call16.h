// Calls into the 16-bit entry points of VIOCALLS and KBDCALLS from the 32-bit
// program. A call is built as a 16-bit caller would push it, in the Pascal
// order (the first argument first); the entry point removes its arguments
// and leaves its result in AX.
//
// A 16-bit entry point addresses memory through 16:16 pointers, and a 16:16
// pointer reaches only to the end of the 64 KB tile it points into. So the
// bytes a pointer argument stands for are copied into a transfer area that
// lies within one tile, the entry point is given the area's 16:16 alias (from
// DosFlatToSel), and what it wrote there is copied back after the call.
#ifndef KELVORIT_CALL16_H
#define KELVORIT_CALL16_H

#include <stddef.h>
#include <stdint.h>

// The most argument words and pointer arguments one call takes.
constexpr uint32_t call16_max_words = 16;
constexpr uint32_t call16_max_pointers = 4;

// Given for a call whose pointer arguments don't fit the transfer area
// together (the call is not made): the system's "invalid parameter".
constexpr uint16_t call16_error_too_long = 87;

struct call16_pointer {
  void *flat;       // where the caller's bytes are; 0 for bytes only read
  uint32_t offset;  // where their copy is in the transfer area
  uint32_t bytes;
};

struct call16_frame {
  // The argument words as they lie on the 16-bit stack: the last argument
  // at the lowest address. Filled from the end as arguments are pushed.
  uint16_t words[call16_max_words];
  uint32_t word_count;
  call16_pointer pointers[call16_max_pointers];
  uint32_t pointer_count;
  uint32_t area_used;  // bytes of the transfer area taken
  uint32_t too_long;   // an argument did not fit
};

void call16_start(call16_frame *frame);
void call16_push_word(call16_frame *frame, uint16_t word);
// Pushes a 16:16 pointer to a copy of the bytes bytes at data; a pointer
// that is 0 stays 0. push_in is for bytes the entry point only reads,
// push_in_out for bytes it may also write, which are copied back.
void call16_push_in(call16_frame *frame, const void *data, uint32_t bytes);
void call16_push_in_out(call16_frame *frame, void *data, uint32_t bytes);
// Calls the entry point and copies back what it wrote; its result.
uint16_t call16_finish(call16_frame *frame, void (*entry)());

#endif
