// The read-ahead's one state, and how it passes across a fork.
#include <pthread.h>

#include <mutex>

#include "platform/os2/scanner/read_ahead_workers.h"

namespace read_ahead_parts {

namespace {

// Never destroyed: detached workers may still wait on it while the process
// ends.
read_ahead_state *current = nullptr;

}  // namespace

read_ahead_state &state()
{
  static std::once_flag made;
  std::call_once(made, [] { current = new read_ahead_state; });
  return *current;
}

namespace {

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
  current->base = current->active = old->base;
  current->most = old->most;
  pool_changed(*current);
  current->waits.store(old->waits.load());
  current->max_listings = old->max_listings;
  current->max_bytes = old->max_bytes;
}

}  // namespace

void watch_forks()
{
  static bool fork_handled =
      pthread_atfork(before_fork, after_fork_in_parent, after_fork_in_child) == 0;
  (void)fork_handled;
}

}  // namespace read_ahead_parts
