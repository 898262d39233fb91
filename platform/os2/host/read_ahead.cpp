// Read-ahead beneath the directory search. Every directory listed, by a
// worker or by the program's thread, becomes a frame: the list of its
// subdirectories in the order the scan will ask for them. Workers take the
// next directories of the frame that comes first in the scan's order (a few
// at a time when there is plenty to read, so they take the lock less often),
// list them into the cache and add their own frames. The program's thread
// takes the listing it asks for out of the cache, together with the ready
// ones that follow it; what it went past is dropped, and a new scan starts
// the cache afresh.
//
// The scan's order is that of the directories' keys (see drives.h).
#include "platform/os2/host/read_ahead.h"

#include <pthread.h>
#include <sched.h>
#include <string.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Ready listings the program's thread takes along when it takes the lock.
constexpr size_t take_at_once = 1024;
// Workers at the least where there is more than one CPU.
constexpr unsigned min_workers = 8;
// Directories a worker takes at most at once.
constexpr size_t max_batch = 16;

// A directory listed whose subdirectories are still to be read ahead: their
// keys one after another, made when the frame is, outside the lock.
// A directory's key is kept once and its subdirectories' names after it, as
// a frame may wait long for its last subdirectories to be read (a directory
// of thousands of them near the root waits for the whole scan below the
// first).
struct frame {
  host_root root;
  std::string parent;            // the key of the directory listed
  std::vector<char> names;       // its subdirectories' names, in the scan's order
  std::vector<uint32_t> starts;  // name k is from starts[k] to starts[k + 1]
  size_t next = 0;               // the subdirectory to read next

  size_t size() const
  {
    return starts.size() - 1;
  }
  std::string_view name(size_t k) const
  {
    return std::string_view(names.data() + starts[k], starts[k + 1] - starts[k]);
  }
  // The key of subdirectory k, into *key.
  void key(size_t k, std::string *key) const
  {
    key->assign(parent);
    if (!parent.empty())
      key->push_back(0);
    key->append(name(k));
  }
};

// The byte at index i of the key of a parent's subdirectory named name.
int key_byte(std::string_view parent, std::string_view name, size_t i)
{
  if (parent.empty())
    return i < name.size() ? (unsigned char)name[i] : -1;
  if (i < parent.size())
    return (unsigned char)parent[i];
  if (i == parent.size())
    return 0;
  i -= parent.size() + 1;
  return i < name.size() ? (unsigned char)name[i] : -1;
}

// Whether the next key of a comes after that of b, compared as the keys'
// bytes without forming them.
bool frame_after(const std::unique_ptr<frame> &a, const std::unique_ptr<frame> &b)
{
  std::string_view na = a->name(a->next), nb = b->name(b->next);
  for (size_t i = 0;; i++) {
    int x = key_byte(a->parent, na, i);
    int y = key_byte(b->parent, nb, i);
    if (x != y)
      return x > y;
    if (x < 0)
      return false;
  }
}

struct cached {
  bool ready = false;  // false while a worker reads it
  uint64_t root_id = 0;
  os2_rc rc = os2_ok;
  size_t bytes = 0;
  dir_listing listing;
};

typedef std::map<std::string, cached, std::less<>> cache_map;
typedef cache_map::node_type cache_node;

// Spare places in the cache kept for reuse, with their key's and listing's
// buffers, so that a listing passing through the cache costs no allocation;
// one that grew large is let go of instead.
constexpr size_t max_spares = 128;
constexpr size_t max_spare_bytes = 16 * 1024;

