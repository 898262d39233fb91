// Makes a benchmark tree on disk: bench_gen_tree KIND DIR [THREADS].
// DIR must not exist yet. Files are sparse (only their length is set), so a
// tree of millions of files takes inodes but hardly any blocks. Several
// threads create directories side by side; the tree is the same whatever
// their order.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/tree_shape.h"

namespace {

struct job {
  uint32_t index;
  std::string path;
};

struct work_queue {
  std::mutex lock;
  std::condition_variable ready;
  std::vector<job> jobs;  // taken from the back: depth first, bounded
  size_t busy = 0;
  bool failed = false;
};

void fail(work_queue &q, const std::string &what)
{
  std::fprintf(stderr, "bench_gen_tree: %s: %s\n", what.c_str(), std::strerror(errno));
  std::lock_guard<std::mutex> g(q.lock);
  q.failed = true;
}

void make_files(const tree_kind &kind, const tree_dir &d, uint32_t index, int dfd,
                const std::string &path, work_queue &q)
{
  for (const tree_file &f : tree_dir_files(kind, index, d.files)) {
    int fd = openat(dfd, f.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
      return fail(q, path + "/" + f.name);
    if (f.size != 0 && ftruncate(fd, static_cast<off_t>(f.size)) != 0)
      fail(q, path + "/" + f.name);
    close(fd);
  }
}

// Fills directory j.path (already made) and queues its subdirectories.
void fill_dir(const tree_kind &kind, const std::vector<tree_dir> &dirs, const job &j, work_queue &q)
{
  const tree_dir &d = dirs[j.index];
  int dfd = open(j.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0)
    return fail(q, j.path);
  make_files(kind, d, j.index, dfd, j.path, q);
  if (d.link_up && symlinkat("..", dfd, link_up_name) != 0)
    fail(q, j.path + "/" + link_up_name);
  std::vector<job> children;
  for (uint32_t c : d.children) {
    if (mkdirat(dfd, dirs[c].name.c_str(), 0755) != 0)
      fail(q, j.path + "/" + dirs[c].name);
    children.push_back({c, j.path + "/" + dirs[c].name});
  }
  close(dfd);
  std::lock_guard<std::mutex> g(q.lock);
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    q.jobs.push_back(*it);
  q.ready.notify_all();
}

void worker(const tree_kind &kind, const std::vector<tree_dir> &dirs, work_queue &q)
{
  std::unique_lock<std::mutex> g(q.lock);
  for (;;) {
    q.ready.wait(g, [&] { return !q.jobs.empty() || q.busy == 0; });
    if (q.jobs.empty())
      return;
    job j = std::move(q.jobs.back());
    q.jobs.pop_back();
    ++q.busy;
    g.unlock();
    fill_dir(kind, dirs, j, q);
    g.lock();
    if (--q.busy == 0 && q.jobs.empty())
      q.ready.notify_all();
  }
}

}  // namespace

int main(int argc, char **argv)
{
  if (argc < 3 || argc > 4 || !find_tree_kind(argv[1])) {
    std::fprintf(stderr, "usage: bench_gen_tree medium|deep|wide|large|huge DIR [THREADS]\n");
    return 2;
  }
  const tree_kind &kind = *find_tree_kind(argv[1]);
  unsigned threads = argc == 4 ? static_cast<unsigned>(std::stoul(argv[3])) : 8;
  auto start = std::chrono::steady_clock::now();
  std::vector<tree_dir> dirs = make_tree_shape(kind);
  if (mkdir(argv[2], 0755) != 0) {
    std::fprintf(stderr, "bench_gen_tree: %s: %s\n", argv[2], std::strerror(errno));
    return 1;
  }
  work_queue q;
  q.jobs.push_back({0, argv[2]});
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < threads; ++i)
    pool.emplace_back(worker, std::cref(kind), std::cref(dirs), std::ref(q));
  for (auto &t : pool)
    t.join();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (q.failed)
    return 1;
  std::printf("%s: %u directories, %llu files in %.1f s\n", kind.name, kind.dirs,
              static_cast<unsigned long long>(kind.files), seconds);
  return 0;
}
