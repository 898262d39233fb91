// The read-ahead's workers: each takes the next slots of the node that
// comes first in the scan's order, a few at a time when there is plenty to
// read, and puts the listing it read into its slot without the lock.
#include "platform/os2/scanner/read_ahead_workers.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>

#include "platform/os2/scanner/dir_ranges.h"
#include "platform/os2/scanner/entry_stats.h"
#include "platform/os2/scanner/fd_budget.h"
#include "platform/os2/terminal/signal_sets.h"

namespace read_ahead_parts {

namespace {

// Workers at the least where there is more than one CPU.
constexpr unsigned min_workers = 8;
// Workers at the most: while the disk is read, the pool grows towards these
// (the disk serves many reads at once: 4 KB random reads on a virtio disk
// came at 17,000 a second one at a time, 102,000 sixteen at a time and
// 157,000 256 at a time; a cold scan of a million directories there took
// 10.5-13.5 s with 256 workers, 14.2-15.5 s with 128, and one of 50,000
// directories side by side 0.73-1.38 s and 0.91-1.30 s). Each thread beyond
// the CPUs costs about 150 KB while the pool is that large.
constexpr unsigned max_workers = 256;
// Directories a worker takes at most at once.
constexpr size_t max_batch = 16;
// A worker beyond the pool's base that has rested this long ends, and the
// pool grows again as before once the disk is read once more. After a cold
// scan the program would otherwise keep a few hundred threads and their
// memory.
constexpr std::chrono::seconds linger{1};

}  // namespace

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

namespace {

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
  ~worker_room()
  {
    free_block_writer(writer);
  }

  block_writer *writer = new_block_writer();
  dir_listing listing;
  std::string key, path;
  std::vector<job> jobs;
  std::vector<node *> found;    // nodes of the listings it made ready, for the heap
  std::vector<node *> freeing;  // nodes the program let go of
};

// Reads the directory of a job into its slot, unless the program took or
// dropped it first. Once the slot is ready, the program may take it at any
// moment: the worker touches it no more.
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
    if (!cache_listing(&w->listing, &slot.listing)) {
      rc = os2_error_not_enough_memory;
      bytes = 0;
      if (below)
        free_node(below);
      below = nullptr;
    }
    slot.rc = rc;
    slot.below = below;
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
      drop_cached_listing(&slot.listing);
      slot.below = nullptr;
      if (below)
        free_node(below);
    }
  }
  unref(j.n);
}

// Whether the batch a worker has just read waited on the disk.
bool waited_on_disk(const read_ahead_state &s, long *blocks)
{
  read_ahead_waits waits = s.waits.load(std::memory_order_relaxed);
  if (waits != read_ahead_waits::by_disk)
    return waits == read_ahead_waits::always;
  long now = thread_blocks_read();
  bool waited = now != *blocks;
  *blocks = now;
  return waited;
}

// Under the lock, after a batch: one worker more while they wait on the disk,
// as far as the pool may grow, one fewer while they don't; while it is grown,
// large directories are listed in ranges. The program's thread starts the
// threads the pool grows into (see start_more_workers).
void fit_pool(read_ahead_state &s, bool waited)
{
  if (!waited) {
    if (s.active > s.base)
      s.active--;
  } else if (s.active < s.most) {
    s.active++;
    if (s.active > s.started)
      s.wants_threads.store(true, std::memory_order_relaxed);
    else
      s.spare[s.active - 1].notify_one();
  }
  pool_changed(s);
}

// Under the lock, for a worker at or beyond the pool's base that has rested
// for linger: it ends if it was started last (threads are known by the
// order they were started in). One in the pool ends only once every worker
// rests, and the pool then shrinks to its base: its workers beyond the base
// wait on their own from then on, and each ends when the one started after
// it calls it.
bool ends_after_rest(read_ahead_state &s, unsigned index)
{
  if (index + 1 != s.started)
    return false;
  if (index < s.active) {
    if (s.idle != s.started)
      return false;
    s.active = s.base;
    pool_changed(s);
    s.work.notify_all();
  }
  s.idle--;
  s.started--;
  if (index > s.active)
    s.spare[index - 1].notify_one();
  if (s.program_waits)
    s.done.notify_all();
  return true;
}

