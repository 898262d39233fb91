// The opening of an export's output. Every decision rests on what was
// opened, not on a name looked up again: the path is walked with a
// directory open at each step, a pipe or a device is opened without
// waiting and checked with fstat before anything is written, and the
// temporary file is made and renamed in the directory that was checked.
#include "linux/scan_file/export_target.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <vector>

#include "platform/os2/terminal/ending_signals.h"
#include "platform/os2/terminal/signal_sets.h"

namespace {

// As many symbolic links as the kernel follows in one path.
constexpr int max_links = 40;
// How long a pipe is waited for until a process reads it.
constexpr int reader_wait_ms = 10000;
constexpr long proc_magic = 0x9fa0;

// A name in a directory the walk reached: where the path leads.
struct place {
  int dir = -1;
  std::string name;
  bool kernel_link = false;  // a link the kernel made (/proc/self/fd/N), followed by the kernel
};

std::string error_text(int error)
{
  return strerror(error);
}

bool shared_sticky(const struct stat &dir)
{
  return (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
}

// Whether a link, a file to replace, or (special) a pipe or device owned
// by owner in the directory may be used.
bool may_use(const struct stat &dir, uid_t owner, bool special)
{
  if (shared_sticky(dir))
    return owner == geteuid() || owner == dir.st_uid;
  return !special || owner == geteuid() || owner == 0;
}

const char *kind_of(mode_t mode)
{
  if (S_ISLNK(mode))
    return "a symbolic link";
  if (S_ISFIFO(mode))
    return "a pipe";
  if (S_ISREG(mode))
    return "a file";
  return "a device";
}

// Why an entry of mode owned by owner in the directory is refused; "" when
// it is not.
std::string refusal(const struct stat &dir, mode_t mode, uid_t owner)
{
  const bool special = !S_ISREG(mode) && !S_ISLNK(mode);
  if (S_ISSOCK(mode))
    return "a socket, which can't be written to";
  if (may_use(dir, owner, special))
    return "";
  std::string why = std::string(kind_of(mode)) + " of another user";
  if (shared_sticky(dir))
    why += " in a sticky directory that everyone may write to";
  return why;
}

bool on_proc(int dir)
{
  struct statfs fs;
  return fstatfs(dir, &fs) == 0 && fs.f_type == proc_magic;
}

// The names of path, the first at the back; a path ending in '/' names a
// directory, so its last name is ".".
void push_names(const std::string &path, std::vector<std::string> *to)
{
  std::vector<std::string> names;
  for (size_t at = 0; at <= path.size();) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos)
      slash = path.size();
    if (slash > at)
      names.push_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  if (names.empty() || path.back() == '/')
    names.push_back(".");
  to->insert(to->end(), names.rbegin(), names.rend());
}

int open_dir_of(const std::string &path)
{
  return open(path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Follows the link name in dir: its names go in front of those to go, from
// the root where it begins with '/'. "" or why not.
std::string follow_link(int *dir, const std::string &name, const struct stat &link,
                        std::vector<std::string> *to_go)
{
  struct stat d;
  if (fstat(*dir, &d) != 0)
    return error_text(errno);
  std::string why = refusal(d, link.st_mode, link.st_uid);
  if (!why.empty())
    return why;
  std::string target(PATH_MAX, '\0');
  const ssize_t n = readlinkat(*dir, name.c_str(), target.data(), target.size());
  if (n < 0 || (size_t)n == target.size())
    return error_text(n < 0 ? errno : ENAMETOOLONG);
  target.resize((size_t)n);
  if (target.empty())
    return error_text(ENOENT);
  if (target[0] == '/') {
    close(*dir);
    *dir = open_dir_of(target);
    if (*dir < 0)
      return error_text(errno);
  }
  push_names(target, to_go);
  return "";
}

// Walks the names to go from dir (which it takes), following each link on
// the way, and the last name's too when follow_last, into *out: "" or why
// not. A link the kernel made is followed by the kernel.
std::string walk(int dir, std::vector<std::string> to_go, bool follow_last, int *links, place *out)
{
  std::string why;
  while (why.empty()) {
    const std::string name = to_go.back();
    to_go.pop_back();
    const bool last = to_go.empty();
    struct stat st;
    const bool there = fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (!there && !(last && errno == ENOENT)) {
      why = error_text(errno);
    } else if (last && (!there || !S_ISLNK(st.st_mode) || !follow_last || on_proc(dir))) {
      out->dir = dir;
      out->name = name;
      out->kernel_link = there && S_ISLNK(st.st_mode) && on_proc(dir);
      return "";
    } else if (S_ISLNK(st.st_mode) && !on_proc(dir)) {
      why = ++*links > max_links ? error_text(ELOOP) : follow_link(&dir, name, st, &to_go);
    } else {
      const int next =
          openat(dir, name.c_str(),
                 O_PATH | O_DIRECTORY | O_CLOEXEC | (S_ISLNK(st.st_mode) ? 0 : O_NOFOLLOW));
      if (next < 0)
        why = error_text(errno);
      close(dir);
      dir = next;
    }
  }
  if (dir >= 0)
    close(dir);
  return why;
}

void pause_ms(long ms)
{
  const timespec pause = {0, ms * 1000000};
  nanosleep(&pause, nullptr);
}

// Opens the pipe or device at p without waiting, a pipe that no process
// reads yet after a while, and checks what was opened: "" or why not.
std::string open_special(const place &p, const struct stat &dir, int *fd)
{
  const int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (p.kernel_link ? 0 : O_NOFOLLOW);
  struct stat seen;
  const bool pipe = fstatat(p.dir, p.name.c_str(), &seen, 0) == 0 && S_ISFIFO(seen.st_mode);
  *fd = openat(p.dir, p.name.c_str(), flags);
  for (int waited = 0; pipe && *fd < 0 && errno == ENXIO && waited < reader_wait_ms; waited += 10) {
    pause_ms(10);
    *fd = openat(p.dir, p.name.c_str(), flags);
  }
  if (*fd < 0)
    return errno == ENXIO && pipe ? "no process reads from it" : error_text(errno);
  struct stat st;
  std::string why;
  if (fstat(*fd, &st) != 0)
    why = error_text(errno);
  else if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))
    why = p.kernel_link ? "an open file, not a pipe or a device" : "it changed while it was opened";
  else
    why = refusal(dir, st.st_mode, st.st_uid);
  if (why.empty() && fcntl(*fd, F_SETFL, fcntl(*fd, F_GETFL) & ~O_NONBLOCK) != 0)
    why = error_text(errno);
  if (!why.empty()) {
    close(*fd);
    *fd = -1;
  }
  return why;
}

// A name of its own beside name, as mkstemp makes one.
std::string temporary_name(const std::string &name)
{
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[6] = {};
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != (ssize_t)sizeof bytes) {
    const unsigned long mixed =
        (unsigned long)time(nullptr) * 2654435761u ^ (unsigned long)getpid();
    for (size_t i = 0; i < sizeof bytes; i++)
      bytes[i] ^= (unsigned char)(mixed >> (8 * i));
  }
  std::string t = "." + name.substr(0, NAME_MAX - 8) + ".";
  for (unsigned char b : bytes)
    t += letters[b % (sizeof letters - 1)];
  return t;
}

