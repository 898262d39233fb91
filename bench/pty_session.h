// Runs a full-screen program in a pseudo-terminal of a fixed size, with a
// terminal emulator (libvterm) reading its output, so that the moment a given
// screen appears can be timed.
#ifndef KELVORIT_BENCH_PTY_SESSION_H
#define KELVORIT_BENCH_PTY_SESSION_H

#include <sys/resource.h>

#include <functional>
#include <string>
#include <vector>

struct screen_rows_text {
  std::vector<std::string> rows;  // each row's characters, UTF-8
};

struct pty_timing {
  bool ok = false;
  double to_screen_s = 0;  // from start until the awaited screen was there
  double to_exit_s = 0;    // from the quit key until the program had ended
  long peak_kb = 0;        // the program's peak resident memory
  double cpu_s = 0;        // its user and system time
  int status = -1;
  std::string error;
};

// User and system time of a child that has ended, in seconds.
double cpu_seconds(const rusage &ru);

// Starts argv in directory cwd on a cols × rows terminal, waits until
// awaited(screen) holds, then sends quit and waits for the end. in_child runs
// in the child just before it starts the program.
pty_timing run_in_pty(const std::vector<std::string> &argv, const std::string &cwd, int cols,
                      int rows, const std::function<bool(const screen_rows_text &)> &awaited,
                      const std::string &quit, double timeout_s,
                      const std::function<void()> &in_child);

#endif
