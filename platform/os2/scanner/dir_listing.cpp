// Listings and their memory: buffers of their own, or places in the blocks
// of a worker, mapped from the system and pooled.
#include "platform/os2/scanner/dir_listing.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <utility>

// A block's header; its records follow.
struct listing_block {
  std::atomic<uint32_t> users;  // listings placed in it, and 1 while a writer fills it
  size_t bytes;                 // the whole mapping
};

struct block_writer {
  listing_block *current = nullptr;
  size_t used = 0;  // bytes of the current block's records taken by finished listings
};

namespace {

constexpr size_t block_bytes = 64 * 1024;
// A header of a cache line of its own, so that letting go of a listing
// doesn't touch the line its writer is filling.
constexpr size_t header_bytes = 64;
// A listing larger than this gets a block of its own, grown as it needs.
constexpr size_t own_block_above = 16 * 1024;
constexpr size_t page_bytes = 4096;
constexpr size_t own_buffer_min = 1024;

// Blocks let go of are kept for reuse, up to pooled_max; the others go back
// to the system. Plain fields, so that nothing is destroyed at exit while a
// worker may still use them.
constexpr size_t pooled_max = 16;
std::mutex pool_lock;
listing_block *pooled[pooled_max];
size_t pooled_count = 0;
// A block that goes back to the system is unmapped by the next worker that
// takes a block or rests, not by the thread that let go of it: that is
// mostly the program's thread, whose time the scan waits for, and an unmap
// interrupts every CPU the process runs on. Once this many blocks, or this
// many bytes, wait, the thread letting go unmaps for itself.
constexpr size_t waiting_max = 256;
constexpr size_t waiting_bytes_max = 8u << 20;
listing_block *waiting[waiting_max];
size_t waiting_count = 0;
size_t waiting_bytes = 0;

char *data_of(listing_block *b)
{
  return (char *)b + header_bytes;
}

size_t room_of(const listing_block *b)
{
  return b->bytes - header_bytes;
}

listing_block *map_block(size_t bytes)
{
  void *at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED)
    return nullptr;
  listing_block *b = new (at) listing_block;
  b->bytes = bytes;
  return b;
}

// Under the pool's lock: keeps b for reuse when it is of the standard size
// and the pool has room.
bool pool(listing_block *b)
{
  if (b->bytes != block_bytes || pooled_count >= pooled_max)
    return false;
  pooled[pooled_count++] = b;
  return true;
}

void give_back(listing_block *b)
{
  {
    std::lock_guard<std::mutex> guard(pool_lock);
    if (pool(b))
      return;
    if (waiting_count < waiting_max && waiting_bytes + b->bytes <= waiting_bytes_max) {
      waiting[waiting_count++] = b;
      waiting_bytes += b->bytes;
      return;
    }
  }
  munmap(b, b->bytes);
}

// A block the pool has room for again goes back to it rather than to the
// system; the others are unmapped.
void unmap_waiting()
{
  listing_block *mine[waiting_max];
  size_t count = 0;
  {
    std::lock_guard<std::mutex> guard(pool_lock);
    for (size_t i = 0; i < waiting_count; i++) {
      if (!pool(waiting[i]))
        mine[count++] = waiting[i];
    }
    waiting_count = 0;
    waiting_bytes = 0;
  }
  for (size_t i = 0; i < count; i++)
    munmap(mine[i], mine[i]->bytes);
}

void let_go(listing_block *b)
{
  if (b->users.fetch_sub(1, std::memory_order_acq_rel) == 1)
    give_back(b);
}

listing_block *take_block()
{
  unmap_waiting();
  {
    std::lock_guard<std::mutex> guard(pool_lock);
    if (pooled_count > 0)
      return pooled[--pooled_count];
  }
  return map_block(block_bytes);
}

size_t round_up(size_t n, size_t unit)
{
  return (n + unit - 1) / unit * unit;
}

// Moves or grows l into a block of its own of at least need bytes.
bool into_own_block(dir_listing *l, size_t need)
{
  size_t bytes = round_up(header_bytes + std::max(need, 2 * l->capacity), page_bytes);
  listing_block *old = l->block;
  if (old && old->bytes != block_bytes) {
    void *moved = mremap(old, old->bytes, bytes, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED)
      return false;
    l->block = (listing_block *)moved;
    l->block->bytes = bytes;
  } else {
    listing_block *b = map_block(bytes);
    if (!b)
      return false;
    b->users.store(1, std::memory_order_relaxed);
    if (l->size)
      memcpy(data_of(b), l->records, l->size);
    if (old)
      let_go(old);
    l->block = b;
  }
  l->records = data_of(l->block);
  l->capacity = room_of(l->block);
  return true;
}

// Places l after the finished listings of the writer's block, in a fresh
// block when that one hasn't room for need bytes.
bool into_writer_block(dir_listing *l, size_t need)
{
  block_writer *w = l->writer;
  if (!w->current || room_of(w->current) - w->used < need) {
    listing_block *b = take_block();
    if (!b)
      return false;
    b->users.store(1, std::memory_order_relaxed);
    // l, when it lies in the old block, keeps it until it has been copied.
    if (w->current)
      let_go(w->current);
    w->current = b;
    w->used = 0;
  }
  char *to = data_of(w->current) + w->used;
  if (l->size)
    memmove(to, l->records, l->size);
  w->current->users.fetch_add(1, std::memory_order_relaxed);
  if (l->block)
    let_go(l->block);
  l->block = w->current;
  l->records = to;
  l->capacity = room_of(w->current) - w->used;
  return true;
}

// Lets go of records lying in block, or in a buffer of their own.
void let_go_records(char *records, listing_block *block)
{
  if (block)
    let_go(block);
  else
    free(records);
}

