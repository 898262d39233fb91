// What the directory table's growth costs: for each size, a fresh process
// appends that many directories with add_dir to an empty table, as a scan
// does, and the time per directory and the memory the table and its names
// were given are printed. Growth that is linear in the number of directories
// shows as the same time per directory at every size.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "core/dir_table.h"

namespace {

void time_growth(uword n)
{
  auto start = std::chrono::steady_clock::now();
  for (uword i = 0; i < n; ++i)
    if (!add_dir("directory name"))
      std::_Exit(1);
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%8u directories: %8.1f ms, %6.1f ns per directory, record %zu bytes, "
              "table and names allocated %5.1f bytes per directory\n",
              n, s * 1e3, s * 1e9 / n, sizeof(dir_record),
              (static_cast<double>(dir_capacity) * sizeof(dir_record) + name_capacity) / n);
}

}  // namespace

int main()
{
  for (uword n : {20000u, 100000u, 300000u, 1000000u}) {
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
      time_growth(n);
      std::fflush(stdout);
      std::_Exit(0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
      return 1;
  }
  return 0;
}
