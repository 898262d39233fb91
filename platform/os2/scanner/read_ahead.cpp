// Read-ahead beneath the directory search. Every directory listed that has
// subdirectories, by a worker or by the program's thread, becomes a node:
// its subdirectories in the order the scan will ask for them, each with a
// slot for its listing. Workers take the next slots of the node that comes
// first in the scan's order (a heap of nodes, the one thing under the lock),
// a few at a time when there is plenty to read, and each puts the listing it
// read into its slot without the lock.
//
// The program's thread follows the scan through the nodes with a cursor: the
// directory it asks for is normally the slot after the one it took last, or
// the first slot of the node of the directory it took last, so it finds the
// listing with one comparison of keys and takes it without the lock. A slot
// no worker has begun to read it reads for itself; what it goes past is
// dropped, and a directory that is not ahead of it starts the read-ahead
// afresh from there (a new scan).
//
// The scan's order is that of the directories' keys (see drives.h). The
// nodes are made in read_ahead_nodes.cpp, the workers run in
// read_ahead_workers.cpp; this file is the program's side.
#include "platform/os2/scanner/read_ahead.h"

#include <string.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os2/scanner/read_ahead_nodes.h"
#include "platform/os2/scanner/read_ahead_workers.h"

using namespace read_ahead_parts;

namespace {

// Nodes the program's thread lets go of go to the workers this many at a time.
constexpr size_t release_batch = 256;

// Hands the batch to the workers. With every worker at rest none would free
// it, and none holds an allocator lock: the program's thread frees the batch
// itself, and what still waits with it.
void hand_over_released(read_ahead_state &s)
{
  std::unique_lock<std::mutex> guard(s.lock);
  if (s.idle < s.started) {
    s.to_free.insert(s.to_free.end(), s.released.begin(), s.released.end());
    s.released.clear();
    return;
  }
  std::vector<node *> left;
  left.swap(s.to_free);
  guard.unlock();
  free_nodes(&left);
  free_nodes(&s.released);
}

// Lets go of the program's reference to n; with the last, n waits for a
// worker to free it.
void release(read_ahead_state &s, node *n)
{
  if (n->refs.fetch_sub(1, std::memory_order_acq_rel) != 1)
    return;
  s.released.push_back(n);
  if (s.released.size() >= release_batch)
    hand_over_released(s);
}

// Drops a slot the program has gone past; a listing ready in it is let go
// of, and the node below it is given back to be dropped as well.
node *drop_slot(read_ahead_state &s, sub_slot &slot)
{
  uint32_t was = slot.state.load(std::memory_order_acquire);
  while (was == unclaimed || was == claimed || was == reading) {
    if (slot.state.compare_exchange_weak(was, dropped)) {
      if (was != unclaimed)
        s.ahead_listings.fetch_sub(1, std::memory_order_relaxed);
      return nullptr;
    }
  }
  if (was != ready)
    return nullptr;
  slot.state.store(dropped, std::memory_order_relaxed);
  s.ahead_listings.fetch_sub(1, std::memory_order_relaxed);
  s.ahead_bytes.fetch_sub(slot.listing.size, std::memory_order_relaxed);
  drop_cached_listing(&slot.listing);
  node *below = slot.below;
  slot.below = nullptr;
  return below;
}

// Drops the slots of n from first on, and everything read below them, and
// lets go of n.
void drop_from(read_ahead_state &s, node *n, uint32_t first)
{
  std::vector<node *> &stack = s.dropping;
  for (;;) {
    for (uint32_t i = first; i < n->count; i++) {
      node *below = drop_slot(s, n->slots[i]);
      if (below)
        stack.push_back(below);
    }
    release(s, n);
    if (stack.empty())
      break;
    n = stack.back();
    stack.pop_back();
    first = 0;
  }
  note_taken(s);
}

void leave_level(read_ahead_state &s)
{
  cursor_level level = s.cursor.back();
  s.cursor.pop_back();
  drop_from(s, level.n, level.next);
}

void start_afresh(read_ahead_state &s)
{
  while (!s.cursor.empty())
    leave_level(s);
  std::lock_guard<std::mutex> guard(s.lock);
  clear_heap(s);
}

// Whether key names a directory below n's, and where its name in n begins.
bool inside(const node *n, std::string_view key, size_t *from)
{
  if (n->key_length == 0) {
    *from = 0;
    return !key.empty();
  }
  *from = n->key_length + 1;
  return key.size() > n->key_length && key[n->key_length] == 0 &&
         memcmp(key.data(), n->key, n->key_length) == 0;
}

// Moves the cursor to the slot of key, dropping the slots it passes, and
// gives that slot, the next one of the cursor's top level; null when key is
// not ahead of the cursor.
sub_slot *seek(read_ahead_state &s, std::string_view key)
{
  while (!s.cursor.empty()) {
    cursor_level &top = s.cursor.back();
    node *n = top.n;
    size_t from = 0;
    if (!inside(n, key, &from)) {
      leave_level(s);
      continue;
    }
    const char *end = (const char *)memchr(key.data() + from, 0, key.size() - from);
    size_t to = end ? (size_t)(end - key.data()) : key.size();
    std::string_view name = key.substr(from, to - from);
    node *below = nullptr;
    while (top.next < n->count) {
      int c = name.compare(n->name(top.next));
      if (c < 0)
        return nullptr;
      if (c == 0 && to == key.size())
        return &n->slots[top.next];
      // A slot before key, or one the program goes into without asking for it.
      below = drop_slot(s, n->slots[top.next]);
      top.next++;
      if (c == 0)
        break;
      if (below)
        drop_from(s, below, 0);
      below = nullptr;
    }
    if (below) {
      s.cursor.push_back({below, 0});
      continue;
    }
    if (top.next < n->count)
      return nullptr;
    leave_level(s);
  }
  return nullptr;
}

// The cursor after the program took the next slot of its top level, whose
// node is below (null for none).
void advance(read_ahead_state &s, node *below)
{
  s.cursor.back().next++;
  if (below)
    s.cursor.push_back({below, 0});
  while (!s.cursor.empty() && s.cursor.back().next == s.cursor.back().n->count) {
    release(s, s.cursor.back().n);
    s.cursor.pop_back();
  }
}

// Reads a directory on the program's thread and gives its node to the
// workers; parent is null for a directory read on its own.
os2_rc read_here(read_ahead_state &s, const host_root &root, const node *parent, uint32_t index,
                 std::string_view key, bool with_dots, dir_listing *out, node **below)
{
  path_of(key, &s.path);
  os2_rc rc = read_host_dir(root, s.path.c_str(), with_dots, out);
  *below = rc == os2_ok ? make_node(parent, index, key, root, *out) : nullptr;
  if (*below) {
    std::lock_guard<std::mutex> guard(s.lock);
    push_node(s, *below);
  }
  return rc;
}

// Takes the listing of the cursor's next slot, key, into *out: the one a
// worker read, waiting while it reads it, or one read now.
os2_rc take_slot(read_ahead_state &s, sub_slot &slot, std::string_view key, dir_listing *out)
{
  node *n = s.cursor.back().n;
  uint32_t was = slot.state.load(std::memory_order_acquire);
  while (was != ready) {
    if (was == reading) {
      s.awaited.store(&slot);
      while ((was = slot.state.load()) == reading)
        slot.state.wait(reading);
      s.awaited.store(nullptr, std::memory_order_relaxed);
      continue;
    }
    // Unclaimed, or claimed by a worker that hasn't begun on it.
    if (!slot.state.compare_exchange_weak(was, taken))
      continue;
    if (was == claimed)
      s.ahead_listings.fetch_sub(1, std::memory_order_relaxed);
    node *below = nullptr;
    os2_rc rc = read_here(s, n->root, n, (uint32_t)(&slot - n->slots), key, true, out, &below);
    note_taken(s);
    advance(s, below);
    return rc;
  }
  slot.state.store(taken, std::memory_order_relaxed);
  s.ahead_listings.fetch_sub(1, std::memory_order_relaxed);
  s.ahead_bytes.fetch_sub(slot.listing.size, std::memory_order_relaxed);
  restore_cached_listing(&slot.listing, out);
  os2_rc rc = slot.rc;
  node *below = slot.below;
  slot.below = nullptr;
  note_taken(s);
  advance(s, below);
  return rc;
}

// Descriptors ran out on the program's thread: the pool may hold half the
// workers it could, the others rest holding nothing; with none left,
// everything read ahead is let go of. False when there was no worker to give
// up.
bool give_up_workers(read_ahead_state &s)
{
  {
    std::unique_lock<std::mutex> guard(s.lock);
    if (s.base == 0)
      return false;
    cap_pool(s, s.most / 2);
    wake_all(s);
    s.program_waits = true;
    s.done.wait(guard, [&] { return s.idle + s.active >= s.started; });
    s.program_waits = false;
  }
  if (s.base == 0)
    start_afresh(s);
  return true;
}

os2_rc read_ahead_once(const host_root &root, std::string_view key, bool with_dots,
                       dir_listing *out)
{
  read_ahead_state &s = state();
  if (!s.pool_started)
    start_workers(s);
  else if (s.wants_threads.load(std::memory_order_relaxed))
    start_more_workers(s);
  if (s.base == 0) {
    path_of(key, &s.path);
    return read_host_dir(root, s.path.c_str(), with_dots, out);
  }
  sub_slot *slot = with_dots && root.id == s.cursor_root ? seek(s, key) : nullptr;
  if (slot)
    return take_slot(s, *slot, key, out);
  // Not ahead of the cursor: the read-ahead starts afresh from here.
  start_afresh(s);
  node *below = nullptr;
  os2_rc rc = read_here(s, root, nullptr, 0, key, with_dots, out, &below);
  s.cursor_root = root.id;
  if (below)
    s.cursor.push_back({below, 0});
  return rc;
}

}  // namespace

