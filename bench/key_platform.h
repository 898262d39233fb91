// Keys for the key benchmarks, handed to the browser one by one.
#ifndef KELVORIT_BENCH_KEY_PLATFORM_H
#define KELVORIT_BENCH_KEY_PLATFORM_H

#include <vector>

#include "platform/services.h"

// read_key hands these out in order, then Esc.
void key_script_set(const std::vector<uword> &keys);
// When each read_key was called since the last key_script_set, in seconds:
// the time the browser spent on key k is entry k + 1 minus entry k.
const std::vector<double> &key_script_times();

#endif
