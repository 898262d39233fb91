// Calls a 16-bit entry point (KBDCALLS' KbdGetStatus) with the stack pointer
// at many places near the start of a 64 KB tile, where the 16-bit code's
// stack would run over the tile's start unless the call moves to the tile
// below, and checks each call's result and that the part of the tile above
// the stack pointer is left as it was. Built as an OS/2 program and run in
// 2ine; prints one line for a place that fails and a count at the end.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "platform/os2/kbdcalls.h"

extern "C" {

// Runs fn with ESP at stack, then puts ESP back.
__attribute__((naked)) void run_with_stack(uint32_t, void (*)())
{
  asm(R"(
	pushl	%ebp
	movl	%esp, %ebp
	movl	8(%ebp), %esp
	call	*12(%ebp)
	movl	%ebp, %esp
	popl	%ebp
	ret
)");
}
}

namespace {

constexpr uint32_t tile_size = 0x10000;
constexpr uint8_t untouched = 0x5A;

uint16_t result;
kbd_status status;

void ask_status()
{
  memset(&status, 0, sizeof status);
  status.size = sizeof status;
  result = KbdGetStatus(&status, 0);
}

bool kept_above(const uint8_t *from, const uint8_t *to)
{
  for (const uint8_t *p = from; p < to; p++)
    if (*p != untouched)
      return false;
  return true;
}

}  // namespace

int main()
{
  uint8_t here = 0;
  // The tile below the one in use: the program's stack reaches well below it.
  const uint32_t tile = ((uint32_t)(uintptr_t)&here & ~(tile_size - 1)) - tile_size;
  int places = 0, failed = 0;
  // Every place the calls below can bring the stack pointer to in the first
  // KB of the tile, then places further up, past the room a call needs.
  for (uint32_t offset = 0; offset <= 0x3000; offset += offset < 0x400 ? 4 : 0x100, places++) {
    uint8_t *stack = (uint8_t *)(uintptr_t)(tile + offset);
    uint8_t *end = (uint8_t *)(uintptr_t)(tile + tile_size);
    memset(stack, untouched, (size_t)(end - stack));
    run_with_stack(tile + offset, ask_status);
    const bool ok = result == 0 && status.size == sizeof status && status.mask == 0x0009 &&
                    kept_above(stack, end);
    if (!ok) {
      failed++;
      printf("stack at %04X: result %u, size %u, mask %04X, the tile above it %s\n",
             (unsigned)offset, (unsigned)result, (unsigned)status.size, (unsigned)status.mask,
             kept_above(stack, end) ? "kept" : "written over");
    }
  }
  printf("%d places of the stack, %d failed\n", places, failed);
  return failed ? 1 : 0;
}
