// Size order as two tables beside the directory table, so that both steps of
// a walk cost one look-up.
#include "core/size_order.h"

#include <stdlib.h>

#include "core/dir_table.h"
#include "platform/program_hooks.h"

uword size_order = 0;

uword *size_sorted = 0;
uword *size_rank = 0;

// Where the list shows each directory's change since an earlier scan, the
// order is by that change: the largest growth first, the largest shrinking
// last. -1 when i comes before j, 1 when after, 0 for the same change.
static int compare_change(uword i, uword j)
{
  uword grew_i = 0, grew_j = 0;
  bytes64 ci = 0, cj = 0;
  change_amount(i, &grew_i, &ci);
  change_amount(j, &grew_j, &cj);
  if (grew_i != grew_j)
    return grew_i ? -1 : 1;
  if (ci == cj)
    return 0;
  return (ci > cj) == (grew_i != 0) ? -1 : 1;
}

// Whole size largest first (or the change, where the list shows it); equal
// ones in the table's order, which is by name.
static int compare_size_sorted(const void *a, const void *b)
{
  const uword i = *(const uword *)a;
  const uword j = *(const uword *)b;
  if (change_width()) {
    const int by_change = compare_change(i, j);
    if (by_change != 0)
      return by_change;
  } else {
    const bytes64 si = dir_table[i].tree_bytes;
    const bytes64 sj = dir_table[j].tree_bytes;
    if (si != sj)
      return si > sj ? -1 : 1;
  }
  return i < j ? -1 : i > j ? 1 : 0;
}

static void sort_blocks()
{
  for (uword i = 0; i < dir_count; ++i)
    size_sorted[i] = i;
  for (uword d = 1; d < dir_count; ++d) {
    const dir_record *r = &dir_table[d];
    if (r->child_count > 1)
      qsort(&size_sorted[r->first_child], r->child_count, sizeof(uword), compare_size_sorted);
    for (uword k = 0; k < r->child_count; ++k)
      size_rank[size_sorted[r->first_child + k]] = k;
  }
}

// Taken on the first switch and kept until the table changes.
static uword make_tables()
{
  if (size_sorted)
    return 1;
  size_sorted = (uword *)calloc(dir_count, sizeof(uword));
  if (!size_sorted)
    return 0;
  size_rank = (uword *)calloc(dir_count, sizeof(uword));
  if (!size_rank) {
    free(size_sorted);
    size_sorted = 0;
    return 0;
  }
  sort_blocks();
  return 1;
}

uword set_size_order(uword on)
{
  if (on && !make_tables())
    return 0;
  size_order = on ? 1 : 0;
  return 1;
}

void refresh_size_order()
{
  const uword on = size_order;
  free(size_sorted);
  size_sorted = 0;
  free(size_rank);
  size_rank = 0;
  size_order = 0;
  if (on)
    set_size_order(1);
}

uword first_child_in_order(uword i)
{
  const dir_record *r = &dir_table[i];
  if (r->child_count == 0)
    return 0;
  return size_order ? size_sorted[r->first_child] : r->first_child;
}

uword next_child_in_order(uword i)
{
  if (!size_order)
    return next_sibling(i);
  const dir_record *p = &dir_table[dir_table[i].parent];
  const uword next = (uword)(size_rank[i] + 1);
  return next < p->child_count ? size_sorted[p->first_child + next] : 0;
}

void size_order_reset()
{
  free(size_sorted);
  size_sorted = 0;
  free(size_rank);
  size_rank = 0;
  size_order = 0;
}
