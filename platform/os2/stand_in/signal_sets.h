// The signals a thread may block: every one but those a fault raises on the
// thread that caused it, which can't wait.
#ifndef KELVORIT_SIGNAL_SETS_H
#define KELVORIT_SIGNAL_SETS_H

#include <signal.h>

void asynchronous_signals(sigset_t *set);

#endif
