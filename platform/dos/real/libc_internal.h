// What the start-up code and the C library share behind the standard headers.
#ifndef KELVORIT_LIBC_INTERNAL_H
#define KELVORIT_LIBC_INTERNAL_H

#include <stddef.h>

#include "libc_names.h"

#ifdef KEL_LIBC_RENAME
#define heap_init kel_heap_init
#endif

KEL_LIBC_BEGIN

// Hands the heap the bytes from start to start + size; malloc allocates
// nothing before this is called.
void heap_init(void *start, size_t size);

KEL_LIBC_END

#endif
