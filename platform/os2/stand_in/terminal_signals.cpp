// The handler of the signals that end the program, which gives the
// terminal back first and then ends the program as the signal would.
#include "platform/os2/stand_in/terminal_signals.h"

#include <curses.h>
#include <initializer_list>
#include <signal.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

namespace {

int terminal_fd = -1;
termios shell_modes;
bool have_shell_modes = false;
char reset_sequence[256];
size_t reset_length = 0;
volatile sig_atomic_t terminal_taken = 0;

// Only async-signal-safe calls: the prepared sequences, the saved modes, and
// the signal again with its default action, so that the status and any core
// dump are as they would have been.
void on_fatal_signal(int signal_number)
{
  if (terminal_taken) {
    size_t written = 0;
    while (written < reset_length) {
      const ssize_t part = write(terminal_fd, reset_sequence + written, reset_length - written);
      if (part <= 0)
        break;
      written += (size_t)part;
    }
    if (have_shell_modes)
      tcsetattr(terminal_fd, TCSANOW, &shell_modes);
  }
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// Every signal whose default action ends the program, the real-time ones
// included. One that the user's shell ignores (nohup) stays ignored.
void catch_fatal_signals()
{
  static const int numbers[] = {
      SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
      SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
      SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,  SIGSYS,
  };
  // A stack of its own, so that the terminal comes back after the stack
  // overflowed too.
  static char alternate_stack[64 * 1024];
  stack_t stack = {};
  stack.ss_sp = alternate_stack;
  stack.ss_size = sizeof alternate_stack;
  sigaltstack(&stack, nullptr);
  struct sigaction action = {};
  action.sa_handler = on_fatal_signal;
  action.sa_flags = SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  auto catch_one = [&action](int number) {
    struct sigaction old = {};
    if (sigaction(number, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
      sigaction(number, &action, nullptr);
  };
  for (int number : numbers)
    catch_one(number);
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number)
    catch_one(number);
}

void append_capability(const char *name)
{
  const char *value = tigetstr(name);
  if (value == nullptr || value == (const char *)-1)
    return;
  const size_t length = strlen(value);
  if (reset_length + length > sizeof reset_sequence)
    return;
  memcpy(reset_sequence + reset_length, value, length);
  reset_length += length;
}

// CAN first ends any sequence the signal cut off; then normal attributes
// and characters, the cursor shown, the keypad and the screen given back.
void prepare_reset()
{
  reset_length = 0;
  reset_sequence[reset_length++] = '\030';
  for (const char *name : {"sgr0", "rmacs", "cnorm", "rmkx", "rmcup"})
    append_capability(name);
}

}  // namespace

void signals_catch_fatal(int fd)
{
  terminal_fd = fd;
  have_shell_modes = tcgetattr(terminal_fd, &shell_modes) == 0;
  catch_fatal_signals();
}

void signals_arm()
{
  prepare_reset();
  terminal_taken = 1;
}

void signals_disarm()
{
  terminal_taken = 0;
}