void drop_records(dir_listing *l)
{
  let_go_records(l->records, l->block);
  l->records = nullptr;
  l->block = nullptr;
  l->capacity = 0;
}

// Moves l, finished in a block, into a buffer of its own of capacity bytes:
// the block's room after it may be another listing's, and the block was
// never the C library's to grow.
bool into_own_buffer(dir_listing *l, size_t capacity)
{
  char *own = (char *)malloc(capacity);
  if (!own)
    return false;
  if (l->size)
    memcpy(own, l->records, l->size);
  let_go(l->block);
  l->block = nullptr;
  l->records = own;
  l->capacity = capacity;
  return true;
}

}  // namespace

dir_listing::dir_listing(dir_listing &&other) noexcept
{
  *this = std::move(other);
}

dir_listing &dir_listing::operator=(dir_listing &&other) noexcept
{
  if (this != &other) {
    drop_records(this);
    records = std::exchange(other.records, nullptr);
    size = std::exchange(other.size, 0);
    capacity = std::exchange(other.capacity, 0);
    count = std::exchange(other.count, 0);
    links = std::move(other.links);
    other.links.clear();
    other_mount = std::exchange(other.other_mount, false);
    notes = std::move(other.notes);
    writer = std::exchange(other.writer, nullptr);
    block = std::exchange(other.block, nullptr);
  }
  return *this;
}

dir_listing::~dir_listing()
{
  drop_records(this);
}

cached_listing::~cached_listing()
{
  drop_cached_listing(this);
}

bool cache_listing(dir_listing *from, cached_listing *to)
{
  if (!from->links.empty()) {
    to->links = new (std::nothrow) std::vector<linked_file>();
    if (!to->links) {
      *from = dir_listing();
      return false;
    }
    to->links->swap(from->links);
  }
  to->records = std::exchange(from->records, nullptr);
  to->block = std::exchange(from->block, nullptr);
  to->size = (uint32_t)std::exchange(from->size, 0);
  to->count = std::exchange(from->count, 0);
  to->other_mount = std::exchange(from->other_mount, false);
  from->capacity = 0;
  return true;
}

void restore_cached_listing(cached_listing *from, dir_listing *to)
{
  *to = dir_listing();
  to->records = std::exchange(from->records, nullptr);
  to->block = std::exchange(from->block, nullptr);
  to->size = to->capacity = std::exchange(from->size, 0);
  to->count = std::exchange(from->count, 0);
  to->other_mount = std::exchange(from->other_mount, false);
  if (from->links) {
    to->links.swap(*from->links);
    delete std::exchange(from->links, nullptr);
  }
}

void drop_cached_listing(cached_listing *l)
{
  let_go_records(l->records, l->block);
  delete l->links;
  l->records = nullptr;
  l->block = nullptr;
  l->links = nullptr;
  l->size = 0;
  l->count = 0;
  l->other_mount = false;
}

bool add_listing_entry(dir_listing *out, const char *name, size_t length, bool is_dir, size_t *at)
{
  size_t bytes = entry_bytes(length);
  if (!reserve_records(out, out->size + bytes))
    return false;
  *at = out->size;
  listing_entry *e = entry_at(out->records, *at);
  e->file_size = 0;
  e->alloc_size = 0;
  e->attributes = is_dir ? file_directory : 0;
  e->name_length = (uint8_t)length;
  memcpy(e->name, name, length);
  e->name[length] = 0;
  if (memchr(name, '\\', length))
    std::replace(e->name, e->name + length, '\\', '/');
  out->size += bytes;
  out->count++;
  return true;
}

void clear_listing(dir_listing *l)
{
  if (l->block)
    drop_records(l);
  l->size = 0;
  l->count = 0;
  l->links.clear();
  l->other_mount = false;
  l->notes.reset();
}

bool reserve_records(dir_listing *l, size_t need)
{
  if (need <= l->capacity)
    return true;
  if (l->writer)
    return need > own_block_above ? into_own_block(l, need) : into_writer_block(l, need);
  size_t capacity = std::max({need, 2 * l->capacity, own_buffer_min});
  if (l->block)
    return into_own_buffer(l, capacity);
  char *moved = (char *)realloc(l->records, capacity);
  if (!moved)
    return false;
  l->records = moved;
  l->capacity = capacity;
  return true;
}

void remove_listing_entries(dir_listing *l, const uint32_t *offsets, size_t count)
{
  size_t to = 0, gone = 0, link = 0;
  for (size_t from = 0; from < l->size;) {
    size_t length = entry_length(listing_record(*l, from));
    if (gone < count && offsets[gone] == from) {
      gone++;
    } else {
      for (; link < l->links.size() && l->links[link].offset == from; link++)
        l->links[link].offset = (uint32_t)to;
      if (to != from)
        memmove(l->records + to, l->records + from, length);
      to += length;
    }
    from += length;
  }
  l->size = to;
  l->count -= (uint32_t)gone;
}

void finish_listing(dir_listing *l)
{
  block_writer *w = l->writer;
  if (!w)
    return;
  if (l->size == 0 && l->block)
    drop_records(l);
  else if (l->block && l->block == w->current)
    w->used += round_up(l->size, 8);
  l->capacity = l->size;
  l->writer = nullptr;
}

block_writer *new_block_writer()
{
  return new block_writer;
}

void free_block_writer(block_writer *w)
{
  delete w;
}

void write_into_blocks(dir_listing *l, block_writer *w)
{
  drop_records(l);
  clear_listing(l);
  l->writer = w;
}

void leave_block(block_writer *w)
{
  if (w->current)
    let_go(w->current);
  w->current = nullptr;
  w->used = 0;
  unmap_waiting();
}
