/*
 * Builds the mask of blockable signals and applies it to a thread for an object's lifetime.
 */
#include "platform/os2/terminal/signal_sets.h"

#include <pthread.h>

#include <initializer_list>

void asynchronous_signals(sigset_t *set)
{
  sigfillset(set);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS})
    sigdelset(set, fault);
}

asynchronous_signals_blocked::asynchronous_signals_blocked()
{
  sigset_t blocked;
  asynchronous_signals(&blocked);
  pthread_sigmask(SIG_BLOCK, &blocked, &old_);
}

asynchronous_signals_blocked::~asynchronous_signals_blocked()
{
  // Restoring the saved mask keeps signals blocked that were blocked before.
  pthread_sigmask(SIG_SETMASK, &old_, nullptr);
}
