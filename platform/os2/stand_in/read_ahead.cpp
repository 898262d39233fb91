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
// The scan's order is that of the directories' keys (see drives.h).
#include "platform/os2/stand_in/read_ahead.h"

#include <pthread.h>
#include <signal.h>
#include <sched.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "core/dot_entry.h"
#include "platform/os2/stand_in/fd_budget.h"
#include "platform/os2/stand_in/signal_sets.h"

namespace {

// Workers at the least where there is more than one CPU.
constexpr unsigned min_workers = 8;
// Directories a worker takes at most at once.
constexpr size_t max_batch = 16;

// What became of a subdirectory: a worker changes it from claimed to reading
// to ready; the program's thread takes it (from any state but reading, for
// which it waits) or drops it once it has gone past it.
enum slot_state : uint32_t { unclaimed, claimed, reading, ready, dropped, taken };

struct node;

struct sub_slot {
  std::atomic<uint32_t> state{unclaimed};
  os2_rc rc = os2_ok;
  uint32_t name_at = 0;  // in the node's names
  uint32_t name_length = 0;
  node *below = nullptr;  // the node of its own subdirectories, once read
  dir_listing listing;
};

// A directory with subdirectories, in one allocation: the node, its slots,
// its place, its key and its subdirectories' names.
struct node {
  // Held by the slot the node came from (then by the program's cursor), by
  // the heap, and by each of its slots a worker has claimed and not filled.
  std::atomic<uint32_t> refs{2};
  host_root root;
  uint32_t count = 0;  // subdirectories
  uint32_t next = 0;   // the first slot no worker has looked at; under the lock
  uint32_t depth = 0;  // entries of place
  uint32_t key_length = 0;
  uint32_t *place = nullptr;  // its slot's index in each node from the first one down
  char *key = nullptr;        // its directory's key
  char *names = nullptr;
  sub_slot *slots = nullptr;

