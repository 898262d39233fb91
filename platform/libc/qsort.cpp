// A stable sort in place, needing no memory beyond the stack: insertion sort
// of short runs, then runs merged pairwise by the symmetric merge of Kim and
// Kutzner, which rotates instead of copying to a buffer. The heap is often
// full when the program sorts, and equal elements keep their order.
#include <stdlib.h>

namespace {

struct sort_view {
  char *base;
  size_t size;
  int (*compare)(const void *, const void *);
};

char *at(const sort_view *v, size_t i)
{
  return v->base + i * v->size;
}

bool less(const sort_view *v, size_t i, size_t j)
{
  return v->compare(at(v, i), at(v, j)) < 0;
}

void swap(const sort_view *v, size_t i, size_t j)
{
  char *p = at(v, i);
  char *q = at(v, j);
  for (size_t k = 0; k < v->size; k++) {
    char t = p[k];
    p[k] = q[k];
    q[k] = t;
  }
}

void insertion_sort(const sort_view *v, size_t a, size_t b)
{
  for (size_t i = a + 1; i < b; i++) {
    for (size_t j = i; j > a && less(v, j, j - 1); j--)
      swap(v, j, j - 1);
  }
}

void reverse(const sort_view *v, size_t a, size_t b)
{
  while (a + 1 < b)
    swap(v, a++, --b);
}

// [a, m) and [m, b) change places.
void rotate(const sort_view *v, size_t a, size_t m, size_t b)
{
  reverse(v, a, m);
  reverse(v, m, b);
  reverse(v, a, b);
}

// Merges the sorted ranges [a, m) and [m, b).
void sym_merge(const sort_view *v, size_t a, size_t m, size_t b)
{
  if (m - a == 1) {
    // The one element of the left goes in front of the first right element
    // that is not less than it.
    size_t i = m, j = b;
    while (i < j) {
      size_t h = i + (j - i) / 2;
      if (less(v, h, a))
        i = h + 1;
      else
        j = h;
    }
    for (size_t k = a; k + 1 < i; k++)
      swap(v, k, k + 1);
    return;
  }
  if (b - m == 1) {
    // The one element of the right goes behind the last left element that
    // is not greater than it.
    size_t i = a, j = m;
    while (i < j) {
      size_t h = i + (j - i) / 2;
      if (!less(v, m, h))
        i = h + 1;
      else
        j = h;
    }
    for (size_t k = m; k > i; k--)
      swap(v, k, k - 1);
    return;
  }
  size_t mid = a + (b - a) / 2;
  size_t n = mid + m;
  size_t start, r;
  if (m > mid) {
    start = n - b;
    r = mid;
  } else {
    start = a;
    r = m;
  }
  size_t p = n - 1;
  while (start < r) {
    size_t c = start + (r - start) / 2;
    if (!less(v, p - c, c))
      start = c + 1;
    else
      r = c;
  }
  size_t end = n - start;
  if (start < m && m < end)
    rotate(v, start, m, end);
  if (a < start && start < mid)
    sym_merge(v, a, start, mid);
  if (mid < end && end < b)
    sym_merge(v, mid, end, b);
}

constexpr size_t run_length = 16;

}  // namespace

KEL_LIBC_BEGIN

void qsort(void *base, size_t count, size_t size, int (*compare)(const void *, const void *))
{
  if (count < 2 || size == 0)
    return;
  sort_view v = {(char *)base, size, compare};
  size_t a = 0;
  for (; a + run_length <= count; a += run_length)
    insertion_sort(&v, a, a + run_length);
  insertion_sort(&v, a, count);
  for (size_t width = run_length; width < count; width *= 2) {
    for (a = 0; a + 2 * width <= count; a += 2 * width)
      sym_merge(&v, a, a + width, a + 2 * width);
    if (a + width < count)
      sym_merge(&v, a, a + width, count);
  }
}

KEL_LIBC_END
