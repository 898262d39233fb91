// The program's own C library as the host tests see it: compiled for this
// machine with a kel_ prefix on every name, beside the host's C library.
#ifndef KELVORIT_LIBC_UNDER_TEST_H
#define KELVORIT_LIBC_UNDER_TEST_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>

extern "C" {
// Declares, with C linkage, what the tests call: formatted output, strings and memory, sorting,
// the heap, command line words, and the arithmetic helpers. Two functions run the other way:
// kel_handle_write and kel_heap_more are defined by the tests, and the library calls them to write
// bytes and to get more memory. kel_stream stays incomplete, so tests can only pass its pointers
// on.
struct kel_stream;
extern kel_stream *kel_stdout;
extern kel_stream *kel_stderr;
int kel_printf(const char *format, ...);
// The result counts the characters before line ends grow to CR LF, or is -1 when writing fails or
// memory for a long text is missing.
int kel_fprintf(kel_stream *stream, const char *format, ...);
// The tests' bottom layer of formatted output.
int kel_handle_write(int handle, const char *bytes, size_t n);

int kel_snprintf(char *buffer, size_t size, const char *format, ...);
int kel_vsnprintf(char *buffer, size_t size, const char *format, va_list args);

size_t kel_strlen(const char *s);
int kel_strcmp(const char *a, const char *b);
int kel_strncmp(const char *a, const char *b, size_t n);
char *kel_strcpy(char *to, const char *from);
char *kel_strncpy(char *to, const char *from, size_t n);
char *kel_strcat(char *to, const char *from);
char *kel_strchr(const char *s, int ch);
void *kel_memcpy(void *to, const void *from, size_t n);
void *kel_memmove(void *to, const void *from, size_t n);
void *kel_memset(void *to, int value, size_t n);
int kel_memcmp(const void *a, const void *b, size_t n);

void kel_qsort(void *base, size_t count, size_t size, int (*compare)(const void *, const void *));

// Starts the heap afresh with one region; a null start with size 0 leaves it without memory.
void kel_heap_init(void *start, size_t size);
void kel_heap_add(void *start, size_t size);
// The tests' bottom layer: asked when the regions are full.
int kel_heap_more(size_t size);
void *kel_malloc(size_t size);
void *kel_calloc(size_t count, size_t size);
// On failure the old block stays valid with its contents; size 0 frees it and returns null.
void *kel_realloc(void *block, size_t size);
void kel_free(void *block);

int kel_split_command_line(char *text);
int kel_argv_from_words(char *name, char *words, int count, int max_words, char **argv);

uint64_t kel_udivdi3(uint64_t n, uint64_t d);
uint64_t kel_umoddi3(uint64_t n, uint64_t d);
int64_t kel_divdi3(int64_t n, int64_t d);
int64_t kel_moddi3(int64_t n, int64_t d);
uint64_t kel_udivmoddi4(uint64_t n, uint64_t d, uint64_t *rest);
int64_t kel_divmoddi4(int64_t n, int64_t d, int64_t *rest);

double kel_muldf3(double a, double b);
double kel_divdf3(double a, double b);
float kel_divsf3(float a, float b);
double kel_extendsfdf2(float a);
float kel_truncdfsf2(double a);
double kel_floatundidf(uint64_t u);
double kel_floatunsidf(uint32_t u);
double kel_floatdidf(int64_t i);
float kel_floatsisf(int32_t i);
uint32_t kel_fixunsdfsi(double a);
// Only the relation of the result to zero has a meaning, as the comparison tests read it.
int kel_gtdf2(double a, double b);
int kel_gtsf2(float a, float b);
int kel_ledf2(double a, double b);
int kel_ltdf2(double a, double b);
}

#endif
