// Lists a large indexed ext4 directory in ranges of its hash order, on
// threads beside the caller.
#include "platform/os2/scanner/dir_ranges.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <system_error>
#include <thread>

#include "platform/os2/scanner/dir_records.h"
#include "platform/os2/terminal/signal_sets.h"

namespace {

constexpr long ext4_magic = 0xEF53;

// A directory smaller than this is listed in a few reads. Larger ones have
// a range for each range_bytes, up to max_ranges.
constexpr off_t ranged_from = 64 * 1024;
constexpr off_t range_bytes = 16 * 1024;
constexpr unsigned max_ranges = 32;
constexpr size_t buffer_size = 16 * 1024;

std::atomic<bool> ranged{false};

// What thread_blocks_read() gave when the thread last asked ranges_pay().
thread_local long blocks_seen = 0;

// One range of positions, [start, end), and what was read of it. A
// record's own position is the one the record before it gives as its next;
// the first record's is not known to its range's reader, which takes it:
// what the range before it read tells whether it lies inside.
struct range {
  uint64_t start = 0, end = 0;
  std::vector<char> records;
  std::string first;     // the first record's name
  bool stopped = false;  // at a record beyond end, its position and name these
  uint64_t stop_at = 0;
  std::string stop_name;
  bool unread = true;  // no descriptor or thread was to be had for it
  int err = 0;
};

void read_range(int fd, range *r)
{
  if (lseek(fd, (off_t)r->start, SEEK_SET) < 0) {
    r->err = errno;
    return;
  }
  r->unread = false;
  char buffer[buffer_size];
  bool first = true;
  uint64_t at = r->start;
  for (;;) {
    ssize_t got = read_dir_records(fd, buffer, sizeof buffer);
    if (got < 0) {
      r->err = errno;
      return;
    }
    if (got == 0)
      return;
    for (ssize_t k = 0; k < got;) {
      const dirent64 *d = (const dirent64 *)(buffer + k);
      k += d->d_reclen;
      if (!first && at >= r->end) {
        r->stopped = true;
        r->stop_at = at;
        r->stop_name = d->d_name;
        return;
      }
      if (first)
        r->first = d->d_name;
      first = false;
      r->records.insert(r->records.end(), (const char *)d, (const char *)d + d->d_reclen);
      at = (uint64_t)d->d_off;
    }
  }
}

// A range read on a descriptor of its own.
void read_range_apart(int dir_fd, range *r)
{
  int fd = openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  read_range(fd, r);
  close(fd);
}

// How many ranges the directory is read in; 0 when it is not to be.
unsigned ranges_for(int fd, uint64_t from)
{
  struct stat st;
  struct statfs fs;
  int flags = 0;
  if (from >= hash_order_end || fstat(fd, &st) != 0 || st.st_size < ranged_from ||
      fstatfs(fd, &fs) != 0 || fs.f_type != ext4_magic || ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0 ||
      !(flags & FS_INDEX_FL))
    return 0;
  off_t n = st.st_size / range_bytes;  // at least ranged_from / range_bytes
  return n > max_ranges ? max_ranges : (unsigned)n;
}

// Puts the ranges' records together, each range checked against the one
// before it; false when they don't fit, as when the directory changed
// between the reads.
bool join_ranges(uint64_t from, std::vector<range> &ranges, std::vector<char> *records)
{
  // The first record at or beyond the start of the next range: its
  // position, and its name (not known for the first range).
  bool more = true;
  uint64_t next_at = from;
  const std::string *next_name = nullptr;
  for (range &r : ranges) {
    if (r.records.empty()) {
      if (more && next_name)
        return false;
      more = false;
      continue;
    }
    if (!more || (next_name && r.first != *next_name))
      return false;
    if (next_at >= r.end)
      continue;  // an empty range: its reader took a record of a later one
    records->insert(records->end(), r.records.begin(), r.records.end());
    more = r.stopped;
    next_at = r.stop_at;
    next_name = &r.stop_name;
  }
  return true;
}

}  // namespace

void set_ranged_listings(bool on)
{
  if (ranged.load(std::memory_order_relaxed) != on)
    ranged.store(on, std::memory_order_relaxed);
}

bool ranged_listings()
{
  return ranged.load(std::memory_order_relaxed);
}

long thread_blocks_read()
{
  rusage usage;
  if (getrusage(RUSAGE_THREAD, &usage) != 0)
    return 0;
  return usage.ru_inblock;
}

bool ranges_pay()
{
  if (ranged_listings())
    return true;
  long now = thread_blocks_read();
  bool read = now != blocks_seen;
  blocks_seen = now;
  return read;
}

ranges_read read_rest_in_ranges(int fd, uint64_t from, std::vector<char> *records, int *err)
{
  unsigned count = ranges_for(fd, from);
  if (count == 0)
    return ranges_read::not_read;
  std::vector<range> ranges(count);
  uint64_t span = (hash_order_end - from) / count;
  for (unsigned k = 0; k < count; k++) {
    ranges[k].start = from + span * k;
    ranges[k].end = k + 1 == count ? UINT64_MAX : from + span * (k + 1);
  }
  std::vector<std::thread> threads;
  {
    asynchronous_signals_blocked held;
    for (unsigned k = 1; k < count; k++) {
      try {
        threads.emplace_back(read_range_apart, fd, &ranges[k]);
      } catch (const std::system_error &) {
        break;
      }
    }
  }
  read_range(fd, &ranges[0]);
  for (std::thread &t : threads)
    t.join();
  for (range &r : ranges) {
    if (r.unread && r.err == 0)
      read_range(fd, &r);
    if (r.err != 0) {
      *err = r.err;
      return ranges_read::failed;
    }
  }
  if (join_ranges(from, ranges, records))
    return ranges_read::read;
  records->clear();
  if (lseek(fd, (off_t)from, SEEK_SET) < 0) {
    *err = errno;
    return ranges_read::failed;
  }
  return ranges_read::not_read;
}
