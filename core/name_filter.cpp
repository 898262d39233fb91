// Matching names against the filter's patterns, one pattern at a time, with
// the usual backtracking to the last star: linear in the name for each
// star-free stretch of the pattern.
#include "core/name_filter.h"

#include <string.h>

char file_filter[filter_size];

static unsigned char fold_case(char c)
{
  return (unsigned char)(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

// Whether the m bytes of pattern p match the n bytes of name s.
static uword glob(const char *p, size_t m, const char *s, size_t n)
{
  size_t pi = 0;
  size_t si = 0;
  size_t star = (size_t)-1;  // where the last star of p stood
  size_t mark = 0;           // the name's byte that star's run ends before
  while (si < n) {
    if (pi < m && p[pi] == '*') {
      star = pi++;
      mark = si;
    } else if (pi < m && (p[pi] == '?' || fold_case(p[pi]) == fold_case(s[si]))) {
      ++pi;
      ++si;
    } else if (star != (size_t)-1) {
      pi = star + 1;
      si = ++mark;
    } else {
      return 0;
    }
  }
  while (pi < m && p[pi] == '*')
    ++pi;
  return pi == m;
}

// A name without a dot is also tried with one at its end.
static uword matches(const char *name, const char *p, size_t m)
{
  size_t n = strlen(name);
  if (n > name_size - 1)
    n = name_size - 1;
  if (glob(p, m, name, n))
    return 1;
  for (size_t k = 0; k < n; ++k)
    if (name[k] == '.')
      return 0;
  char dotted[name_size + 1];
  memcpy(dotted, name, n);
  dotted[n] = '.';
  return glob(p, m, dotted, n + 1);
}

uword name_passes(const char *name, const char *patterns)
{
  uword any_wanted = 0;
  uword wanted = 0;
  const char *p = patterns;
  for (;;) {
    while (*p == ' ')
      ++p;
    if (!*p)
      break;
    const uword leave_out = *p == '!';
    if (leave_out)
      ++p;
    const char *end = p;
    while (*end && *end != ' ')
      ++end;
    const uword hit = matches(name, p, (size_t)(end - p));
    if (leave_out && hit)
      return 0;
    if (!leave_out) {
      any_wanted = 1;
      wanted = (uword)(wanted | hit);
    }
    p = end;
  }
  return !any_wanted || wanted;
}

uword file_counted(const char *name)
{
  return !file_filter[0] || name_passes(name, file_filter);
}
