// The heap: one or more regions of memory, each cut into blocks that lie end
// to end. Each block starts with a header giving its whole size and whether
// it is in use; a region ends with a header of size 0 that counts as in use,
// so that merging free neighbours stops there. Free neighbours are merged when
// a block is freed and when the heap is searched. Block sizes are multiples of
// the header, so every block stays aligned as its region's start is.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "libc_internal.h"

namespace {

struct block {
  size_t size;  // bytes of the block, header included; 0 ends the region
  size_t used;
};

// Heads each region; its blocks follow it.
struct region {
  region *next;
  block *end;  // the region's closing header
};

constexpr size_t unit = sizeof(block);
static_assert(sizeof(region) % unit == 0, "blocks follow a region's head aligned");

region *first_region;

block *next_of(block *b)
{
  return (block *)((char *)b + b->size);
}

block *first_block(region *r)
{
  return (block *)(r + 1);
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
  if (n > SIZE_MAX / 2)
    return 0;
  if (n == 0)
    n = 1;
  return (n + unit - 1) / unit * unit + unit;
}

// Merges the free blocks that follow b into it.
void absorb_free_followers(block *b)
{
  for (block *n = next_of(b); !n->used; n = next_of(b))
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

block *find_free_in(region *r, size_t size)
{
  for (block *b = first_block(r); b->size; b = next_of(b)) {
    if (b->used)
      continue;
    absorb_free_followers(b);
    if (b->size >= size)
      return b;
  }
  return nullptr;
}

block *find_free(size_t size)
{
  for (region *r = first_region; r; r = r->next) {
    block *b = find_free_in(r, size);
    if (b)
      return b;
  }
  return nullptr;
}

// The free block just before b, if there is one.
block *free_predecessor(block *b)
{
  region *r = first_region;
  while (r && !((char *)r < (char *)b && b < r->end))
    r = r->next;
  if (!r)
    return nullptr;
  block *prev = nullptr;
  for (block *p = first_block(r); p < b; p = next_of(p))
    prev = p;
  return prev && !prev->used ? prev : nullptr;
}

}  // namespace

KEL_LIBC_BEGIN

void heap_init(void *start, size_t size)
{
  first_region = nullptr;
  heap_add(start, size);
}

void heap_add(void *start, size_t size)
{
  uintptr_t from = ((uintptr_t)start + unit - 1) / unit * unit;
  uintptr_t to = ((uintptr_t)start + size) / unit * unit;
  if (to < from || to - from < sizeof(region) + 3 * unit)
    return;
  region *r = (region *)from;
  r->end = (block *)(to - unit);
  r->end->size = 0;
  r->end->used = 1;
  block *b = first_block(r);
  b->size = (size_t)((char *)r->end - (char *)b);
  b->used = 0;
  r->next = nullptr;
  region **last = &first_region;
  while (*last)
    last = &(*last)->next;
  *last = r;
}

void *malloc(size_t n)
{
  size_t size = block_size_for(n);
  if (size == 0)
    return nullptr;
  block *b = find_free(size);
  if (!b && heap_more(size + sizeof(region) + unit))
    b = find_free(size);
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
