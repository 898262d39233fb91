// Reads one host directory into a listing: its records read in large
// blocks, then each entry but a directory stat'ed relative to the open
// directory without following links (see entry_stats.h).
#include "platform/os2/scanner/dir_reader.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <linux/openat2.h>
#include <sched.h>
#include <stddef.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dot_entry.h"
#include "platform/os2/scanner/dir_ranges.h"
#include "platform/os2/scanner/dir_records.h"
#include "platform/os2/scanner/entry_stats.h"

namespace {

// Every thread keeps a buffer of directory records and the room of the
// entries to stat; with many workers they are what each keeps of the largest
// directory it met, so they stay small: 16 KB of records is a few hundred
// entries a call, and a directory of more than kept_pending entries gives
// its room back.
constexpr size_t records_size = 16 * 1024;
constexpr size_t kept_pending = 256;
// The longest relative path opened in one call, well below the kernel's
// 4,096-byte limit.
constexpr size_t max_piece = 4000;

// Cleared once the kernel turns out to have no openat2.
std::atomic<bool> have_openat2{true};

// How many directories each thread holds open at most, from 1 to
// max_held_dirs; lowered when descriptors run out.
std::atomic<size_t> held_limit{max_held_dirs};

bool out_of_descriptors(int err)
{
  return err == EMFILE || err == ENFILE;
}

os2_rc error_of(int err)
{
  switch (err) {
  case EACCES:
  case EPERM:
    return os2_error_access_denied;
  case ENOMEM:
    return os2_error_not_enough_memory;
  case EMFILE:
  case ENFILE:
    return os2_error_too_many_open_files;
  default:
    return os2_error_path_not_found;
  }
}

// Opens path below base name by name, refusing a symbolic link in any of
// them, for kernels without openat2. Holds at most two descriptors at once.
int open_beneath_stepwise(int base, const char *path, size_t length)
{
  int fd = base;
  const char *p = path;
  const char *end = path + length;
  while (p < end) {
    const char *sep = (const char *)memchr(p, '/', (size_t)(end - p));
    size_t n = sep ? (size_t)(sep - p) : (size_t)(end - p);
    char part[256];
    if (n == 0 || n >= sizeof part) {
      errno = ENOENT;
      break;
    }
    memcpy(part, p, n);
    part[n] = 0;
    int next = openat(fd, part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int err = errno;
    if (fd != base)
      close(fd);
    errno = err;
    fd = next;
    if (fd < 0)
      return -1;
    p += n + (sep ? 1 : 0);
  }
  if (p < end) {
    if (fd != base)
      close(fd);
    return -1;
  }
  return fd;
}

// Whether the open directory lies on the root's mount.
bool on_root_mount(const host_root &root, int fd)
{
  struct statx st;
  if (statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &st) != 0)
    return false;
  if (makedev(st.stx_dev_major, st.stx_dev_minor) != root.dev)
    return false;
  return root.mount == 0 || !(st.stx_mask & STATX_MNT_ID) || st.stx_mnt_id == root.mount;
}

// Opens the directory path (length bytes, not more than max_piece) below
// base without following a symbolic link on the way; -1 with errno EXDEV
// when the way enters another mount.
int open_beneath(const host_root &root, int base, const char *path, size_t length)
{
  if (have_openat2.load(std::memory_order_relaxed)) {
    char piece[max_piece + 1];
    memcpy(piece, path, length);
    piece[length] = 0;
    open_how how;
    memset(&how, 0, sizeof how);
    how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS | RESOLVE_NO_XDEV;
    int fd = (int)syscall(SYS_openat2, base, piece, &how, sizeof how);
    if (fd >= 0 || errno != ENOSYS)
      return fd;
    have_openat2.store(false, std::memory_order_relaxed);
  }
  int fd = open_beneath_stepwise(base, path, length);
  if (fd >= 0 && !on_root_mount(root, fd)) {
    close(fd);
    errno = EXDEV;
    return -1;
  }
  return fd;
}

// The directories a thread holds open: a chain from the root down to the
// one it read last (the deepest max_held_dirs of them), each known by the
// length of its path, a beginning of path.
struct open_dir_chain {
  uint64_t root_id = 0;
  std::string path;
  bool fresh_root = false;  // the root's descriptor has not been read yet
  size_t count = 0;
  size_t lengths[max_held_dirs];
  int fds[max_held_dirs];

  ~open_dir_chain()
  {
    release();
  }

  void release()
  {
    for (size_t k = 0; k < count; k++)
      close(fds[k]);
    count = 0;
    path.clear();
  }

