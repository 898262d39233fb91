#include "platform/os2/stand_in/signal_sets.h"

#include <initializer_list>

void asynchronous_signals(sigset_t *set)
{
  sigfillset(set);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS})
    sigdelset(set, fault);
}
