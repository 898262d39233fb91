// The handlers of the signals that end or stop the program: the terminal is
// given back first, and the program ends or stops as the signal would; when
// it goes on, it takes the terminal again. Every thread but the program's
// own blocks these signals, so the handlers run on the thread that draws.
#include "platform/os2/terminal/terminal_signals.h"

#include <curses.h>
#include <errno.h>
#include <initializer_list>
#include <signal.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include "platform/os2/terminal/ending_signals.h"
#include "platform/os2/terminal/signal_sets.h"

namespace {

int terminal_fd = -1;
termios shell_modes;
bool have_shell_modes = false;
termios program_modes;
bool have_program_modes = false;
constexpr size_t sequence_room = 256;
char reset_sequence[sequence_room];
size_t reset_length = 0;
char take_sequence[sequence_room];
size_t take_length = 0;
volatile sig_atomic_t terminal_taken = 0;
volatile sig_atomic_t continued = 0;
// The signals held back while curses takes the terminal over.
sigset_t held_back;
bool holding = false;

void write_all(const char *bytes, size_t length)
{
  size_t written = 0;
  while (written < length) {
    const ssize_t part = write(terminal_fd, bytes + written, length - written);
    if (part <= 0)
      break;
    written += (size_t)part;
  }
}

void give_terminal_back()
{
  write_all(reset_sequence, reset_length);
  if (have_shell_modes)
    tcsetattr(terminal_fd, TCSANOW, &shell_modes);
}

// Only async-signal-safe calls: the prepared sequences, the saved modes, the
// file being written removed, and the signal again with its default action,
// so that the status and any core dump are as they would have been.
void on_fatal_signal(int signal_number)
{
  if (terminal_taken)
    give_terminal_back();
  remove_file_of_ending_signal();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void catch_stop(void (*handler)(int))
{
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Taking the terminal again waits until the stop has been handled whole.
  sigaddset(&action.sa_mask, SIGCONT);
  sigaction(SIGTSTP, &action, nullptr);
}

// Ctrl+Z: the terminal is given back, and the program stops as the signal's
// default action would stop it; SIGCONT takes the terminal again.
void on_stop_signal(int)
{
  const int saved_errno = errno;
  if (terminal_taken)
    give_terminal_back();
  catch_stop(SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  catch_stop(on_stop_signal);
  errno = saved_errno;
}

// The program goes on, in the foreground: the terminal is its own again,
// and the screen is sent whole at the next chance (see
// signals_take_continued). A program continued in the background leaves the
// terminal to the shell until it is brought to the foreground.
void on_continue_signal(int)
{
  const int saved_errno = errno;
  if (terminal_taken && tcgetpgrp(terminal_fd) == getpgrp()) {
    if (have_program_modes)
      tcsetattr(terminal_fd, TCSANOW, &program_modes);
    write_all(take_sequence, take_length);
    continued = 1;
  }
  errno = saved_errno;
}

// Every signal whose default action ends the program, the real-time ones
// included. One that the user's shell ignores (nohup) stays ignored.
void catch_fatal_signals()
{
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
  for_each_ending_signal([&action](int number) {
    struct sigaction old = {};
    if (sigaction(number, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
      sigaction(number, &action, nullptr);
  });
  // Before curses is set up, which then leaves stopping to this handler.
  catch_stop(on_stop_signal);
  struct sigaction resume = {};
  resume.sa_handler = on_continue_signal;
  sigemptyset(&resume.sa_mask);
  sigaction(SIGCONT, &resume, nullptr);
}

void append_capability(const char *name, char *sequence, size_t *length)
{
  const char *value = tigetstr(name);
  if (value == nullptr || value == (const char *)-1)
    return;
  const size_t n = strlen(value);
  if (*length + n > sequence_room)
    return;
  memcpy(sequence + *length, value, n);
  *length += n;
}

// CAN first ends any sequence the signal cut off; then normal attributes
// and characters, the cursor shown, the keypad and the screen given back.
// Taking the terminal again is the other way round, the cursor hidden until
// the screen is drawn again.
void prepare_sequences()
{
  reset_length = 0;
  reset_sequence[reset_length++] = '\030';
  for (const char *name : {"sgr0", "rmacs", "cnorm", "rmkx", "rmcup"})
    append_capability(name, reset_sequence, &reset_length);
  take_length = 0;
  for (const char *name : {"smcup", "smkx", "civis"})
    append_capability(name, take_sequence, &take_length);
}

}  // namespace

void signals_catch_fatal(int fd)
{
  terminal_fd = fd;
  have_shell_modes = tcgetattr(terminal_fd, &shell_modes) == 0;
  catch_fatal_signals();
  sigset_t all;
  asynchronous_signals(&all);
  holding = pthread_sigmask(SIG_BLOCK, &all, &held_back) == 0;
}

void signals_arm()
{
  prepare_sequences();
  have_program_modes = tcgetattr(terminal_fd, &program_modes) == 0;
  terminal_taken = 1;
  if (holding)
    pthread_sigmask(SIG_SETMASK, &held_back, nullptr);
  holding = false;
}

int signals_take_continued()
{
  if (!continued)
    return 0;
  continued = 0;
  return 1;
}

void signals_disarm()
{
  terminal_taken = 0;
}
