// KELVPROB.EXE: KELVORIT.EXE as under a virtual-8086 monitor, whose read_key
// answers the key m (which the program ignores) by writing on row 1 how many
// bytes its heap can still give, in blocks as large as it gives them.
#define read_key keyboard_read_key
#include "platform/dos/keyboard.cpp"
#undef read_key

#include <stdio.h>
#include <stdlib.h>

#include "platform/console.h"

namespace {

constexpr int most_blocks = 64;

// The largest block the heap gives now, found by bisection; 0 for none.
size_t largest_block()
{
  size_t good = 0;
  size_t bad = 0xFFF0;
  while (bad - good > 1) {
    const size_t mid = good + (bad - good) / 2;
    void *p = malloc(mid);
    if (p) {
      free(p);
      good = mid;
    } else {
      bad = mid;
    }
  }
  return good;
}

// Takes the largest block again and again, counting, then gives all back.
void write_heap_left()
{
  void *blocks[most_blocks];
  int count = 0;
  unsigned long left = 0;
  size_t first = 0;
  for (; count < most_blocks; count++) {
    const size_t size = largest_block();
    if (size < 16)
      break;
    blocks[count] = malloc(size);
    if (!blocks[count])
      break;
    if (count == 0)
      first = size;
    left += size;
  }
  for (int k = 0; k < count; k++)
    free(blocks[k]);
  char text[80];
  snprintf(text, sizeof text, "heap left %lu bytes in %d blocks, the largest %lu", left, count,
           (unsigned long)first);
  con_goto(1, 1);
  con_printf("%-79s", text);
}

}  // namespace

uword read_key()
{
  const uword key = keyboard_read_key();
  if (key == 'm')
    write_heap_left();
  return key;
}