  void push(size_t length, int fd)
  {
    size_t limit = held_limit.load(std::memory_order_relaxed);
    while (count > 0 && count >= limit) {
      close(fds[0]);
      memmove(lengths, lengths + 1, (count - 1) * sizeof lengths[0]);
      memmove(fds, fds + 1, (count - 1) * sizeof fds[0]);
      count--;
    }
    lengths[count] = length;
    fds[count] = fd;
    count++;
  }
};

thread_local open_dir_chain held;

// A pidfd of this process in the table of a thread with a descriptor table
// of its own, through which it takes a root from the process's table; -1
// for a thread that shares the process's table.
thread_local int process_fd = -1;

int open_pidfd()
{
  return (int)syscall(SYS_pidfd_open, getpid(), 0);
}

// Whether a pidfd of this process hands its descriptors over.
bool pidfd_works()
{
  int pidfd = open_pidfd();
  if (pidfd < 0)
    return false;
  int copy = (int)syscall(SYS_pidfd_getfd, pidfd, pidfd, 0);
  if (copy >= 0)
    close(copy);
  close(pidfd);
  return copy >= 0;
}

// A descriptor of its own for the root's directory, opened afresh so that
// its position is its own; -1 when it can't be had.
int open_root_here(const host_root &root)
{
  if (process_fd < 0)
    return openat(root.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int copy = (int)syscall(SYS_pidfd_getfd, process_fd, root.fd, 0);
  if (copy < 0)
    return -1;
  int fd = openat(copy, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int err = errno;
  close(copy);
  errno = err;
  return fd;
}

// Whether the first length bytes of held.path name a directory on the way to
// target (or target itself).
bool leads_to(std::string_view target, size_t length)
{
  if (length == 0)
    return true;
  return length <= target.size() && (length == target.size() || target[length] == '/') &&
         length <= held.path.size() && memcmp(target.data(), held.path.data(), length) == 0;
}

// The directory path below root, opened from the deepest directory held on
// the way to it; the thread holds the descriptor, -1 when it can't be opened.
// *fresh tells whether it was opened now, rather than held from before.
int open_held(const host_root &root, const char *path, bool *fresh)
{
  *fresh = true;
  if (held.root_id != root.id) {
    held.release();
    held.root_id = root.id;
  }
  std::string_view target(path);
  while (held.count > 0 && !leads_to(target, held.lengths[held.count - 1])) {
    held.count--;
    close(held.fds[held.count]);
  }
  // The root's own descriptor is shared by every thread: each reads the
  // root through one of its own.
  if (held.count == 0) {
    int fd = open_root_here(root);
    if (fd < 0)
      return -1;
    held.push(0, fd);
    held.fresh_root = true;
  }
  int base = held.fds[held.count - 1];
  size_t at = held.lengths[held.count - 1];
  held.path.assign(target);
  if (at == target.size()) {
    *fresh = held.count == 1 && at == 0 && held.fresh_root;
    held.fresh_root = false;
    return base;
  }
  // Opened in pieces of at most max_piece bytes, each ending at a name.
  while (at < target.size()) {
    size_t from = at == 0 ? 0 : at + 1;
    size_t to = target.size();
    if (to - from > max_piece) {
      to = target.rfind('/', from + max_piece);
      if (to == std::string_view::npos || to <= from) {
        errno = ENAMETOOLONG;
        held.path.resize(at);
        return -1;
      }
    }
    int fd = open_beneath(root, base, target.data() + from, to - from);
    if (fd < 0) {
      held.path.resize(at);
      return -1;
    }
    held.push(to, fd);
    base = fd;
    at = to;
  }
  return base;
}

// Room for the directory records read, one buffer per thread, left
// uninitialised so that a small directory touches only the pages it fills.
thread_local std::unique_ptr<char[]> dirents;

// The entries of the directory being read that are still to be stat'ed.
thread_local std::vector<pending_stat> pending;

// Adds the entries of size bytes of directory records to the listing, and
// those to stat to pending; *next is the position the last record gives as
// the next one. 0, or ENOMEM.
int add_records(const char *records, size_t size, dir_listing *out, uint64_t *next)
{
  for (size_t at = 0; at < size;) {
    const dirent64 *d = (const dirent64 *)(records + at);
    at += d->d_reclen;
    *next = (uint64_t)d->d_off;
    if (is_dot_entry(d->d_name))
      continue;
    size_t record = 0;
    if (!add_listing_entry(out, d->d_name, strlen(d->d_name), d->d_type == DT_DIR, &record))
      return ENOMEM;
    // A directory needs nothing more; its own size is never counted.
    if (d->d_type != DT_DIR)
      pending.push_back({(uint32_t)record, (uint64_t)d->d_ino});
  }
  return 0;
}

// Adds the rest of a large directory from position from, read in ranges
// (see dir_ranges.h); *done tells whether it was. 0, or errno.
int add_rest_in_ranges(int fd, uint64_t from, dir_listing *out, bool *done)
{
  std::vector<char> rest;
  int err = 0;
  ranges_read r = read_rest_in_ranges(fd, from, &rest, &err);
  *done = r == ranges_read::read;
  if (r == ranges_read::failed)
    return err;
  return *done ? add_records(rest.data(), rest.size(), out, &from) : 0;
}

// ext2, ext3 and ext4. The ext4 driver lists a directory with an index, or
// of one block, in the order of its names' hashes, and gives the read that
// reaches the end the position hash_order_end, which it gives nowhere else;
// other directories have positions far below it. How full a read is tells
// nothing: any read stops early when a signal is pending for the thread,
// and a stop of the process makes one pending on every thread, even on one
// that blocks every signal.
bool marks_listing_end(const struct statfs &fs)
{
  constexpr unsigned long ext_magic = 0xEF53;
  return (unsigned long)fs.f_type == ext_magic;
}

// Whether a read whose last record gives next as the position after it
// was the last one. Other directories are read until a read gives nothing.
bool read_to_end(bool marks_end, uint64_t next)
{
  return marks_end && next == hash_order_end;
}

// Appends every entry of the open directory, read from its start (fresh: it
// was just opened), then stats them; 0, or errno of a failed read. A first
// read that fills most of the buffer may be of a large directory; with
// marks_end, one that gives the end's position was the last.
int list_entries(int fd, bool fresh, bool marks_end, dir_listing *out)
{
  if (!dirents)
    dirents.reset(new char[records_size]);
  if (!fresh && lseek(fd, 0, SEEK_SET) != 0)
    return errno;
  pending.clear();
  for (bool first = true;; first = false) {
    ssize_t got = read_dir_records(fd, dirents.get(), records_size);
    if (got < 0)
      return errno;
    if (got == 0)
      break;
    uint64_t next = 0;
    if (int err = add_records(dirents.get(), (size_t)got, out, &next))
      return err;
    if (read_to_end(marks_end, next))
      break;
    if (first && (size_t)got > records_size / 2 && ranges_pay()) {
      bool done = false;
      if (int err = add_rest_in_ranges(fd, next, out, &done))
        return err;
      if (done)
        break;
    }
  }
  stat_entries(fd, &pending, out);
  if (pending.capacity() > kept_pending)
    std::vector<pending_stat>().swap(pending);
  return 0;
}

}  // namespace

bool open_host_root(const char *path, uint64_t id, host_root *root)
{
  int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct statx st;
  if (statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &st) != 0) {
    close(fd);
    return false;
  }
  root->fd = fd;
  root->dev = makedev(st.stx_dev_major, st.stx_dev_minor);
  root->mount = (st.stx_mask & STATX_MNT_ID) ? st.stx_mnt_id : 0;
  root->id = id;
  struct statfs fs;
  root->marks_end = fstatfs(fd, &fs) == 0 && marks_listing_end(fs);
  return true;
}

void close_host_root(host_root *root)
{
  if (root->fd >= 0)
    close(root->fd);
  *root = host_root();
}

os2_rc read_host_dir(const host_root &root, const char *path, bool with_dots, dir_listing *out)
{
  clear_listing(out);
  bool fresh = true;
  int fd = open_held(root, path, &fresh);
  if (fd < 0 && out_of_descriptors(errno)) {
    // Descriptors ran out: every thread holds fewer from now on, and this
    // one lets go of all it holds and opens the directory from the root.
    size_t fewer = held.count > 1 ? held.count / 2 : 1;
    if (fewer < held_limit.load(std::memory_order_relaxed))
      held_limit.store(fewer, std::memory_order_relaxed);
    held.release();
    fd = open_held(root, path, &fresh);
  }
  // A directory on another mount is not entered: it lists as empty.
  bool listed = fd >= 0;
  int err = fd < 0 && errno != EXDEV ? errno : 0;
  size_t at = 0;
  if (err == 0 && with_dots &&
      (!add_listing_entry(out, ".", 1, true, &at) || !add_listing_entry(out, "..", 2, true, &at)))
    err = ENOMEM;
  if (listed && err == 0)
    err = list_entries(fd, fresh, root.marks_end, out);
  if (err != 0)
    clear_listing(out);
  out->other_mount = !listed && err == 0;
  finish_listing(out);
  return err != 0 ? error_of(err) : os2_ok;
}

// ThreadSanitizer keeps one record a descriptor number for the whole
// process, so the same number closed in the tables of two workers reads to
// it as a race: built with it, the workers share the process's table.
#if defined(__SANITIZE_THREAD__)
constexpr bool tables_of_their_own = false;
#else
constexpr bool tables_of_their_own = true;
#endif

descriptor_table read_with_own_descriptors()
{
  if (!tables_of_their_own || held.count != 0 || !pidfd_works())
    return descriptor_table::shared;
  // The copies of the process's descriptors but the standard ones are let
  // go of, so that the thread keeps nothing else open.
  if (syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_UNSHARE) != 0)
    return descriptor_table::shared;
  process_fd = open_pidfd();
  return process_fd >= 0 ? descriptor_table::own : descriptor_table::unusable;
}

size_t held_dir_count()
{
  return held.count;
}

void set_held_dir_limit(size_t n)
{
  held_limit.store(n < 1 ? 1 : n > max_held_dirs ? max_held_dirs : n, std::memory_order_relaxed);
}

size_t held_dir_limit()
{
  return held_limit.load(std::memory_order_relaxed);
}

void release_held_dirs()
{
  held.release();
  held.root_id = 0;
}
