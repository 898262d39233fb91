// Stats the entries of a listed directory, on helper threads as well when
// it is large.
#include "platform/os2/scanner/entry_stats.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

#include "platform/os2/terminal/signal_sets.h"

namespace {

std::atomic<unsigned> helper_count{0};

// Each helper's share at the least, so that a helper's start is paid for.
constexpr size_t stats_per_helper = 1024;

// What the threads stat'ing one directory share: the entries, in parts of
// equal length, one for each thread, so that on a cold disk each thread reads
// a stretch of the inode table of its own and the reads go on at once
// (threads taking short runs in turn would all wait for the same block).
struct shared_work {
  int dir_fd;
  const std::vector<pending_stat> &pending;
  char *records;
  size_t parts;
  std::atomic<size_t> next{0};  // the next part to take
};

// What a helper found besides the sizes: files of more than one link, and
// entries gone.
struct found {
  std::vector<linked_file> links;
  std::vector<uint32_t> gone;
};

// Stats the entry whose record is at offset; false when it is gone or can't
// be stat'ed. The record gives a backslash of the host name as '/', which
// a host name can't hold: it is turned back for the call.
bool stat_one(int dir_fd, char *records, uint32_t offset, std::vector<linked_file> *links)
{
  listing_entry *r = entry_at(records, offset);
  const char *host_name = r->name;
  char name[256];
  if (memchr(r->name, '/', r->name_length)) {
    memcpy(name, r->name, (size_t)r->name_length + 1);
    std::replace(name, name + r->name_length, '/', '\\');
    host_name = name;
  }
  // Made again when a signal interrupts it (FUSE), lest the entry be taken
  // for gone.
  struct stat st;
  int rc;
  do
    rc = fstatat(dir_fd, host_name, &st, AT_SYMLINK_NOFOLLOW);
  while (rc != 0 && errno == EINTR);
  if (rc != 0)
    return false;
  if (S_ISDIR(st.st_mode)) {
    r->attributes = file_directory;
    return true;
  }
  r->file_size = (uint64_t)st.st_size;
  r->alloc_size = (uint64_t)st.st_blocks * 512;
  if (st.st_nlink > 1)
    links->push_back({offset, (uint64_t)st.st_dev, (uint64_t)st.st_ino, (uint64_t)st.st_nlink});
  return true;
}

void stat_parts(shared_work &w, std::vector<linked_file> *links, std::vector<uint32_t> *gone)
{
  const size_t count = w.pending.size();
  for (;;) {
    size_t part = w.next.fetch_add(1, std::memory_order_relaxed);
    if (part >= w.parts)
      return;
    size_t from = count * part / w.parts, to = count * (part + 1) / w.parts;
    for (size_t i = from; i < to; i++) {
      uint32_t offset = w.pending[i].offset;
      if (!stat_one(w.dir_fd, w.records, offset, links))
        gone->push_back(offset);
    }
  }
}

// Starts up to wanted helpers on w, with every asynchronous signal blocked,
// as it is on the read-ahead's workers: those are the program's thread's.
// Fewer when no more threads are to be had.
void start_helpers(shared_work &w, unsigned wanted, std::vector<found> *results,
                   std::vector<std::thread> *threads)
{
  asynchronous_signals_blocked held;
  results->resize(wanted);
  for (unsigned k = 0; k < wanted; k++) {
    try {
      found &f = (*results)[k];
      threads->emplace_back(stat_parts, std::ref(w), &f.links, &f.gone);
    } catch (const std::system_error &) {
      break;
    }
  }
}

unsigned helpers_for(size_t entries)
{
  if (entries < shared_stats_from)
    return 0;
  size_t most = entries / stats_per_helper;
  unsigned helpers = helper_count.load(std::memory_order_relaxed);
  return most < helpers ? (unsigned)most : helpers;
}

}  // namespace

void set_stat_helpers(unsigned n)
{
  helper_count.store(n, std::memory_order_relaxed);
}

unsigned stat_helpers()
{
  return helper_count.load(std::memory_order_relaxed);
}

void stat_entries(int dir_fd, std::vector<pending_stat> *pending, dir_listing *out)
{
  thread_local std::vector<uint32_t> gone;
  gone.clear();
  unsigned wanted = helpers_for(pending->size());
  if (wanted > 0)
    std::sort(pending->begin(), pending->end(),
              [](const pending_stat &a, const pending_stat &b) { return a.ino < b.ino; });
  shared_work w{dir_fd, *pending, out->records, wanted + 1};
  std::vector<found> results;
  std::vector<std::thread> threads;
  if (wanted > 0)
    start_helpers(w, wanted, &results, &threads);
  stat_parts(w, &out->links, &gone);
  for (std::thread &t : threads)
    t.join();
  // Entries stat'ed in listing order found their links and the gone in that
  // order; those stat'ed in inode order are put back in it, the order in
  // which the search meets a file's links.
  for (size_t k = 0; k < threads.size(); k++) {
    out->links.insert(out->links.end(), results[k].links.begin(), results[k].links.end());
    gone.insert(gone.end(), results[k].gone.begin(), results[k].gone.end());
  }
  if (wanted > 0) {
    std::sort(out->links.begin(), out->links.end(),
              [](const linked_file &a, const linked_file &b) { return a.offset < b.offset; });
    std::sort(gone.begin(), gone.end());
  }
  if (!gone.empty())
    remove_listing_entries(out, gone.data(), gone.size());
}
