// What a delete frees on Linux: the entry is walked as the deletion walks
// it (from the directory that holds it, no link followed, nothing of
// another mount), and a file with several hard links counts as freed only
// when all of its links lie inside. Every file counts by its length, as the
// list counts it.
#include <dirent.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/dot_entry.h"
#include "platform/os2/scanner/file_calls.h"
#include "platform/program_hooks.h"

namespace {

struct linked_file {
  uint64_t size;
  nlink_t links;
  nlink_t inside = 0;
};

struct tally {
  uint64_t mount;
  bytes64 single = 0;  // files with one link
  std::map<std::pair<dev_t, ino_t>, linked_file> linked;
};

bool mount_of(int fd, const char *name, uint64_t *mount, struct statx *st)
{
  if (statx(fd, name, AT_SYMLINK_NOFOLLOW | (name[0] ? 0 : AT_EMPTY_PATH),
            STATX_BASIC_STATS | STATX_MNT_ID, st) != 0)
    return false;
  *mount = st->stx_mnt_id;
  return true;
}

void count_file(const struct statx &st, tally *t)
{
  if (st.stx_nlink <= 1) {
    t->single += st.stx_size;
    return;
  }
  linked_file &f = t->linked[{makedev(st.stx_dev_major, st.stx_dev_minor), st.stx_ino}];
  f.size = st.stx_size;
  f.links = st.stx_nlink;
  ++f.inside;
}

// The directories still to read are held open on a stack, so that the walk
// goes as deep as the tree without recursion.
void walk(int top, tally *t)
{
  std::vector<int> open_dirs = {top};
  while (!open_dirs.empty()) {
    const int fd = open_dirs.back();
    open_dirs.pop_back();
    DIR *d = fdopendir(fd);
    if (!d) {
      close(fd);
      continue;
    }
    while (dirent *e = readdir(d)) {
      if (is_dot_entry(e->d_name))
        continue;
      struct statx st;
      uint64_t mount = 0;
      if (!mount_of(dirfd(d), e->d_name, &mount, &st) || mount != t->mount)
        continue;
      if (!S_ISDIR(st.stx_mode)) {
        count_file(st, t);
        continue;
      }
      const int sub = openat(dirfd(d), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub >= 0)
        open_dirs.push_back(sub);
    }
    closedir(d);
  }
}

}  // namespace

uword freed_bytes(const char *path, bytes64 *freed, bytes64 *total, uint32_t *linked)
{
  std::string name;
  const int holder = open_holding_dir(path, &name);
  if (holder < 0)
    return 0;
  tally t;
  struct statx st;
  const bool found = mount_of(holder, name.c_str(), &t.mount, &st);
  if (found && S_ISDIR(st.stx_mode)) {
    const int top = openat(holder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (top >= 0)
      walk(top, &t);
  } else if (found) {
    count_file(st, &t);
  }
  close(holder);
  if (!found)
    return 0;
  *freed = t.single;
  *total = t.single;
  *linked = 0;
  for (const auto &entry : t.linked) {
    const linked_file &f = entry.second;
    *total += f.size;
    if (f.inside >= f.links)
      *freed += f.size;
    else
      ++*linked;
  }
  return 1;
}
