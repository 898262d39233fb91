// Formatted output of the real programs' C library. Conversions: d i u x X
// c s f F %, with the flags - 0 + blank #, a width and a precision (either
// may be *), and the length modifiers hh h l ll z j t. %f prints the exact
// binary value rounded half to even, with at most 60 decimals.
#ifndef KELVORIT_STDIO_H
#define KELVORIT_STDIO_H

#include <stdarg.h>
#include <stddef.h>

#include "libc_names.h"

KEL_LIBC_BEGIN

int vsnprintf(char *buffer, size_t size, const char *format, va_list args)
    __attribute__((format(__printf__, 3, 0)));
int snprintf(char *buffer, size_t size, const char *format, ...)
    __attribute__((format(__printf__, 3, 4)));

// Standard output and standard error: the system's handles 1 and 2, written
// through the target's bottom layer, each "\n" going out as CR LF.
typedef struct kel_stream FILE;
extern FILE *stdout;
extern FILE *stderr;

int vfprintf(FILE *stream, const char *format, va_list args)
    __attribute__((format(__printf__, 2, 0)));
int fprintf(FILE *stream, const char *format, ...) __attribute__((format(__printf__, 2, 3)));
int printf(const char *format, ...) __attribute__((format(__printf__, 1, 2)));

KEL_LIBC_END

#endif
