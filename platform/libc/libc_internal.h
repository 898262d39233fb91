// What the start-up code of each program and the C library share behind the
// standard headers: the heap's regions and the bytes of formatted output go
// through the target's bottom layer.
#ifndef KELVORIT_LIBC_INTERNAL_H
#define KELVORIT_LIBC_INTERNAL_H

#include <stddef.h>

#include "libc_names.h"

#ifdef KEL_LIBC_RENAME
#define heap_init kel_heap_init
#define heap_add kel_heap_add
#define heap_more kel_heap_more
#define handle_write kel_handle_write
#define split_command_line kel_split_command_line
#define argv_from_words kel_argv_from_words
#endif

KEL_LIBC_BEGIN

// Hands the heap the bytes from start to start + size as its only region;
// malloc allocates nothing before this is called.
void heap_init(void *start, size_t size);
// Adds the bytes from start to start + size to the heap as a region of its
// own; a region too small to hold a block is left unused.
void heap_add(void *start, size_t size);

// Defined by each target's bottom layer: called when no region has room for
// a block of size bytes; it may add a region of at least that size with
// heap_add and return 1, or return 0 when there is no more memory.
int heap_more(size_t size);

// Defined by each target's bottom layer: writes n bytes to the system's file
// handle (1: standard output, 2: standard error); 1 when all of them went
// out, else 0.
int handle_write(int handle, const char *bytes, size_t n);

// Rewrites text in place as the words of a command line, each ended by a
// zero, one after the other, and returns how many there are. Blanks (space,
// tab) separate words; a double quote starts or ends a part in which blanks
// belong to the word, and is removed, so "" is an empty word.
int split_command_line(char *text);

// Fills argv with name, then the first words of the count words that
// split_command_line left in words, at most max_words of them, and a null
// pointer; returns how many it holds before the null pointer (argc). argv has
// room for max_words + 2 pointers, or count + 2 where count is less.
int argv_from_words(char *name, char *words, int count, int max_words, char **argv);

KEL_LIBC_END

#endif