// The temporary takes the mode, owner and group of the file it replaces as
// that was when checked, those that can be kept (set-id bits only with
// both owner and group); a new file gets the mode a new file gets.
void take_mode(const export_target &t)
{
  if (!t.replaces) {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(t.fd, 0666 & ~mask);
    return;
  }
  const struct stat &old = t.replaced;
  const bool kept = fchown(t.fd, old.st_uid, old.st_gid) == 0;
  if (!kept)
    fchown(t.fd, (uid_t)-1, old.st_gid);
  fchmod(t.fd, old.st_mode & (kept ? 07777 : 0777));
}

// The temporary file beside p's name, named for removal by an ending
// signal from the moment it is made.
std::string open_temporary(const place &p, const struct stat *old, export_target *t)
{
  for (int tries = 0; tries < 100; tries++) {
    const std::string temporary = temporary_name(p.name);
    int fd;
    {
      asynchronous_signals_blocked held;
      fd = openat(p.dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd >= 0)
        remove_on_ending_signal(p.dir, temporary.c_str());
    }
    if (fd < 0 && errno == EEXIST)
      continue;
    if (fd < 0)
      return error_text(errno);
    t->fd = fd;
    t->dir_fd = p.dir;
    t->name = p.name;
    t->temporary = temporary;
    t->replaces = old != nullptr;
    if (old)
      t->replaced = *old;
    return "";
  }
  return error_text(EEXIST);
}

