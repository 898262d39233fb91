// The trash as freedesktop.org lays it out: the home
// trash ($XDG_DATA_HOME/Trash, by default ~/.local/share/Trash) where the
// entry lies on the same mount as the data home; else the trash of the top
// directory of the entry's mount: $topdir/.Trash/$uid where $topdir/.Trash
// is a directory (no link) with the sticky bit, else $topdir/.Trash-$uid.
// An entry goes there by a rename, from the directory that holds it as the
// deletion opens it, after its .trashinfo file has been made; no trash on
// another mount is ever used, since that would be a copy.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "platform/os2/doscalls.h"
#include "platform/os2/scanner/file_calls.h"
#include "platform/program_hooks.h"

namespace {

struct fd_guard {
  int fd = -1;
  ~fd_guard()
  {
    if (fd >= 0)
      close(fd);
  }
};

bool statx_of(int fd, const char *name, struct statx *st)
{
  return statx(fd, name, AT_SYMLINK_NOFOLLOW | (name[0] ? 0 : AT_EMPTY_PATH),
               STATX_BASIC_STATS | STATX_MNT_ID, st) == 0;
}

bool same_mount(const struct statx &a, const struct statx &b)
{
  return a.stx_dev_major == b.stx_dev_major && a.stx_dev_minor == b.stx_dev_minor &&
         a.stx_mnt_id == b.stx_mnt_id;
}

std::string path_of_fd(int fd)
{
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  std::string path(4096, 0);
  const ssize_t n = readlink(link, path.data(), path.size());
  if (n <= 0 || (size_t)n >= path.size())
    return std::string();
  path.resize((size_t)n);
  return path;
}

// Whether the trash is only looked for, or made where it is missing: the
// question looks, the move makes it.
bool making = false;

// Opens the directory name below fd, refusing a link; where it is missing,
// makes it (mode 0700) when making, else gives fd again where it could be
// made there, so that only the move ever makes a trash.
int open_made(int fd, const char *name)
{
  const int open_flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  if (making) {
    if (mkdirat(fd, name, 0700) != 0 && errno != EEXIST)
      return -1;
    return openat(fd, name, open_flags);
  }
  const int found = openat(fd, name, open_flags);
  if (found >= 0 || errno != ENOENT)
    return found;
  return faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) == 0 ? dup(fd) : -1;
}

// The trash that serves an entry of mount *entry, opened, and the path its
// .trashinfo files name entries from ("" : absolute paths) into *base.
int open_trash(const struct statx &entry, int holder, std::string *base)
{
  const char *data = getenv("XDG_DATA_HOME");
  const char *home = getenv("HOME");
  std::string data_home = data && data[0] == '/'   ? data
                          : home && home[0] == '/' ? std::string(home) + "/.local/share"
                                                   : std::string();
  struct statx st;
  if (!data_home.empty() &&
      statx(AT_FDCWD, data_home.c_str(), 0, STATX_BASIC_STATS | STATX_MNT_ID, &st) == 0 &&
      S_ISDIR(st.stx_mode) && same_mount(st, entry)) {
    fd_guard dir;
    dir.fd = open(data_home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    base->clear();
    return dir.fd < 0 ? -1 : open_made(dir.fd, "Trash");
  }
  // The top directory: up from the holder while the parent is on the mount.
  fd_guard top;
  top.fd = dup(holder);
  for (;;) {
    const int up = openat(top.fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct statx here, parent;
    if (up < 0 || !statx_of(top.fd, "", &here) || !statx_of(up, "", &parent) ||
        !same_mount(parent, entry) || parent.stx_ino == here.stx_ino) {
      if (up >= 0)
        close(up);
      break;
    }
    close(top.fd);
    top.fd = up;
  }
  *base = path_of_fd(top.fd);
  if (base->empty())
    return -1;
  char uid[16];
  snprintf(uid, sizeof uid, "%u", (unsigned)getuid());
  struct statx shared;
  if (statx_of(top.fd, ".Trash", &shared) && S_ISDIR(shared.stx_mode) &&
      (shared.stx_mode & S_ISVTX)) {
    fd_guard dir;
    dir.fd = openat(top.fd, ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir.fd >= 0) {
      const int fd = open_made(dir.fd, uid);
      if (fd >= 0)
        return fd;
    }
  }
  return open_made(top.fd, (std::string(".Trash-") + uid).c_str());
}

// The path as a .trashinfo file gives it: every byte but the unreserved
// ones and '/' as %XX.
std::string escaped(const std::string &path)
{
  std::string out;
  for (unsigned char c : path) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
        strchr("/-_.!~*'()", c)) {
      out += (char)c;
    } else {
      char hex[4];
      snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

// Makes info/NAME.trashinfo for the first NAME (the entry's name, then
// with .2, .3 ...) that no file of the trash has yet; the name into *taken.
bool write_info(int info, const std::string &name, const std::string &original, std::string *taken)
{
  char date[32];
  const time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  const std::string text =
      "[Trash Info]\nPath=" + escaped(original) + "\nDeletionDate=" + date + "\n";
  for (int n = 1; n < 10000; ++n) {
    *taken = n == 1 ? name : name + "." + std::to_string(n);
    const int fd = openat(info, (*taken + ".trashinfo").c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST)
      continue;
    if (fd < 0)
      return false;
    const bool whole = write(fd, text.data(), text.size()) == (ssize_t)text.size();
    close(fd);
    if (!whole)
      unlinkat(info, (*taken + ".trashinfo").c_str(), 0);
    return whole;
  }
  return false;
}

struct trash_place {
  fd_guard holder, trash, files, info;
  std::string name, base;
  struct statx entry;
};

bool find_trash(const char *path, trash_place *t)
{
  t->holder.fd = open_holding_dir(path, &t->name);
  if (t->holder.fd < 0 || !statx_of(t->holder.fd, t->name.c_str(), &t->entry))
    return false;
  t->trash.fd = open_trash(t->entry, t->holder.fd, &t->base);
  if (t->trash.fd < 0)
    return false;
  t->files.fd = open_made(t->trash.fd, "files");
  t->info.fd = open_made(t->trash.fd, "info");
  struct statx files;
  return t->files.fd >= 0 && t->info.fd >= 0 && statx_of(t->files.fd, "", &files) &&
         same_mount(files, t->entry);
}

}  // namespace

uword trash_usable(const char *path)
{
  making = false;
  trash_place t;
  return find_trash(path, &t);
}

uword move_to_trash(const char *path)
{
  making = true;
  trash_place t;
  if (!find_trash(path, &t))
    return os2_error_not_same_device;
  std::string original = path_of_fd(t.holder.fd) + "/" + t.name;
  if (!t.base.empty() && original.compare(0, t.base.size() + 1, t.base + "/") == 0)
    original = original.substr(t.base.size() + 1);
  std::string taken;
  if (!write_info(t.info.fd, t.name, original, &taken))
    return os2_error_access_denied;
  if (renameat2(t.holder.fd, t.name.c_str(), t.files.fd, taken.c_str(), RENAME_NOREPLACE) != 0) {
    const int error = errno;
    unlinkat(t.info.fd, (taken + ".trashinfo").c_str(), 0);
    return error == EXDEV ? os2_error_not_same_device : os2_error_access_denied;
  }
  return os2_ok;
}
