// The signals a thread may block: every one but those a fault raises on the
// thread that caused it, which can't wait.
#ifndef KELVORIT_SIGNAL_SETS_H
#define KELVORIT_SIGNAL_SETS_H

#include <signal.h>

void asynchronous_signals(sigset_t *set);

// While it lives, the calling thread has every asynchronous signal blocked,
// so that the threads it starts meanwhile start with them blocked: they are
// the program's thread's to handle.
class asynchronous_signals_blocked {
public:
  asynchronous_signals_blocked();
  ~asynchronous_signals_blocked();
  asynchronous_signals_blocked(const asynchronous_signals_blocked &) = delete;
  asynchronous_signals_blocked &operator=(const asynchronous_signals_blocked &) = delete;

private:
  sigset_t old_;
};

#endif
