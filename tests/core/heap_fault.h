// Makes the heap refuse requests, as a machine short of memory does. The core
// tests link with realloc and calloc wrapped; without a rule every request is
// passed on.
#ifndef KELVORIT_HEAP_FAULT_H
#define KELVORIT_HEAP_FAULT_H

#include <stddef.h>

// Lets the next pass reallocations through, then refuses the count after them.
void heap_refuse_reallocs(int pass, int count);
// Refuses every reallocation of the block that table() names to more than
// bytes bytes: that table can't grow past them.
void heap_refuse_growth_above(const void *(*table)(), size_t bytes);
// Refuses the next count zero-filled allocations.
void heap_refuse_callocs(int count);
void heap_fault_clear();

#endif
