// The arguments that ask about the program itself: its usage and its
// version.
#ifndef KELVORIT_USAGE_H
#define KELVORIT_USAGE_H

#include "platform/target.h"

// When the first argument asks for the usage or the version, writes it on
// standard output and returns 1; otherwise writes nothing and returns 0.
uword answer_usage(int argc, char **argv);
// Whether arg is one of the blank-separated words of list.
bool is_one_of(const char *arg, const char *list);
// Takes the arguments that start a run that deletes nothing out of argv,
// leaving the others in order, *argc their count; 1 when there was one.
uword take_read_only(int *argc, char **argv);

#endif