// What the link at p leads to, at target, decides: a pipe or a device is
// opened, a file or nothing gets a temporary beside the link.
std::string open_link_end(const place &p, const place &target, export_target *t)
{
  struct stat dir, end;
  if (fstat(target.dir, &dir) != 0)
    return error_text(errno);
  if (target.kernel_link)
    return open_special(target, dir, &t->fd);
  if (fstatat(target.dir, target.name.c_str(), &end, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? open_temporary(p, nullptr, t) : error_text(errno);
  if (S_ISDIR(end.st_mode))
    return error_text(EISDIR);
  if (S_ISREG(end.st_mode))
    return open_temporary(p, &end, t);
  return open_special(target, dir, &t->fd);
}

// What the name at p leads to, its links followed: a pipe or a device is
// opened, a file or nothing gets a temporary beside p (so a link is
// replaced by the file).
std::string open_place(const place &p, export_target *t)
{
  struct stat dir, st;
  if (fstat(p.dir, &dir) != 0)
    return error_text(errno);
  if (fstatat(p.dir, p.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? open_temporary(p, nullptr, t) : error_text(errno);
  if (p.kernel_link)
    return open_special(p, dir, &t->fd);
  if (S_ISDIR(st.st_mode))
    return error_text(EISDIR);
  std::string why = refusal(dir, st.st_mode, st.st_uid);
  if (!why.empty())
    return why;
  if (S_ISREG(st.st_mode))
    return open_temporary(p, &st, t);
  if (!S_ISLNK(st.st_mode))
    return open_special(p, dir, &t->fd);
  // A link: what it leads to decides.
  const int from = dup(p.dir);
  if (from < 0)
    return error_text(errno);
  int links = 1;
  place target;
  why = walk(from, {p.name}, true, &links, &target);
  if (!why.empty())
    return why;
  why = open_link_end(p, target, t);
  close(target.dir);
  return why;
}

}  // namespace

std::string open_target(const char *path, export_target *t)
{
  if (strcmp(path, "-") == 0 || strcmp(path, "/dev/stdout") == 0) {
    t->fd = STDOUT_FILENO;
    return "";
  }
  const std::string whole = path;
  const int start = open_dir_of(whole);
  if (start < 0)
    return error_text(errno);
  std::vector<std::string> names;
  push_names(whole, &names);
  int links = 0;
  place p;
  std::string why = walk(start, names, false, &links, &p);
  if (!why.empty())
    return why;
  why = open_place(p, t);
  if (t->dir_fd != p.dir)
    close(p.dir);
  return why;
}

int close_target(export_target *t)
{
  int error = 0;
  if (t->dir_fd < 0) {
    if (t->fd != STDOUT_FILENO && close(t->fd) != 0)
      error = errno;
    t->fd = -1;
    return error;
  }
  take_mode(*t);
  // Whole means on the disk, not only handed to the system.
  if (fsync(t->fd) != 0)
    error = errno;
  if (close(t->fd) != 0 && error == 0)
    error = errno;
  t->fd = -1;
  if (error == 0 && renameat(t->dir_fd, t->temporary.c_str(), t->dir_fd, t->name.c_str()) != 0)
    error = errno;
  if (error != 0)
    unlinkat(t->dir_fd, t->temporary.c_str(), 0);
  keep_on_ending_signal();
  close(t->dir_fd);
  t->dir_fd = -1;
  return error;
}

void drop_target(export_target *t)
{
  if (t->fd >= 0 && t->fd != STDOUT_FILENO)
    close(t->fd);
  t->fd = -1;
  if (t->dir_fd < 0)
    return;
  unlinkat(t->dir_fd, t->temporary.c_str(), 0);
  keep_on_ending_signal();
  close(t->dir_fd);
  t->dir_fd = -1;
}
