#include "bench/pty_session.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point t)
{
  return std::chrono::duration<double>(clock_type::now() - t).count();
}

screen_rows_text read_screen(VTermScreen *screen, int cols, int rows)
{
  screen_rows_text s;
  std::string buf(static_cast<size_t>(cols) * 4 + 1, '\0');
  for (int r = 0; r < rows; ++r) {
    VTermRect rect{r, r + 1, 0, cols};
    size_t n = vterm_screen_get_text(screen, buf.data(), buf.size(), rect);
    s.rows.emplace_back(buf.data(), n);
  }
  return s;
}

[[noreturn]] void exec_child(const std::vector<std::string> &argv, const std::string &cwd,
                             const std::function<void()> &in_child)
{
  if (chdir(cwd.c_str()) != 0)
    _exit(126);
  in_child();
  setenv("TERM", "xterm-256color", 1);
  std::vector<char *> args;
  for (const auto &a : argv)
    args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

}  // namespace

double cpu_seconds(const rusage &ru)
{
  auto seconds = [](const timeval &t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(ru.ru_utime) + seconds(ru.ru_stime);
}

pty_timing run_in_pty(const std::vector<std::string> &argv, const std::string &cwd, int cols,
                      int rows, const std::function<bool(const screen_rows_text &)> &awaited,
                      const std::string &quit, double timeout_s,
                      const std::function<void()> &in_child)
{
  pty_timing t;
  VTerm *vt = vterm_new(rows, cols);
  vterm_set_utf8(vt, 1);
  VTermScreen *screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);

  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  int master = -1;
  auto start = clock_type::now();
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    t.error = "forkpty failed";
    vterm_free(vt);
    return t;
  }
  if (pid == 0)
    exec_child(argv, cwd, in_child);

  bool seen = false;
  clock_type::time_point quit_sent;
  char buf[65536];
  for (;;) {
    if (seconds_since(start) > timeout_s) {
      kill(pid, SIGKILL);
      t.error = seen ? "no exit after the quit key" : "awaited screen never came";
      break;
    }
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0)
      continue;
    ssize_t n = read(master, buf, sizeof buf);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;  // the program closed the terminal: it has ended
    vterm_input_write(vt, buf, static_cast<size_t>(n));
    if (!seen && awaited(read_screen(screen, cols, rows))) {
      seen = true;
      t.to_screen_s = seconds_since(start);
      quit_sent = clock_type::now();
      if (write(master, quit.data(), quit.size()) != static_cast<ssize_t>(quit.size()))
        t.error = "quit key not sent";
    }
  }
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  if (seen)
    t.to_exit_s = seconds_since(quit_sent);
  close(master);
  vterm_free(vt);
  t.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  t.peak_kb = ru.ru_maxrss;
  t.cpu_s = cpu_seconds(ru);
  if (!seen && t.error.empty())
    t.error = "ended before the awaited screen";
  t.ok = seen && t.error.empty() && t.status == 0;
  if (seen && t.error.empty() && t.status != 0)
    t.error = "exit status " + std::to_string(t.status);
  return t;
}
