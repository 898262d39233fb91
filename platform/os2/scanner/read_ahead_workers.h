// The read-ahead's worker pool and what it shares with the program's
// thread: the heap of nodes with slots to read (the one thing under the
// lock), the cache's bounds, and the handling of fork.
#ifndef KELVORIT_READ_AHEAD_WORKERS_H
#define KELVORIT_READ_AHEAD_WORKERS_H

#include <stddef.h>
#include <stdint.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/os2/scanner/read_ahead.h"
#include "platform/os2/scanner/read_ahead_nodes.h"

namespace read_ahead_parts {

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
  std::condition_variable work;  // for workers: a node and room in the cache
  std::condition_variable done;  // for the program: the workers rest
  std::vector<node *> heap;      // nodes with slots no worker has looked at; first on top
  size_t pending = 0;            // those slots
  unsigned idle = 0;             // workers waiting for work, holding nothing
  bool forking = false;          // no worker takes work while a fork is made
  bool program_waits = false;    // for the workers to rest
  // Counted for every listing, on a cache line of their own, so that what
  // the program's thread reads for every directory below stays in its cache.
  alignas(64) std::atomic<size_t> ahead_listings{0};  // slots claimed, being read or ready
  std::atomic<size_t> ahead_bytes{0};                 // of the listings ready
  alignas(64) std::atomic<bool> full{
      false};  // workers wait until the program has taken half the cache
  std::atomic<sub_slot *> awaited{nullptr};       // the slot the program waits for
  std::atomic<bool> short_of_descriptors{false};  // a worker gave a directory back for want of them
  bool configured = false;
  unsigned base = 0;     // workers while they don't wait on the disk
  unsigned most = 0;     // workers at the most, while they do
  unsigned active = 0;   // workers that may take work, from base to most
  unsigned started = 0;  // threads started
  std::atomic<read_ahead_waits> waits{read_ahead_waits::by_disk};
  bool pool_started = false;
  // The pool has grown beyond the threads started.
  std::atomic<bool> wants_threads{
      false};  // the base of the pool; only the program's thread uses it
  std::deque<std::condition_variable> spare;  // for each thread started beyond the pool
  size_t max_listings = read_ahead_max_listings;
  size_t max_bytes = read_ahead_max_bytes;
  // Nodes the program's thread let go of last, for a worker to free: freeing
  // what a worker allocated takes that worker's allocator lock, which the
  // program's thread would wait for. Under the lock; a worker that takes
  // jobs takes them too.
  std::vector<node *> to_free;
  // Only the program's thread uses these.
  std::vector<node *> released;  // handed to the workers in batches
  std::vector<cursor_level> cursor;
  uint64_t cursor_root = 0;
  std::vector<node *> dropping;
  std::string path;
};

read_ahead_state &state();
// From the first call on, a child made by fork starts with a state of its
// own (read_ahead_fork.cpp).
void watch_forks();

bool has_room(const read_ahead_state &s);

// Under the lock: gives the workers a node to read the slots of.
void push_node(read_ahead_state &s, node *n);

// Under the lock: forgets every node the workers have not finished taking
// slots from, and wakes them.
void clear_heap(read_ahead_state &s);

// Starts the workers the configuration asks for; without threads to be had
// the program reads on with those it has.
void start_workers(read_ahead_state &s);

// Under the lock: wakes every worker, in the pool or beyond it.
void wake_all(read_ahead_state &s);

// The workers that may take work now.
unsigned pool_size(read_ahead_state &s);

// Starts the threads the pool has grown into, and as many again as it has
// grown beyond its base: only the program's thread starts threads, so that
// each starts with the process's descriptor table, and it may be waiting for
// a listing while the pool grows. A pool that keeps growing (a cold disk)
// so has its threads after a few calls, and a scan that reads a few blocks
// on a warm cache starts a thread or two, not every one the pool may grow to.
void start_more_workers(read_ahead_state &s);

// Under the lock, after the pool's size or base changed: large directories
// are listed in ranges while the pool is grown beyond its base.
void pool_changed(read_ahead_state &s);

// Under the lock: the pool holds most workers at the most from now on, its
// base and size no more than that.
void cap_pool(read_ahead_state &s, unsigned most);

// After a worker gave a directory back for want of descriptors: the pool
// holds one worker fewer from now on, and the one left out lets go of what it
// holds when it rests. The program's thread alone changes the pool's bounds.
void fewer_workers(read_ahead_state &s);

// Under the lock: waits until every worker rests.
void wait_for_rest(read_ahead_state &s, std::unique_lock<std::mutex> &guard);

// Once the cache is full, the workers rest until the program has taken half
// of it, rather than all waking each time it takes one listing.
void note_taken(read_ahead_state &s);

}  // namespace read_ahead_parts

#endif
