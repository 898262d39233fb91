// HEAPCHK.EXE: how far the heap of a DOS program reaches. It takes the whole
// heap in blocks, writes into each a pattern made from the addresses, reads
// every block back once all are written (so that two blocks at one place in
// memory show), reads the top of the heap again through a segment of its own
// at the linear address it must have, and moves bytes there with the C
// library's memory functions. Prints the figures, then one line per check,
// and last a line long enough to be formatted in the heap.
//
//   HEAPCHK past    the heap must reach past the data segment's 64 KB
//   HEAPCHK within  the heap must stay in the data segment
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/dos/real/dos_gate.h"

namespace {

constexpr uintptr_t segment_bytes = 0x10000;
constexpr size_t block_sizes[] = {16384, 1024, 64, 8};
constexpr int max_blocks = 512;

struct block {
  uint8_t *at;
  size_t size;
};

block blocks[max_blocks];
int block_count;

void report(bool ok, const char *what)
{
  printf("%s %s\n", ok ? "ok" : "FAILED", what);
}

uint8_t pattern(uintptr_t address)
{
  return (uint8_t)(address ^ (address >> 8) ^ (address >> 16) ^ 0x5A);
}

void take_whole_heap()
{
  for (size_t size : block_sizes) {
    while (block_count < max_blocks) {
      void *p = malloc(size);
      if (!p)
        break;
      blocks[block_count++] = {(uint8_t *)p, size};
    }
  }
}

bool blocks_read_back()
{
  for (int b = 0; b < block_count; b++)
    for (size_t i = 0; i < blocks[b].size; i++)
      blocks[b].at[i] = pattern((uintptr_t)(blocks[b].at + i));
  for (int b = 0; b < block_count; b++)
    for (size_t i = 0; i < blocks[b].size; i++)
      if (blocks[b].at[i] != pattern((uintptr_t)(blocks[b].at + i)))
        return false;
  return true;
}

// The last bytes of the highest block, read through the segment of their
// linear address.
bool top_is_at_its_linear_address(const block &top)
{
  uint8_t seen[16];
  uint16_t n = top.size < sizeof seen ? (uint16_t)top.size : (uint16_t)sizeof seen;
  uint8_t *last = top.at + top.size - n;
  uint32_t linear = ((uint32_t)data_segment() << 4) + (uint32_t)(uintptr_t)last;
  far_read((uint16_t)(linear >> 4), (uint16_t)(linear & 15), seen, n);
  for (uint16_t i = 0; i < n; i++)
    if (seen[i] != pattern((uintptr_t)(last + i)))
      return false;
  return true;
}

// memset, memcpy and memmove on a block high in the heap: they must reach it
// at its own offsets, not at offsets wrapped at 64 KB.
bool memory_functions_reach(const block &top)
{
  uint8_t *half = top.at + top.size / 2;
  size_t n = top.size / 2;
  memset(top.at, 0xA5, n);
  memcpy(half, top.at, n);
  memmove(top.at + 1, top.at, n - 1);
  top.at[0] = 0x3C;
  for (size_t i = 0; i < top.size; i++)
    if (top.at[i] != (i == 0 ? 0x3C : 0xA5))
      return false;
  return true;
}

// The size of the program's memory block in paragraphs, as DOS gives it when
// asked for more than it has.
uint16_t memory_block_paragraphs()
{
  dos_regs r = {};
  r.ax = 0x6200;
  r.ds = data_segment();
  r.es = r.ds;
  dos_int(0x21, &r);
  uint16_t psp = r.bx;
  r = {};
  r.ax = 0x4A00;
  r.bx = 0xFFFF;
  r.ds = data_segment();
  r.es = psp;
  dos_int(0x21, &r);
  return r.bx;
}

}  // namespace

int main(int argc, char **argv)
{
  bool past = argc > 1 && strcmp(argv[1], "past") == 0;
  take_whole_heap();
  unsigned long inside = 0, beyond = 0;
  int top = 0, top_large = 0;
  for (int b = 0; b < block_count; b++) {
    if ((uintptr_t)blocks[b].at >= segment_bytes)
      beyond += blocks[b].size;
    else
      inside += blocks[b].size;
    if (blocks[b].at > blocks[top].at)
      top = b;
    if (blocks[b].size == block_sizes[0] && blocks[b].at > blocks[top_large].at)
      top_large = b;
  }
  printf("heap: %lu bytes in the data segment, %lu past it; memory block %u paragraphs\n", inside,
         beyond, memory_block_paragraphs());
  if (past)
    report(beyond > 0, "the heap reaches past the data segment");
  else
    report(beyond == 0, "the heap stays in the data segment");
  report(block_count > 0 && block_count < max_blocks, "the heap is taken whole");
  report(blocks_read_back(), "every block reads back what was written");
  report(block_count > 0 && top_is_at_its_linear_address(blocks[top]),
         "the top of the heap is memory at its linear address");
  report(block_count > 0 && memory_functions_reach(blocks[top_large]),
         "memset, memcpy and memmove reach the top of the heap");
  // A text too long for printf's own buffer is formatted in the one block
  // left free, high in the heap, and written to DOS from there.
  free(blocks[top_large].at);
  printf("%s%0*d\n", "a long line formatted in the heap is written whole: ", 100, 0);
  return 0;
}