void worker(unsigned index)
{
  read_ahead_state &s = state();
  worker_room w;
  bool holds = false;  // directories or a block, since it last rested
  long blocks = thread_blocks_read();
  // A worker that can't read is never given work.
  bool can_read = read_with_own_descriptors() != descriptor_table::unusable;
  std::unique_lock<std::mutex> guard(s.lock);
  auto has_work = [&] {
    return can_read && index < s.active && !s.heap.empty() && !s.full.load() && !s.forking;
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
      // A worker beyond the pool's size waits on its own until the pool
      // grows to it; one woken for work it may no longer do passes the
      // wake-up on. One at or beyond the base looks every linger whether it
      // ends (see ends_after_rest); beyond the pool, once it has rested that
      // long it waits to be called.
      auto rest_enough = std::chrono::steady_clock::now() + linger;
      while (!has_work()) {
        bool in_pool = index < s.active;
        auto now = std::chrono::steady_clock::now();
        if (index >= s.base && now >= rest_enough) {
          if (ends_after_rest(s, index))
            return;
          if (in_pool)
            rest_enough = now + linger;
        }
        std::condition_variable &wake = in_pool ? s.work : s.spare[index];
        if (index < s.base || now >= rest_enough)
          wake.wait(guard);
        else
          wake.wait_until(guard, rest_enough);
        if (in_pool && index >= s.active)
          s.work.notify_one();
      }
      s.idle--;
    }
    if (!has_room(s)) {
      s.full.store(true);
      continue;
    }
    take_jobs(s, &w.jobs);
    if (w.jobs.empty())
      continue;
    w.freeing.swap(s.to_free);
    holds = true;
    guard.unlock();
    free_nodes(&w.freeing);
    for (const job &j : w.jobs)
      read_job(s, j, &w);
    bool waited = waited_on_disk(s, &blocks);
    guard.lock();
    fit_pool(s, waited);
  }
}

// Under the lock. Without a thread to be had, the pool stays as it is.
// Every asynchronous signal is the program's thread's to handle: a worker
// starts with them blocked, and so does any thread started from it.
void start_thread(read_ahead_state &s)
{
  asynchronous_signals_blocked held;
  try {
    if (s.spare.size() == s.started)
      s.spare.emplace_back();
    std::thread(worker, s.started).detach();
    s.started++;
  } catch (const std::system_error &) {
    s.most = s.active = s.started;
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

}  // namespace

void start_more_workers(read_ahead_state &s)
{
  std::lock_guard<std::mutex> guard(s.lock);
  s.wants_threads.store(false, std::memory_order_relaxed);
  unsigned grown = s.active > s.base ? s.active - s.base : 0;
  unsigned wanted = std::min(s.most, s.active + grown);
  while (s.started < wanted)
    start_thread(s);
}

void start_workers(read_ahead_state &s)
{
  watch_forks();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.configured) {
    const unsigned wanted = read_ahead_workers();
    s.most = fit_to_descriptors(wanted ? std::max(wanted, max_workers) : 0);
    s.base = s.active = std::min(wanted, s.most);
    s.configured = true;
  }
  while (s.started < s.active && s.started < s.most)
    start_thread(s);
  if (s.started == 0)
    s.base = 0;
  set_stat_helpers(s.base);
  s.pool_started = true;
}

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

void clear_heap(read_ahead_state &s)
{
  for (node *n : s.heap)
    unref(n);
  s.heap.clear();
  s.pending = 0;
  s.full.store(false);
  s.work.notify_all();
}

void wake_all(read_ahead_state &s)
{
  s.work.notify_all();
  for (std::condition_variable &c : s.spare)
    c.notify_all();
}

unsigned pool_size(read_ahead_state &s)
{
  std::lock_guard<std::mutex> guard(s.lock);
  return s.active;
}

void wait_for_rest(read_ahead_state &s, std::unique_lock<std::mutex> &guard)
{
  s.program_waits = true;
  s.done.wait(guard, [&] { return s.idle == s.started; });
  s.program_waits = false;
}

void fewer_workers(read_ahead_state &s)
{
  // Read before it is cleared: a write for every directory would take the
  // line from the workers' caches.
  if (!s.short_of_descriptors.load(std::memory_order_relaxed) ||
      !s.short_of_descriptors.exchange(false))
    return;
  std::lock_guard<std::mutex> guard(s.lock);
  cap_pool(s, s.most > 1 ? s.most - 1 : s.most);
}

void pool_changed(read_ahead_state &s)
{
  set_ranged_listings(s.active > s.base);
}

void cap_pool(read_ahead_state &s, unsigned most)
{
  s.most = most;
  s.base = std::min(s.base, s.most);
  s.active = std::min(s.active, s.most);
  pool_changed(s);
}

}  // namespace read_ahead_parts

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
  return n < read_ahead_parts::min_workers ? read_ahead_parts::min_workers : n;
}
