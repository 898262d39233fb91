// Makes the heap refuse requests, as a machine short of memory does. The test
// programs link the program's code with malloc, calloc and realloc wrapped;
// with no rule set every request is passed on.
#ifndef KELVORIT_ALLOC_FAULT_H
#define KELVORIT_ALLOC_FAULT_H

#include <stddef.h>

// Every request fails.
void alloc_fail_all();
// Every request for exactly bytes bytes fails (calloc counts count × size);
// each call adds a size to those refused.
void alloc_fail_size(size_t bytes);
// Every realloc of the block that table() names to more than bytes bytes
// fails: that table can't grow past them.
void alloc_fail_growth_above(const void *(*table)(), size_t bytes);
// Back to passing every request on.
void alloc_fault_clear();
// Requests refused since the last clear.
int alloc_refusals();

#endif
