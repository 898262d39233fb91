// Reads one host directory into a listing: one open directory at a time,
// its records read in large blocks, each entry but a directory stat'ed
// relative to the open directory without following links.
#include "platform/os2/host/dir_reader.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

namespace {

constexpr size_t records_size = 64 * 1024;

// Cleared once the kernel turns out to have no openat2.
std::atomic<bool> have_openat2{true};

os2_rc error_of(int err)
{
  switch (err) {
  case EACCES:
  case EPERM:
    return os2_error_access_denied;
  case ENOMEM:
    return os2_error_not_enough_memory;
  default:
    return os2_error_path_not_found;
  }
}

// Opens path component by component, refusing a symbolic link in any of
// them, for kernels without openat2. Holds at most two descriptors at once.
int open_without_links_stepwise(const char *path)
{
  if (path[0] != '/') {
    errno = ENOENT;
    return -1;
  }
  int fd = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  const char *p = path + 1;
  while (fd >= 0 && *p) {
    const char *end = strchr(p, '/');
    size_t length = end ? (size_t)(end - p) : strlen(p);
    char part[256];
    if (length == 0 || length >= sizeof part) {
      close(fd);
      errno = ENOENT;
      return -1;
    }
    memcpy(part, p, length);
    part[length] = 0;
    p += length;
    while (*p == '/')
      p++;
    int flags = (*p ? O_PATH : O_RDONLY) | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int next = openat(fd, part, flags);
    int err = errno;
    close(fd);
    errno = err;
    fd = next;
  }
  if (fd >= 0 && path[1] == 0) {
    // The root itself: reopen it for reading.
    int next = openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    fd = next;
  }
  return fd;
}

int open_without_links(const char *path)
{
  if (have_openat2.load(std::memory_order_relaxed)) {
    open_how how;
    memset(&how, 0, sizeof how);
    how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    int fd = (int)syscall(SYS_openat2, AT_FDCWD, path, &how, sizeof how);
    if (fd >= 0 || errno != ENOSYS)
      return fd;
    have_openat2.store(false, std::memory_order_relaxed);
  }
  return open_without_links_stepwise(path);
}

void add_entry(dir_listing *out, const char *name, size_t length, uint8_t is_dir)
{
  host_entry e;
  memset(&e, 0, sizeof e);
  e.name_offset = (uint32_t)out->names.size();
  e.name_length = (uint8_t)length;
  e.is_dir = is_dir;
  out->names.insert(out->names.end(), name, name + length + 1);
  out->entries.push_back(e);
}

// Fills in the size and identity of the entry just added; false when the
// entry is gone or can't be stat'ed, and then it is taken back.
bool stat_entry(int dir_fd, dir_listing *out)
{
  host_entry &e = out->entries.back();
  struct stat st;
  if (fstatat(dir_fd, &out->names[e.name_offset], &st, AT_SYMLINK_NOFOLLOW) != 0) {
    out->names.resize(e.name_offset);
    out->entries.pop_back();
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    e.is_dir = 1;
    return true;
  }
  e.size = (uint64_t)st.st_size;
  if (st.st_nlink > 1) {
    e.multi_link = 1;
    e.dev = (uint64_t)st.st_dev;
    e.ino = (uint64_t)st.st_ino;
  }
  return true;
}

bool is_dot_or_dot_dot(const char *name)
{
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// Appends every entry of the open directory; 0, or errno of a failed read.
int list_entries(int fd, dir_listing *out)
{
  if (out->records.size() < records_size)
    out->records.resize(records_size);
  for (;;) {
    ssize_t got = getdents64(fd, out->records.data(), out->records.size());
    if (got < 0)
      return errno;
    if (got == 0)
      return 0;
    for (ssize_t at = 0; at < got;) {
      const dirent64 *d = (const dirent64 *)(out->records.data() + at);
      at += d->d_reclen;
      if (is_dot_or_dot_dot(d->d_name))
        continue;
      add_entry(out, d->d_name, strlen(d->d_name), d->d_type == DT_DIR);
      // A directory needs nothing more; its own size is never counted.
      if (d->d_type != DT_DIR)
        stat_entry(fd, out);
    }
  }
}

void clear_listing(dir_listing *out)
{
  out->entries.clear();
  out->names.clear();
}

}  // namespace

os2_rc read_host_dir(const char *path, bool with_dots, uint64_t root_dev, dir_listing *out)
{
  clear_listing(out);
  int fd = open_without_links(path);
  if (fd < 0)
    return error_of(errno);
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int err = errno;
    close(fd);
    return error_of(err);
  }
  if (with_dots) {
    add_entry(out, ".", 1, 1);
    add_entry(out, "..", 2, 1);
  }
  int err = 0;
  if ((uint64_t)st.st_dev == root_dev)
    err = list_entries(fd, out);
  close(fd);
  if (err != 0) {
    clear_listing(out);
    return error_of(err);
  }
  return os2_ok;
}
