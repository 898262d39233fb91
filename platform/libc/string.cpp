// String and memory functions. Plain byte loops: the build turns off the
// compiler's habit of replacing such loops with calls to these very functions.
#include <string.h>

KEL_LIBC_BEGIN

size_t strlen(const char *s)
{
  const char *p = s;
  while (*p)
    p++;
  return (size_t)(p - s);
}

int strcmp(const char *a, const char *b)
{
  while (*a && *a == *b) {
    a++;
    b++;
  }
  return (unsigned char)*a - (unsigned char)*b;
}

int strncmp(const char *a, const char *b, size_t n)
{
  for (; n > 0; n--, a++, b++) {
    if (*a != *b || !*a)
      return (unsigned char)*a - (unsigned char)*b;
  }
  return 0;
}

char *strcpy(char *to, const char *from)
{
  char *p = to;
  while ((*p++ = *from++)) {
  }
  return to;
}

// Copies at most n bytes and fills the rest of the n with zeros; like the
// standard function, it leaves no terminator when from is n bytes or longer.
char *strncpy(char *to, const char *from, size_t n)
{
  size_t i = 0;
  for (; i < n && from[i]; i++)
    to[i] = from[i];
  for (; i < n; i++)
    to[i] = 0;
  return to;
}

char *strcat(char *to, const char *from)
{
  strcpy(to + strlen(to), from);
  return to;
}

// The terminator counts as part of the string, so strchr(s, 0) finds it.
char *strchr(const char *s, int ch)
{
  for (;; s++) {
    if (*s == (char)ch)
      return (char *)s;
    if (!*s)
      return nullptr;
  }
}

void *memcpy(void *to, const void *from, size_t n)
{
  unsigned char *d = (unsigned char *)to;
  const unsigned char *s = (const unsigned char *)from;
  while (n--)
    *d++ = *s++;
  return to;
}

void *memmove(void *to, const void *from, size_t n)
{
  unsigned char *d = (unsigned char *)to;
  const unsigned char *s = (const unsigned char *)from;
  if (d <= s) {
    while (n--)
      *d++ = *s++;
  } else {
    while (n--)
      d[n] = s[n];
  }
  return to;
}

void *memset(void *to, int value, size_t n)
{
  unsigned char *d = (unsigned char *)to;
  while (n--)
    *d++ = (unsigned char)value;
  return to;
}

int memcmp(const void *a, const void *b, size_t n)
{
  const unsigned char *p = (const unsigned char *)a;
  const unsigned char *q = (const unsigned char *)b;
  for (; n > 0; n--, p++, q++) {
    if (*p != *q)
      return *p - *q;
  }
  return 0;
}

KEL_LIBC_END
