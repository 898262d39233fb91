// A signal that ends the program removes the file named for it first,
// whoever handles the signal: the terminal's handlers, caught before or
// after the file was named, or the handler of its own where the terminal
// has none (a run without a screen). A signal the user's shell ignores
// stays ignored, and the file stays.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "platform/os2/doscalls.h"
#include "platform/os2/terminal/ending_signals.h"
#include "platform/os2/terminal/signal_sets.h"
#include "platform/os2/terminal/terminal_signals.h"

os2_rc DosBeep(os2_ulong, os2_ulong)
{
  return os2_ok;
}

namespace {

enum handlers { none, terminal_first, terminal_after, ignored };

struct ending_case {
  const char *what;
  handlers before;
  int signal_number;
};

void PrintTo(const ending_case &c, std::ostream *os)
{
  *os << c.what;
}

// The terminal's handlers as a run on the screen has them, over a
// terminal that is /dev/null.
void catch_as_the_terminal()
{
  signals_catch_fatal(open("/dev/null", O_WRONLY));
  signals_arm();
}

// In a child: the file is made and named, the handlers set as the case
// has them, and the signal raised. The child ends by the signal, or with
// status 0 when it lived on.
[[noreturn]] void run_child(const ending_case &c, int dir, const char *name)
{
  if (c.before == terminal_first)
    catch_as_the_terminal();
  if (c.before == ignored)
    signal(c.signal_number, SIG_IGN);
  {
    asynchronous_signals_blocked held;
    const int fd = openat(dir, name, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0 || !remove_on_ending_signal(dir, name))
      _exit(3);
    close(fd);
  }
  if (c.before == terminal_after)
    catch_as_the_terminal();
  raise(c.signal_number);
  _exit(0);
}

class EndingSignals : public ::testing::TestWithParam<ending_case> {};

TEST_P(EndingSignals, RemoveTheNamedFileAndEndTheProgramAsTheSignalWould)
{
  const ending_case &c = GetParam();
  char dir_path[] = "/tmp/kelvorit-ending-XXXXXX";
  ASSERT_NE(mkdtemp(dir_path), nullptr);
  const int dir = open(dir_path, O_PATH | O_DIRECTORY);
  ASSERT_GE(dir, 0);
  const char *name = ".scan.json.abcdef";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0)
    run_child(c, dir, name);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  const bool left = faccessat(dir, name, F_OK, 0) == 0;
  unlinkat(dir, name, 0);
  close(dir);
  rmdir(dir_path);
  if (c.before == ignored) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(left);
  } else {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal_number) << status;
    EXPECT_FALSE(left);
  }
}

const ending_case cases[] = {
    {"TermWithoutTheTerminal", none, SIGTERM},
    {"IntWithoutTheTerminal", none, SIGINT},
    {"HupWithoutTheTerminal", none, SIGHUP},
    {"QuitWithoutTheTerminal", none, SIGQUIT},
    {"TermCaughtByTheTerminalFirst", terminal_first, SIGTERM},
    {"HupCaughtByTheTerminalFirst", terminal_first, SIGHUP},
    {"TermCaughtByTheTerminalAfter", terminal_after, SIGTERM},
    {"IntCaughtByTheTerminalAfter", terminal_after, SIGINT},
    {"HupIgnoredByTheShell", ignored, SIGHUP},
};

INSTANTIATE_TEST_SUITE_P(Cases, EndingSignals, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<ending_case> &param) {
                           return std::string(param.param.what);
                         });

}  // namespace