// A directory is never given up for want of descriptors while workers hold
// some: they are given up first, and the directory is read again.
os2_rc read_ahead_dir(const host_root &root, std::string_view key, bool with_dots, dir_listing *out)
{
  fewer_workers(state());
  os2_rc rc = read_ahead_once(root, key, with_dots, out);
  while (rc == os2_error_too_many_open_files && give_up_workers(state()))
    rc = read_ahead_once(root, key, with_dots, out);
  return rc;
}

// Waits until every worker rests, so that none reads below a drive that is
// let go of next.
void read_ahead_reset()
{
  read_ahead_state &s = state();
  start_afresh(s);
  std::unique_lock<std::mutex> guard(s.lock);
  wait_for_rest(s, guard);
  free_nodes(&s.released);
  free_nodes(&s.to_free);
}

void read_ahead_configure(unsigned workers, size_t max_listings, size_t max_bytes)
{
  read_ahead_state &s = state();
  start_afresh(s);
  std::lock_guard<std::mutex> guard(s.lock);
  s.configured = true;
  s.base = s.active = s.most = workers;
  pool_changed(s);
  s.pool_started = false;
  s.waits = read_ahead_waits::by_disk;
  s.max_listings = max_listings;
  s.max_bytes = max_bytes;
  wake_all(s);
}

void read_ahead_configure_growth(unsigned most, read_ahead_waits waits)
{
  read_ahead_state &s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.most = std::max(most, s.base);
  s.waits = waits;
}

unsigned read_ahead_pool_size()
{
  return pool_size(state());
}
