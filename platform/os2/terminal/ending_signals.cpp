// The signals that end the program remove the file being written first.
#include "platform/os2/terminal/ending_signals.h"

#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <unistd.h>

const int ending_signals[ending_signal_count] = {
    SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
    SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
    SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,  SIGSYS,
};

namespace {

char file_name[NAME_MAX + 1];
int file_dir = -1;
volatile sig_atomic_t file_named = 0;

// Only async-signal-safe calls: the file goes, then the signal again with
// its default action, so that the status and any core dump are as they
// would have been.
void on_ending_signal(int number)
{
  remove_file_of_ending_signal();
  signal(number, SIG_DFL);
  raise(number);
}

// Once in a run: every ending signal left to its default action.
void catch_uncaught()
{
  static bool caught = false;
  if (caught)
    return;
  caught = true;
  struct sigaction action = {};
  action.sa_handler = on_ending_signal;
  sigemptyset(&action.sa_mask);
  for_each_ending_signal([&action](int number) {
    struct sigaction old = {};
    if (sigaction(number, nullptr, &old) == 0 && !(old.sa_flags & SA_SIGINFO) &&
        old.sa_handler == SIG_DFL)
      sigaction(number, &action, nullptr);
  });
}

}  // namespace

bool remove_on_ending_signal(int dir_fd, const char *name)
{
  const size_t length = strlen(name);
  if (length >= sizeof file_name)
    return false;
  file_named = 0;
  memcpy(file_name, name, length + 1);
  file_dir = dir_fd;
  file_named = 1;
  catch_uncaught();
  return true;
}

void keep_on_ending_signal()
{
  file_named = 0;
}

void remove_file_of_ending_signal()
{
  if (file_named)
    unlinkat(file_dir, file_name, 0);
}
