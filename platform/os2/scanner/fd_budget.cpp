// Counting and sharing out the file descriptors the process may open.
#include "platform/os2/scanner/fd_budget.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>

#include "platform/os2/scanner/dir_reader.h"

namespace {

// Descriptors looked at one by one; beyond them a limit is plenty anyway.
constexpr size_t counted_fds = 4096;

}  // namespace

size_t free_descriptors()
{
  rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
    return counted_fds;
  size_t most = limit.rlim_cur == RLIM_INFINITY
                    ? (size_t)1 << 20
                    : (size_t)std::min<rlim_t>(limit.rlim_cur, 1u << 20);
  size_t open = 0;
  for (size_t fd = 0; fd < std::min(most, counted_fds); fd++)
    open += fcntl((int)fd, F_GETFD) != -1;
  return most > open ? most - open : 0;
}

fd_share share_descriptors(unsigned workers_wanted, size_t free)
{
  size_t usable = free > fd_reserve ? free - fd_reserve : 0;
  size_t threads = usable / (fd_min_worker_held + fd_per_open);
  unsigned workers = threads > 1 ? (unsigned)std::min<size_t>(workers_wanted, threads - 1) : 0;
  size_t each = usable / (workers + 1);
  size_t held = each > fd_per_open ? each - fd_per_open : 1;
  return {workers, std::clamp<size_t>(held, 1, max_held_dirs)};
}
