// The floor for a scan: bench_ref_walk DIR reads the tree below DIR on one
// thread, each directory once and whole before its subdirectories, with one
// fstatat per entry relative to the open directory. Like the tools it is
// compared with, it follows no symbolic link, stays on DIR's file system and
// counts a hard-linked file once. Prints the directories, files and bytes.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

struct totals {
  uint64_t dirs = 0, files = 0, bytes = 0;
  std::set<std::pair<dev_t, ino_t>> linked;
};

void walk(int dfd, dev_t dev, totals &t)
{
  ++t.dirs;
  DIR *dir = fdopendir(dfd);
  if (!dir) {
    close(dfd);
    return;
  }
  std::vector<std::string> subdirs;
  while (dirent *e = readdir(dir)) {
    if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, ".."))
      continue;
    struct stat st;
    if (fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
      continue;
    if (S_ISDIR(st.st_mode)) {
      if (st.st_dev == dev)
        subdirs.emplace_back(e->d_name);
      continue;
    }
    ++t.files;
    if (st.st_nlink > 1 && !t.linked.insert({st.st_dev, st.st_ino}).second)
      continue;
    t.bytes += static_cast<uint64_t>(st.st_size);
  }
  for (const std::string &name : subdirs) {
    int sub = openat(dfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub >= 0)
      walk(sub, dev, t);
    else
      ++t.dirs;
  }
  closedir(dir);
}

}  // namespace

int main(int argc, char **argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_ref_walk DIR\n");
    return 2;
  }
  int dfd = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat st;
  if (dfd < 0 || fstat(dfd, &st) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  totals t;
  walk(dfd, st.st_dev, t);
  std::printf("%llu directories, %llu files, %llu bytes\n", static_cast<unsigned long long>(t.dirs),
              static_cast<unsigned long long>(t.files), static_cast<unsigned long long>(t.bytes));
  return 0;
}
