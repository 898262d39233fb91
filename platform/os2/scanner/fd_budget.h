// The file descriptors the reading of directories may hold open: what the
// process's limit (RLIMIT_NOFILE) leaves free, less a reserve for the rest
// of the program, shared out among the threads that read.
#ifndef KELVORIT_FD_BUDGET_H
#define KELVORIT_FD_BUDGET_H

#include <stddef.h>

// Descriptors kept back for the rest of the program: the terminal, drives
// opened later, a file it writes.
constexpr size_t fd_reserve = 8;
// Descriptors a thread needs besides the directories it holds: the one it
// opens, and the step between when it opens a path name by name.
constexpr size_t fd_per_open = 2;
// Directories a worker holds at the least for the read-ahead to be worth it.
constexpr size_t fd_min_worker_held = 4;

struct fd_share {
  unsigned workers;  // read-ahead workers that fit
  size_t held_dirs;  // directories each thread, workers and the program's, may hold open
};

// Descriptors the process may still open: its soft limit less those open.
size_t free_descriptors();

// How many of workers_wanted fit into free descriptors, and how many
// directories each thread may then hold (1 at the least, max_held_dirs at
// the most).
fd_share share_descriptors(unsigned workers_wanted, size_t free);

#endif
