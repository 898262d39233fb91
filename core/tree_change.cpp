// Taking a subtree out of the directory table and reading one again in
// place, keeping the table's order: a run of records moves with the run of
// names it holds, and every index and name offset that points past a moved
// run is set to where it points now.
#include "core/tree_change.h"

#include <stdlib.h>
#include <string.h>

#include "core/dir_table.h"

namespace {

// A change of places: the values in [from, to) go up by up, those in
// [to, end) down by down; any other stays.
struct shift {
  size_t from, to, end;
  size_t up, down;
};

size_t shifted(size_t x, const shift &s)
{
  if (x < s.from || x >= s.end)
    return x;
  return x < s.to ? x + s.up : x - s.down;
}

// Every record's references follow records, and names, that moved.
void follow_moves(const shift *records, const shift *names)
{
  for (uword i = 1; i < dir_count; ++i) {
    dir_record *r = &dir_table[i];
    if (records) {
      r->parent = (uword)shifted(r->parent, *records);
      if (r->child_count)
        r->first_child = (uword)shifted(r->first_child, *records);
    }
    if (names)
      r->name = (uword)shifted(r->name, *names);
  }
}

void reverse_bytes(char *bytes, size_t a, size_t b)
{
  while (b > a + 1) {
    --b;
    const char t = bytes[a];
    bytes[a] = bytes[b];
    bytes[b] = t;
    ++a;
  }
}

// The byte runs [a, m) and [m, c) change places, in place: no memory beyond
// the table is needed. Each byte is turned round twice, so a run of whole
// records moves with every record as it was.
void rotate_bytes(char *bytes, size_t a, size_t m, size_t c)
{
  reverse_bytes(bytes, a, m);
  reverse_bytes(bytes, m, c);
  reverse_bytes(bytes, a, c);
}

void rotate_records(uword a, uword m, uword c)
{
  const size_t size = sizeof(dir_record);
  rotate_bytes((char *)dir_table, a * size, m * size, c * size);
  const shift s = {a, m, c, (size_t)(c - m), (size_t)(m - a)};
  follow_moves(&s, 0);
}

void rotate_names(size_t a, size_t m, size_t c)
{
  rotate_bytes(name_pool, a, m, c);
  const shift s = {a, m, c, c - m, m - a};
  follow_moves(0, &s);
}

size_t name_length(uword i)
{
  return strlen(dir_name(i)) + 1;
}

// Where the names of the records [first, end) begin in the pool; they lie
// together there.
size_t names_start(uword first, uword end)
{
  size_t lo = name_bytes;
  for (uword i = first; i < end; ++i)
    if (dir_table[i].name < lo)
      lo = dir_table[i].name;
  return lo;
}

// Takes the names [lo, lo + size) out of the pool.
void cut_names(size_t lo, size_t size)
{
  memmove(name_pool + lo, name_pool + lo + size, name_bytes - lo - size);
  name_bytes = (uword)(name_bytes - size);
  const shift past = {lo + size, lo + size, (size_t)-1, 0, size};
  follow_moves(0, &past);
}

// Takes the records [first, end), whose names lie together, out of the
// table; nothing may point into them any more.
void cut_records(uword first, uword end)
{
  if (first == end)
    return;
  size_t size = 0;
  for (uword i = first; i < end; ++i)
    size += name_length(i);
  const size_t lo = names_start(first, end);
  const uword n = (uword)(end - first);
  memmove(&dir_table[first], &dir_table[end], (size_t)(dir_count - end) * sizeof(dir_record));
  dir_count = (uword)(dir_count - n);
  const shift past = {end, end, (size_t)-1, 0, n};
  follow_moves(&past, 0);
  cut_names(lo, size);
}

bytes64 bytes_of(uword first, uword end)
{
  bytes64 sum = 0;
  for (uword i = first; i < end; ++i)
    sum = add_bytes(sum, dir_table[i].byte_count);
  return sum;
}

void take_from_total(bytes64 bytes)
{
  grand_total = bytes < grand_total ? grand_total - bytes : 0;
}

// Both tables give back what they no longer use. Shrinking never fails
// where the heap keeps blocks end to end; where it moves them, the old
// block serves as well.
void shrink_tables()
{
  void *table = realloc(dir_table, (size_t)dir_count * sizeof(dir_record));
  if (table) {
    dir_table = (dir_record *)table;
    dir_capacity = dir_count;
  }
  if (name_bytes == 0)
    return;
  void *names = realloc(name_pool, name_bytes);
  if (names) {
    name_pool = (char *)names;
    name_capacity = name_bytes;
  }
}

// Everything below d out of the table; d keeps its own files.
void cut_below(uword d)
{
  uword first = 0;
  uword end = 0;
  subtree_range(d, &first, &end);
  take_from_total(bytes_of(first, end));
  dir_table[d].first_child = 0;
  dir_table[d].child_count = 0;
  cut_records(first, end);
}

}  // namespace

