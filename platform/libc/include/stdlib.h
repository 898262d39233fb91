// Sorting and the heap of the real programs' C library. The heap's memory
// comes from the target's bottom layer (libc_internal.h).
#ifndef KELVORIT_STDLIB_H
#define KELVORIT_STDLIB_H

#include <stddef.h>

#include "libc_names.h"

KEL_LIBC_BEGIN

// A stable sort: elements that compare equal keep their order.
void qsort(void *base, size_t count, size_t size, int (*compare)(const void *, const void *));

void *malloc(size_t size);
void *calloc(size_t count, size_t size);
void *realloc(void *block, size_t size);
void free(void *block);

KEL_LIBC_END

#endif
