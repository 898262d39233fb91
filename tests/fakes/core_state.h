// Puts the process-wide state of the directory table and the report lines
// back to what it is at program start, so that every test begins afresh.
#ifndef KELVORIT_CORE_STATE_H
#define KELVORIT_CORE_STATE_H

void reset_core_state();

#endif