struct read_ahead_state {
  std::mutex lock;
  std::condition_variable work;                // for workers: a frame and room in the cache
  std::condition_variable done;                // for the program: a listing became ready
  std::vector<std::unique_ptr<frame>> frames;  // a heap, first key on top
  cache_map cache;
  std::vector<cache_node> spares;
  std::string candidate;       // the key a worker looks at when taking jobs
  size_t bytes = 0;            // of the ready listings
  bool full = false;           // workers wait until the program has taken half the cache
  unsigned idle = 0;           // workers waiting for work, holding no directory open
  bool forking = false;        // no worker takes work while a fork is made
  size_t pending = 0;          // directories in the frames
  bool program_waits = false;  // for a listing a worker reads, or for the workers to rest
  std::string last_key;        // the directory the program asked for last, as far as workers know
  bool asked = false;
  // Only the program's thread uses these: the listings it took out of the
  // cache before asking for them, in key order, so that it seldom takes the
  // lock; the places it is done with, for the spares; and the directory it
  // really asked for last.
  std::deque<cache_node> held;
  std::vector<cache_node> returned;
  std::string program_last;
  bool program_asked = false;
  uint64_t generation = 0;  // counts the times the cache was started afresh
  bool configured = false;
  unsigned active = 0;   // workers that may take work
  unsigned started = 0;  // threads started
  size_t max_listings = read_ahead_max_listings;
  size_t max_bytes = read_ahead_max_bytes;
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

// A child made by fork has none of the workers, and the lock and cache it
// copied may be in the middle of their work: it starts with a state of its
// own, the configuration kept, its workers started at its first read. The
// lock is held across the fork so that what is copied is whole. A worker
// outside the lock (reading, letting go of directories, or just started) may
// hold the allocator's own lock, which the child would inherit taken: the
// fork first waits until every worker rests.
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

// The names' order in the scan: bytes compared unsigned.
bool scan_order(const char *a, const char *b)
{
  return strcmp(a, b) < 0;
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

std::string path_of(std::string_view key)
{
  std::string path;
  path_of(key, &path);
  return path;
}

// The frame of a directory's listing; null when it has no subdirectory.
std::unique_ptr<frame> make_frame(std::string_view key, const host_root &root,
                                  const dir_listing &listing)
{
  std::vector<const char *> names;
  size_t at = 0;
  for (uint32_t k = 0; k < listing.count; k++) {
    const find_record_l *r = listing_record(listing, at);
    at += r->next_entry_offset;
    const char *name = r->name;
    if ((r->attributes & file_directory) && strcmp(name, ".") != 0 && strcmp(name, "..") != 0)
      names.push_back(name);
  }
  if (names.empty())
    return nullptr;
  std::sort(names.begin(), names.end(), scan_order);
  auto f = std::make_unique<frame>();
  f->root = root;
  f->parent.assign(key);
  for (const char *name : names) {
    f->starts.push_back((uint32_t)f->names.size());
    f->names.insert(f->names.end(), name, name + strlen(name));
  }
  f->starts.push_back((uint32_t)f->names.size());
  return f;
}

// Wakes an idle worker for each subdirectory the frame adds, as far as
// there are any: waking busy ones would only make them contend for the lock.
void push_frame(read_ahead_state &s, std::unique_ptr<frame> f)
{
  if (!f)
    return;
  size_t wake = std::min<size_t>(f->size(), s.idle);
  s.pending += f->size();
  s.frames.push_back(std::move(f));
  std::push_heap(s.frames.begin(), s.frames.end(), frame_after);
  for (size_t k = 0; k < wake; ++k)
    s.work.notify_one();
}

bool has_room(const read_ahead_state &s)
{
  return s.cache.size() < s.max_listings && s.bytes < s.max_bytes;
}

// Once the cache is full, the workers rest until the program has taken half
// of it, rather than all waking each time it takes one listing.
void note_taken(read_ahead_state &s)
{
  if (s.full && s.cache.size() <= s.max_listings / 2 && s.bytes <= s.max_bytes / 2) {
    s.full = false;
    s.work.notify_all();
  }
}

void start_afresh(read_ahead_state &s)
{
  s.generation++;
  s.frames.clear();
  s.pending = 0;
  s.cache.clear();
  s.bytes = 0;
  s.full = false;
  s.asked = false;
  s.last_key.clear();
  s.held.clear();
  s.returned.clear();
  s.program_asked = false;
  s.program_last.clear();
}

// Keeps the place of a listing for reuse when there is room among the spares.
void keep_spare(std::vector<cache_node> *spares, cache_node node)
{
  if (spares->size() < max_spares && node.mapped().listing.records.capacity() <= max_spare_bytes)
    spares->push_back(std::move(node));
}

size_t bytes_of(const dir_listing &listing)
{
  return listing.records.size() + listing.links.size() * sizeof(linked_file);
}

// A directory a worker reads ahead.
struct job {
  std::string key, path;
  host_root root;
  os2_rc rc;
  dir_listing listing;
  std::unique_ptr<frame> below;
};

// How many directories a worker takes at once: one while there is little to
// read, more when there is plenty, so the workers take the lock less often.
size_t batch_size(const read_ahead_state &s)
{
  size_t share = s.pending / (s.active ? s.active : 1);
  return std::clamp<size_t>(share, 1, max_batch);
}

// A place in the cache for key, taken from the spares when there are any;
// false when the key has one already.
bool place_in_cache(read_ahead_state &s, std::string_view key, uint64_t root_id)
{
  cache_map::iterator at;
  if (s.spares.empty()) {
    auto placed = s.cache.emplace(std::string(key), cached());
    if (!placed.second)
      return false;
    at = placed.first;
  } else {
    cache_node node = std::move(s.spares.back());
    s.spares.pop_back();
    node.key().assign(key);
    auto placed = s.cache.insert(std::move(node));
    if (!placed.inserted) {
      s.spares.push_back(std::move(placed.node));
      return false;
    }
    at = placed.position;
  }
  at->second.ready = false;
  at->second.rc = os2_ok;
  at->second.bytes = 0;
  at->second.root_id = root_id;
  return true;
}

// Takes the next directories to read into the first *taken of jobs, each
// with its place in the cache: a run of subdirectories of the frame that
// comes first, and of the next frame when that one runs out. Those the
// program has gone past are left out. The jobs keep their buffers from one
// batch to the next.
void take_jobs(read_ahead_state &s, std::vector<job> *jobs, size_t *taken)
{
  size_t want = batch_size(s);
  *taken = 0;
  while (*taken < want && !s.frames.empty() && has_room(s)) {
    std::pop_heap(s.frames.begin(), s.frames.end(), frame_after);
    frame &f = *s.frames.back();
    for (; *taken < want && f.next < f.size() && has_room(s); f.next++) {
      s.pending--;
      f.key(f.next, &s.candidate);
      std::string_view key = s.candidate;
      if (s.asked && key <= s.last_key)
        continue;
      if (!place_in_cache(s, key, f.root.id))
        continue;
      if (jobs->size() <= *taken)
        jobs->resize(*taken + 1);
      job &j = (*jobs)[(*taken)++];
      j.key.assign(key);
      j.root = f.root;
      j.rc = os2_ok;
      j.below = nullptr;
    }
    if (f.next < f.size())
      std::push_heap(s.frames.begin(), s.frames.end(), frame_after);
    else
      s.frames.pop_back();
  }
}

// Puts a listing read ahead into the cache, unless it was dropped meanwhile.
void publish(read_ahead_state &s, job &j)
{
  auto it = s.cache.find(j.key);
  if (it == s.cache.end())
    return;
  cached &c = it->second;
  c.rc = j.rc;
  std::swap(c.listing, j.listing);
  // The job keeps the place's old buffers for its next read, unless large.
  if (j.listing.records.capacity() > max_spare_bytes)
    j.listing = dir_listing();
  c.bytes = bytes_of(c.listing);
  c.ready = true;
  s.bytes += c.bytes;
  push_frame(s, std::move(j.below));
}

void worker(unsigned index)
{
  read_ahead_state &s = state();
  std::vector<job> jobs;
  size_t taken = 0;
  std::unique_lock<std::mutex> guard(s.lock);
  auto has_work = [&] { return index < s.active && !s.frames.empty() && !s.full && !s.forking; };
  for (;;) {
    if (!has_work()) {
      // A worker at rest holds no directory open.
      if (held_dir_count() != 0) {
        guard.unlock();
        release_held_dirs();
        guard.lock();
        continue;
      }
      s.idle++;
      if (s.program_waits)
        s.done.notify_all();
      s.work.wait(guard, has_work);
      s.idle--;
    }
    if (!has_room(s)) {
      s.full = true;
      continue;
    }
    take_jobs(s, &jobs, &taken);
    if (taken == 0)
      continue;
    uint64_t generation = s.generation;
    guard.unlock();
    for (size_t k = 0; k < taken; k++) {
      job &j = jobs[k];
      path_of(j.key, &j.path);
      j.rc = read_host_dir(j.root, j.path.c_str(), true, &j.listing);
      if (j.rc == os2_ok)
        j.below = make_frame(j.key, j.root, j.listing);
    }
    guard.lock();
    if (generation == s.generation) {
      for (size_t k = 0; k < taken; k++)
        publish(s, jobs[k]);
    }
    if (s.program_waits)
      s.done.notify_all();
  }
}

// Starts the workers the configuration asks for; without threads to be had
// the program reads on with those it has.
void start_workers(read_ahead_state &s)
{
  static bool fork_handled =
      pthread_atfork(before_fork, after_fork_in_parent, after_fork_in_child) == 0;
  (void)fork_handled;
  if (!s.configured) {
    s.active = read_ahead_workers();
    s.configured = true;
  }
  try {
    for (; s.started < s.active; s.started++)
      std::thread(worker, s.started).detach();
  } catch (const std::system_error &) {
    s.active = s.started;
  }
}

// Hands the cached listing of key to *out, waiting while a worker reads it;
// false when it is not in the cache as the program asks for it.
bool take_cached(read_ahead_state &s, std::unique_lock<std::mutex> &guard, std::string_view key,
                 bool with_dots, uint64_t root_id, dir_listing *out, os2_rc *rc)
{
  auto it = s.cache.find(key);
  if (it == s.cache.end())
    return false;
  if (!with_dots || it->second.root_id != root_id) {
    if (it->second.ready)
      s.bytes -= it->second.bytes;
    keep_spare(&s.spares, s.cache.extract(it));
    note_taken(s);
    return false;
  }
  s.program_waits = true;
  s.done.wait(guard, [&] { return it->second.ready; });
  s.program_waits = false;
  cached &c = it->second;
  std::swap(*out, c.listing);
  *rc = c.rc;
  s.bytes -= c.bytes;
  keep_spare(&s.spares, s.cache.extract(it));
  note_taken(s);
  return true;
}

// Drops the listings of the directories before key: the scan has gone past
// them and won't ask for them.
void drop_before(read_ahead_state &s, std::string_view key)
{
  auto end = s.cache.lower_bound(key);
  for (auto it = s.cache.begin(); it != end;) {
    if (it->second.ready)
      s.bytes -= it->second.bytes;
    keep_spare(&s.spares, s.cache.extract(it++));
  }
  note_taken(s);
}

// Hands the listing of key to *out when the program's thread holds it,
// dropping those it went past; false when it holds none for key.
bool take_held(read_ahead_state &s, std::string_view key, bool with_dots, uint64_t root_id,
               dir_listing *out, os2_rc *rc)
{
  while (!s.held.empty() && s.held.front().key() < key) {
    keep_spare(&s.returned, std::move(s.held.front()));
    s.held.pop_front();
  }
  if (s.held.empty() || s.held.front().key() != key)
    return false;
  cached &c = s.held.front().mapped();
  bool usable = with_dots && c.root_id == root_id;
  if (usable) {
    std::swap(*out, c.listing);
    *rc = c.rc;
  }
  keep_spare(&s.returned, std::move(s.held.front()));
  s.held.pop_front();
  return usable;
}

// Moves the ready listings that follow key, up to the first one not ready,
// from the cache to those the program's thread holds.
void hold_following(read_ahead_state &s, std::string_view key)
{
  auto it = s.cache.upper_bound(key);
  for (size_t n = 0; n < take_at_once && it != s.cache.end() && it->second.ready; ++n) {
    s.bytes -= it->second.bytes;
    s.held.push_back(s.cache.extract(it++));
  }
  note_taken(s);
}

}  // namespace

os2_rc read_ahead_dir(const host_root &root, std::string_view key, bool with_dots, dir_listing *out)
{
  read_ahead_state &s = state();
  bool again = s.program_asked && key <= s.program_last;
  s.program_asked = true;
  s.program_last = key;
  os2_rc rc;
  if (!again && take_held(s, key, with_dots, root.id, out, &rc))
    return rc;
  std::unique_lock<std::mutex> guard(s.lock);
  start_workers(s);
  for (cache_node &node : s.returned)
    keep_spare(&s.spares, std::move(node));
  s.returned.clear();
  if (s.active == 0) {
    guard.unlock();
    return read_host_dir(root, path_of(key).c_str(), with_dots, out);
  }
  if (again) {
    start_afresh(s);  // a new scan
    s.program_asked = true;
    s.program_last = key;
  }
  s.asked = true;
  s.last_key = key;
  drop_before(s, key);
  if (take_cached(s, guard, key, with_dots, root.id, out, &rc)) {
    hold_following(s, key);
    return rc;
  }
  guard.unlock();
  rc = read_host_dir(root, path_of(key).c_str(), with_dots, out);
  std::unique_ptr<frame> below = rc == os2_ok ? make_frame(key, root, *out) : nullptr;
  guard.lock();
  push_frame(s, std::move(below));
  return rc;
}

// Waits until every worker rests, so that none reads below a drive that is
// let go of next.
void read_ahead_reset()
{
  read_ahead_state &s = state();
  std::unique_lock<std::mutex> guard(s.lock);
  start_afresh(s);
  s.program_waits = true;
  s.done.wait(guard, [&] { return s.idle == s.started; });
  s.program_waits = false;
}

void read_ahead_configure(unsigned workers, size_t max_listings, size_t max_bytes)
{
  read_ahead_state &s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  start_afresh(s);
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
