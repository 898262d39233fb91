// The heap: one region cut into blocks that lie end to end. Each block starts
// with a header giving its whole size and whether it is in use; free
// neighbours are merged when a block is freed and when the heap is searched.
// Block sizes are multiples of the header, so every block stays aligned as
// the region's start is.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "libc_internal.h"

namespace {

struct block {
  size_t size;  // bytes of the block, header included
  size_t used;
};

constexpr size_t unit = sizeof(block);

block *heap_first;
block *heap_limit;  // just past the last block

block *next_of(block *b)
{
  return (block *)((char *)b + b->size);
}

void *payload(block *b)
{
  return b + 1;
}

block *header_of(void *p)
{
  return (block *)p - 1;
}

// The block size that holds n payload bytes, or 0 when none could.
size_t block_size_for(size_t n)
{
  if (n > (size_t)((char *)heap_limit - (char *)heap_first))
    return 0;
  if (n == 0)
    n = 1;
  return (n + unit - 1) / unit * unit + unit;
}

// Merges the free blocks that follow b into it.
void absorb_free_followers(block *b)
{
  for (block *n = next_of(b); n < heap_limit && !n->used; n = next_of(b))
    b->size += n->size;
}

// Gives the end of b beyond size bytes back as a free block, if it is big
// enough to be one.
void split(block *b, size_t size)
{
  if (b->size - size < 2 * unit)
    return;
  block *rest = (block *)((char *)b + size);
  rest->size = b->size - size;
  rest->used = 0;
  b->size = size;
  absorb_free_followers(rest);
}

block *find_free(size_t size)
{
  for (block *b = heap_first; b < heap_limit; b = next_of(b)) {
    if (b->used)
      continue;
    absorb_free_followers(b);
    if (b->size >= size)
      return b;
  }
  return nullptr;
}

// The free block just before b, if there is one.
block *free_predecessor(block *b)
{
  block *prev = nullptr;
  for (block *p = heap_first; p < b; p = next_of(p))
    prev = p;
  return prev && !prev->used ? prev : nullptr;
}

}  // namespace

KEL_LIBC_BEGIN

void heap_init(void *start, size_t size)
{
  uintptr_t first = ((uintptr_t)start + unit - 1) / unit * unit;
  uintptr_t limit = ((uintptr_t)start + size) / unit * unit;
  heap_first = (block *)first;
  heap_limit = (block *)first;
  if (limit <= first + unit)
    return;
  heap_limit = (block *)limit;
  heap_first->size = limit - first;
  heap_first->used = 0;
}

void *malloc(size_t n)
{
  size_t size = block_size_for(n);
  if (size == 0)
    return nullptr;
  block *b = find_free(size);
  if (!b)
    return nullptr;
  b->used = 1;
  split(b, size);
  return payload(b);
}

void *calloc(size_t count, size_t size)
{
  if (size != 0 && count > (size_t)-1 / size)
    return nullptr;
  void *p = malloc(count * size);
  if (p)
    memset(p, 0, count * size);
  return p;
}

void free(void *p)
{
  if (!p)
    return;
  block *b = header_of(p);
  b->used = 0;
  absorb_free_followers(b);
}

// Grows in place when the blocks behind are free, then into a free block in
// front (moving the contents down), and only then elsewhere: the tables of
// the program grow one at a time and would otherwise need room for two
// copies.
void *realloc(void *p, size_t n)
{
  if (!p)
    return malloc(n);
  if (n == 0) {
    free(p);
    return nullptr;
  }
  size_t size = block_size_for(n);
  if (size == 0)
    return nullptr;
  block *b = header_of(p);
  size_t old_payload = b->size - unit;
  absorb_free_followers(b);
  if (b->size >= size) {
    split(b, size);
    return p;
  }
  block *prev = free_predecessor(b);
  if (prev && prev->size + b->size >= size) {
    prev->size += b->size;
    prev->used = 1;
    memmove(payload(prev), p, old_payload);
    split(prev, size);
    return payload(prev);
  }
  split(b, old_payload + unit);
  void *moved = malloc(n);
  if (!moved)
    return nullptr;
  memcpy(moved, p, old_payload < n ? old_payload : n);
  free(p);
  return moved;
}

KEL_LIBC_END