  std::string_view name(uint32_t i) const
  {
    return std::string_view(names + slots[i].name_at, slots[i].name_length);
  }
};

void free_node(node *n)
{
  for (uint32_t i = 0; i < n->count; i++)
    n->slots[i].~sub_slot();
  n->~node();
  free(n);
}

void unref(node *n)
{
  if (n->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
    free_node(n);
}

// Whether the next slot of a comes after that of b: places and slots'
// indexes compared as the scan orders them, where the slots of a node come
// before the slot that follows the node's own.
bool node_after(const node *a, const node *b)
{
  uint32_t depth = std::min(a->depth, b->depth);
  for (uint32_t i = 0; i < depth; i++) {
    if (a->place[i] != b->place[i])
      return a->place[i] > b->place[i];
  }
  uint32_t x = a->depth == depth ? a->next : a->place[depth];
  uint32_t y = b->depth == depth ? b->next : b->place[depth];
  if (x != y)
    return x > y;
  return a->depth > b->depth;
}

bool scan_order(const char *a, const char *b)
{
  return strcmp(a, b) < 0;
}

// The subdirectories' names of a listing, reused.
thread_local std::vector<const char *> subdir_names;

// The node of a directory's listing, below slot index of parent (null for a
// directory read on its own); null when it has no subdirectory, or there is
// no memory for it (the program then reads its subdirectories itself).
node *make_node(const node *parent, uint32_t index, std::string_view key, const host_root &root,
                const dir_listing &listing)
{
  std::vector<const char *> &names = subdir_names;
  names.clear();
  size_t name_bytes = 0;
  size_t at = 0;
  for (uint32_t k = 0; k < listing.count; k++) {
    const find_record_l *r = listing_record(listing, at);
    at += r->next_entry_offset;
    const char *name = r->name;
    bool dot = is_dot_entry(name);
    if ((r->attributes & file_directory) && !dot) {
      names.push_back(name);
      name_bytes += r->name_length;
    }
  }
  if (names.empty())
    return nullptr;
  std::sort(names.begin(), names.end(), scan_order);
  uint32_t count = (uint32_t)names.size();
  uint32_t depth = parent ? parent->depth + 1 : 0;
  size_t bytes =
      sizeof(node) + count * sizeof(sub_slot) + depth * sizeof(uint32_t) + key.size() + name_bytes;
  char *memory = (char *)malloc(bytes);
  if (!memory)
    return nullptr;
  node *n = new (memory) node;
  n->root = root;
  n->count = count;
  n->depth = depth;
  n->slots = (sub_slot *)(memory + sizeof(node));
  n->place = (uint32_t *)(n->slots + count);
  if (parent) {
    memcpy(n->place, parent->place, parent->depth * sizeof(uint32_t));
    n->place[parent->depth] = index;
  }
  n->key = (char *)(n->place + depth);
  n->key_length = (uint32_t)key.size();
  memcpy(n->key, key.data(), key.size());
  n->names = n->key + key.size();
  uint32_t name_at = 0;
  for (uint32_t i = 0; i < count; i++) {
    sub_slot *slot = new (&n->slots[i]) sub_slot;
    size_t length = strlen(names[i]);
    memcpy(n->names + name_at, names[i], length);
    slot->name_at = name_at;
    slot->name_length = (uint32_t)length;
    name_at += (uint32_t)length;
  }
  return n;
}

// The key of slot i of n, into *key.
void slot_key(const node *n, uint32_t i, std::string *key)
{
  key->assign(n->key, n->key_length);
  if (n->key_length != 0)
    key->push_back(0);
  key->append(n->name(i));
}

// The path a key stands for, relative to the drive's root, into *path.
void path_of(std::string_view key, std::string *path)
{
  path->assign(key);
  for (char &c : *path) {
    if (c == 0)
      c = '/';
    else if (c == '/')
      c = '\\';
  }
}

// A worker's directory to read: slot index of n.
struct job {
  node *n;
  uint32_t index;
};

// A level of the program's cursor: the node and the slot it asks for next.
struct cursor_level {
  node *n;
  uint32_t next;
};

struct read_ahead_state {
  std::mutex lock;
  std::condition_variable work;           // for workers: a node and room in the cache
  std::condition_variable done;           // for the program: the workers rest
  std::vector<node *> heap;               // nodes with slots no worker has looked at; first on top
  size_t pending = 0;                     // those slots
  unsigned idle = 0;                      // workers waiting for work, holding nothing
  bool forking = false;                   // no worker takes work while a fork is made
  bool program_waits = false;             // for the workers to rest
  std::atomic<bool> full{false};          // workers wait until the program has taken half the cache
  std::atomic<size_t> ahead_listings{0};  // slots claimed, being read or ready
  std::atomic<size_t> ahead_bytes{0};     // of the listings ready
  std::atomic<sub_slot *> awaited{nullptr};  // the slot the program waits for
  std::atomic<bool> short_of_descriptors{false};  // a worker gave a directory back for want of them
  bool configured = false;
  unsigned active = 0;   // workers that may take work
  unsigned started = 0;  // threads started
  size_t max_listings = read_ahead_max_listings;
  size_t max_bytes = read_ahead_max_bytes;
  // Only the program's thread uses these.
  std::vector<cursor_level> cursor;
  uint64_t cursor_root = 0;
  std::vector<node *> dropping;
  std::string path;
};

// Never destroyed: detached workers may still wait on it while the process
// ends.
read_ahead_state *current = nullptr;

read_ahead_state &state()
{
  static std::once_flag made;
  std::call_once(made, [] { current = new read_ahead_state; });
  return *current;
}

// A child made by fork has none of the workers, and the lock it copied may
// be in the middle of their work: it starts with a state of its own, the
// configuration kept, its workers started at its first read. The lock is
// held across the fork so that what is copied is whole. A worker outside the
// lock (reading, letting go of what it holds, or just started) may hold the
// allocator's own lock, which the child would inherit taken: the fork first
// waits until every worker rests.
void before_fork()
{
  read_ahead_state &s = state();
  std::unique_lock<std::mutex> guard(s.lock);
  s.forking = true;
  s.program_waits = true;
  s.done.wait(guard, [&] { return s.idle == s.started; });
  s.program_waits = false;
  guard.release();
}

void after_fork_in_parent()
{
  read_ahead_state &s = state();
  s.forking = false;
  s.lock.unlock();
  s.work.notify_all();
}

void after_fork_in_child()
{
  read_ahead_state *old = current;
  current = new read_ahead_state;
  current->configured = old->configured;
  current->active = old->active;
  current->max_listings = old->max_listings;
  current->max_bytes = old->max_bytes;
}

bool has_room(const read_ahead_state &s)
{
  return s.ahead_listings.load(std::memory_order_relaxed) < s.max_listings &&
         s.ahead_bytes.load(std::memory_order_relaxed) < s.max_bytes;
}

// Under the lock. Wakes an idle worker for each slot the node adds, as far as
// there are any: waking busy ones would only make them contend for the lock.
void push_node(read_ahead_state &s, node *n)
{
  size_t wake = std::min<size_t>(n->count, s.idle);
  s.pending += n->count;
  s.heap.push_back(n);
  std::push_heap(s.heap.begin(), s.heap.end(), node_after);
  for (size_t k = 0; k < wake; ++k)
    s.work.notify_one();
}

// How many directories a worker takes at once: one while there is little to
// read, more when there is plenty, so the workers take the lock less often.
size_t batch_size(const read_ahead_state &s)
{
  size_t share = s.pending / (s.active ? s.active : 1);
  return std::clamp<size_t>(share, 1, max_batch);
}

// Under the lock: claims the next slots to read, a run of the node that
// comes first and of the next one when that runs out. Slots the program has
// taken or dropped are passed over.
void take_jobs(read_ahead_state &s, std::vector<job> *jobs)
{
  size_t want = batch_size(s);
  jobs->clear();
  while (jobs->size() < want && !s.heap.empty() && has_room(s)) {
    std::pop_heap(s.heap.begin(), s.heap.end(), node_after);
    node *n = s.heap.back();
    for (; jobs->size() < want && n->next < n->count && has_room(s); n->next++) {
      s.pending--;
      uint32_t expected = unclaimed;
      if (!n->slots[n->next].state.compare_exchange_strong(expected, claimed))
        continue;
      s.ahead_listings.fetch_add(1, std::memory_order_relaxed);
      n->refs.fetch_add(1, std::memory_order_relaxed);
      jobs->push_back({n, n->next});
    }
    if (n->next < n->count) {
      std::push_heap(s.heap.begin(), s.heap.end(), node_after);
    } else {
      s.heap.pop_back();
      unref(n);
    }
  }
}

// What a worker keeps from one directory to the next.
struct worker_room {
  block_writer *writer = new_block_writer();
  dir_listing listing;
  std::string key, path;
  std::vector<job> jobs;
  std::vector<node *> found;  // nodes of the listings it made ready, for the heap
};

// A directory the worker could not open for want of descriptors says
// nothing of the directory: its slot goes back to unclaimed, and the program
// reads it itself when it asks for it.
void give_back(read_ahead_state &s, sub_slot &slot)
{
  s.short_of_descriptors.store(true);
  uint32_t expected = reading;
  if (slot.state.compare_exchange_strong(expected, unclaimed)) {
    s.ahead_listings.fetch_sub(1, std::memory_order_relaxed);
    if (s.awaited.load() == &slot)
      slot.state.notify_all();
  }
}

// After a worker gave a directory back: one worker fewer reads ahead from
// now on, and it lets go of what it holds when it rests. The program's
// thread alone changes how many are active.
void fewer_workers(read_ahead_state &s)
{
  if (!s.short_of_descriptors.exchange(false))
    return;
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.active > 1)
    s.active--;
}

// Reads the directory of a job into its slot, unless the program took or
// dropped it first. Once the slot is ready, the program may take it at any
// moment: the worker touches it no more.
void read_job(read_ahead_state &s, const job &j, worker_room *w)
{
  sub_slot &slot = j.n->slots[j.index];
  uint32_t expected = claimed;
  if (slot.state.compare_exchange_strong(expected, reading)) {
    slot_key(j.n, j.index, &w->key);
    path_of(w->key, &w->path);
    write_into_blocks(&w->listing, w->writer);
    os2_rc rc = read_host_dir(j.n->root, w->path.c_str(), true, &w->listing);
    if (rc == os2_error_too_many_open_files) {
      give_back(s, slot);
      unref(j.n);
      return;
    }
    node *below = rc == os2_ok ? make_node(j.n, j.index, w->key, j.n->root, w->listing) : nullptr;
    size_t bytes = w->listing.size;
    slot.rc = rc;
    slot.below = below;
    slot.listing = std::move(w->listing);
    s.ahead_bytes.fetch_add(bytes, std::memory_order_relaxed);
    expected = reading;
    if (slot.state.compare_exchange_strong(expected, ready)) {
      if (s.awaited.load() == &slot)
        slot.state.notify_all();
      if (below)
        w->found.push_back(below);
    } else {
      // Dropped while it was read: nobody else has seen what was read.
      s.ahead_bytes.fetch_sub(bytes, std::memory_order_relaxed);
      slot.listing = dir_listing();
      slot.below = nullptr;
      if (below)
        free_node(below);
    }
  }
  unref(j.n);
}

void worker(unsigned index)
{
  read_ahead_state &s = state();
  worker_room w;
  bool holds = false;  // directories or a block, since it last rested
  std::unique_lock<std::mutex> guard(s.lock);
  auto has_work = [&] {
    return index < s.active && !s.heap.empty() && !s.full.load() && !s.forking;
  };
  for (;;) {
    for (node *n : w.found)
      push_node(s, n);
    w.found.clear();
    if (!has_work()) {
      // A worker at rest holds no directory open and no block.
      if (holds) {
        guard.unlock();
        release_held_dirs();
        leave_block(w.writer);
        guard.lock();
        holds = false;
        continue;
      }
      s.idle++;
      if (s.program_waits)
        s.done.notify_all();
      s.work.wait(guard, has_work);
      s.idle--;
    }
    if (!has_room(s)) {
      s.full.store(true);
      continue;
    }
    take_jobs(s, &w.jobs);
    if (w.jobs.empty())
      continue;
    holds = true;
    guard.unlock();
    for (const job &j : w.jobs)
      read_job(s, j, &w);
    guard.lock();
  }
}

// As many of the workers wanted as the descriptors the process may still
// open leave room for, each thread holding its share of directories open.
unsigned fit_to_descriptors(unsigned wanted)
{
  fd_share share = share_descriptors(wanted, free_descriptors());
  set_held_dir_limit(share.held_dirs);
  return share.workers;
}

// Starts the workers the configuration asks for; without threads to be had
// the program reads on with those it has.
void start_workers(read_ahead_state &s)
{
  static bool fork_handled =
      pthread_atfork(before_fork, after_fork_in_parent, after_fork_in_child) == 0;
  (void)fork_handled;
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.configured) {
    s.active = fit_to_descriptors(read_ahead_workers());
    s.configured = true;
  }
  // Every asynchronous signal is the program's thread's to handle: a worker
  // starts with them blocked, and so does any thread started from it.
  sigset_t blocked, old;
  asynchronous_signals(&blocked);
  pthread_sigmask(SIG_BLOCK, &blocked, &old);
  try {
    for (; s.started < s.active; s.started++)
      std::thread(worker, s.started).detach();
  } catch (const std::system_error &) {
    s.active = s.started;
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

// Once the cache is full, the workers rest until the program has taken half
// of it, rather than all waking each time it takes one listing.
void note_taken(read_ahead_state &s)
{
  if (!s.full.load(std::memory_order_relaxed) ||
      s.ahead_listings.load(std::memory_order_relaxed) > s.max_listings / 2 ||
      s.ahead_bytes.load(std::memory_order_relaxed) > s.max_bytes / 2)
    return;
  std::lock_guard<std::mutex> guard(s.lock);
  s.full.store(false);
  s.work.notify_all();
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
  slot.listing = dir_listing();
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
    unref(n);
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
  for (node *n : s.heap)
    unref(n);
  s.heap.clear();
  s.pending = 0;
  s.full.store(false);
  s.work.notify_all();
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
    unref(s.cursor.back().n);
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
  *out = std::move(slot.listing);
  os2_rc rc = slot.rc;
  node *below = slot.below;
  slot.below = nullptr;
  note_taken(s);
  advance(s, below);
  return rc;
}

// Descriptors ran out on the program's thread: half the workers read on,
// once the others rest, holding nothing; with none left, everything read
// ahead is let go of. False when there was no worker to give up.
bool give_up_workers(read_ahead_state &s)
{
  {
    std::unique_lock<std::mutex> guard(s.lock);
    if (s.active == 0)
      return false;
    s.active /= 2;
    s.work.notify_all();
    s.program_waits = true;
    s.done.wait(guard, [&] { return s.idle + s.active >= s.started; });
    s.program_waits = false;
  }
  if (s.active == 0)
    start_afresh(s);
  return true;
}

os2_rc read_ahead_once(const host_root &root, std::string_view key, bool with_dots,
                       dir_listing *out)
{
  read_ahead_state &s = state();
  if (!s.configured || s.started < s.active)
    start_workers(s);
  if (s.active == 0) {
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
  s.program_waits = true;
  s.done.wait(guard, [&] { return s.idle == s.started; });
  s.program_waits = false;
}

void read_ahead_configure(unsigned workers, size_t max_listings, size_t max_bytes)
{
  read_ahead_state &s = state();
  start_afresh(s);
  std::lock_guard<std::mutex> guard(s.lock);
  s.configured = true;
  s.active = workers;
  s.max_listings = max_listings;
  s.max_bytes = max_bytes;
  s.work.notify_all();
}

// One worker for each CPU the process may run on (taskset and a cgroup's
// cpuset narrow them), and none when there is one: a worker could then only
// take turns with the program's thread. With few CPUs there are still
// min_workers, so that a disk that isn't cached has enough reads to serve at
// once (on two CPUs, eight workers read a cold tree in three quarters of the
// time two take, at a tenth more time on a warm one). Weak, so that the
// program built without read-ahead can link its own definition instead.
__attribute__((weak)) unsigned read_ahead_workers()
{
  cpu_set_t cpus;
  unsigned n = 0;
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0)
    n = (unsigned)CPU_COUNT(&cpus);
  else
    n = std::thread::hardware_concurrency();
  if (n <= 1)
    return 0;
  return n < min_workers ? min_workers : n;
}