// The block of a directory without subdirectories would come after the
// runs of its parent's block and of its earlier siblings' subtrees. A run
// ends where the first record whose parent lies outside it begins: parents
// come before their children.
void subtree_range(uword d, uword *first, uword *end)
{
  const dir_record *r = &dir_table[d];
  uword start = r->first_child;
  if (r->child_count == 0) {
    const uword p = r->parent;
    if (p == 0) {
      start = 2;
    } else {
      start = (uword)(dir_table[p].first_child + dir_table[p].child_count);
      for (uword s = dir_table[p].first_child; s < d; ++s) {
        if (dir_table[s].child_count) {
          uword f = 0;
          subtree_range(s, &f, &start);
        }
      }
    }
    *first = *end = start;
    return;
  }
  uword e = start;
  while (e < dir_count) {
    const uword p = dir_table[e].parent;
    if (p != d && (p < start || p >= e))
      break;
    ++e;
  }
  *first = start;
  *end = e;
}

void remove_subtree(uword d)
{
  cut_below(d);
  take_from_total(dir_table[d].byte_count);
  dir_record *p = &dir_table[dir_table[d].parent];
  if (--p->child_count == 0)
    p->first_child = 0;
  const size_t lo = dir_table[d].name;
  const size_t size = name_length(d);
  memmove(&dir_table[d], &dir_table[d + 1], (size_t)(dir_count - d - 1) * sizeof(dir_record));
  dir_count = (uword)(dir_count - 1);
  const shift past = {(size_t)d + 1, (size_t)d + 1, (size_t)-1, 0, 1};
  follow_moves(&past, 0);
  cut_names(lo, size);
  shrink_tables();
}

uword reread_subtree(uword d)
{
  uword first = 0;
  uword end = 0;
  subtree_range(d, &first, &end);
  const dir_record kept = dir_table[d];
  const uword count_before = dir_count;
  const uword names_before = name_bytes;
  const bytes64 total_before = grand_total;
  const uword incomplete_before = scan_incomplete;
  const uword unreadable_before = unreadable_dirs;
  dir_table[d].first_child = 0;
  dir_table[d].child_count = 0;
  dir_table[d].file_count = 0;
  dir_table[d].byte_count = 0;
  scan_incomplete = 0;
  scan_dir(d);
  if (scan_stopped || (scan_incomplete && first != end)) {
    // The new reading goes; the old one is as it was.
    const uword stopped = scan_stopped;
    dir_count = count_before;
    name_bytes = names_before;
    grand_total = total_before;
    dir_table[d] = kept;
    scan_stopped = 0;
    scan_incomplete = incomplete_before;
    unreadable_dirs = unreadable_before;
    if (stopped)
      return 0;
    // No room for both: the old reading makes way for the new one.
    cut_below(d);
    dir_table[d].file_count = 0;
    take_from_total(dir_table[d].byte_count);
    dir_table[d].byte_count = 0;
    scan_dir(d);
    scan_stopped = 0;
    shrink_tables();
    return 1;
  }
  scan_incomplete = (uword)(scan_incomplete | incomplete_before);
  take_from_total(add_bytes(bytes_of(first, end), kept.byte_count));
  cut_records(first, end);
  // The new run, now at the table's end, takes the old run's place.
  const uword gone = (uword)(end - first);
  const uword new_first = (uword)(count_before - gone);
  if (new_first < dir_count) {
    size_t names_at = names_start(new_first, dir_count);
    size_t names_to = first < new_first ? names_start(first, new_first) : names_at;
    rotate_records(first, new_first, dir_count);
    rotate_names(names_to, names_at, name_bytes);
  }
  shrink_tables();
  return 1;
}
