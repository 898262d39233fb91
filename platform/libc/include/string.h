// String and memory functions of the real programs' C library.
#ifndef KELVORIT_STRING_H
#define KELVORIT_STRING_H

#include <stddef.h>

#include "libc_names.h"

KEL_LIBC_BEGIN

size_t strlen(const char *s);
int strcmp(const char *a, const char *b);
int strncmp(const char *a, const char *b, size_t n);
char *strcpy(char *to, const char *from);
char *strncpy(char *to, const char *from, size_t n);
char *strcat(char *to, const char *from);
char *strchr(const char *s, int ch);
void *memcpy(void *to, const void *from, size_t n);
void *memmove(void *to, const void *from, size_t n);
void *memset(void *to, int value, size_t n);
int memcmp(const void *a, const void *b, size_t n);

KEL_LIBC_END

#endif
