// The signals that end the program, and the one file they remove first: a
// file written under a temporary name until it is whole, which would
// otherwise stay behind. Whoever handles such a signal (the terminal's
// handlers, or this file's own where nothing else catches it) removes the
// file before the program ends.
#ifndef KELVORIT_TERMINAL_ENDING_SIGNALS_H
#define KELVORIT_TERMINAL_ENDING_SIGNALS_H

#include <signal.h>
#include <stddef.h>

// Every signal whose default action ends the program but the real-time
// ones, which run from SIGRTMIN to SIGRTMAX.
constexpr size_t ending_signal_count = 22;
extern const int ending_signals[ending_signal_count];

// Calls f with every signal whose default action ends the program.
template <class F> void for_each_ending_signal(F f)
{
  for (int number : ending_signals)
    f(number);
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number)
    f(number);
}

// From now on, a signal that ends the program first removes the file name
// in the directory dir_fd (which stays open meanwhile), and every ending
// signal that nothing catches or ignores is caught for that. The name is
// kept in a static buffer; false when it is longer than a name can be.
// Call it with the asynchronous signals blocked (signal_sets.h) from before
// the file is made, so that no signal comes between.
bool remove_on_ending_signal(int dir_fd, const char *name);

// The file is no longer removed: it has its own name now, or is gone.
void keep_on_ending_signal();

// For a handler of an ending signal: removes the file, if there is one.
// Async-signal-safe.
void remove_file_of_ending_signal();

#endif
