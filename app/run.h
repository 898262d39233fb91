// The run sequence: every phase of the program once, in order.
#ifndef KELVORIT_RUN_H
#define KELVORIT_RUN_H

// Returns the exit status: 0 after a normal run and after the usage or the
// version, 1 for an invalid drive letter or a directory that can't be shown,
// 2 when the run could not be carried out.
int run_kelvorit(int argc, char **argv);

#endif
