// The directory table and the depth-first scan that fills it.
#include "core/dir_table.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "platform/dot_entry.h"
#include "core/name_filter.h"
#include "platform/services.h"

dir_record *dir_table = 0;
uword dir_count = 1;
uword dir_capacity = 1;
char *name_pool = 0;
uword name_bytes = 0;
uword name_capacity = 0;
bytes64 grand_total = 0;
uword shown_figure = figure_length;
uword scan_incomplete = 0;
uword scan_stopped = 0;
uword unreadable_dirs = 0;

// The pattern starts in a buffer of its own; only where patterns may grow
// does it move to the heap, so that in the DOS build the buffer handed to the
// system always lies in the program's data.
static char search_path_start[search_path_size];
char *search_path = search_path_start;
static size_t search_path_capacity = search_path_size;
// Bytes of search_path before the "*.*" of the directory being read.
static size_t path_length;

// One search is under way at a time, so one result record serves the scan.
static find_entry found;

static const uword growth_step = 10;
static const char any_entry[] = "*.*";

// The capacity after one growth step from capacity: step more, or half as
// much again where the tables grow geometrically, but never past limit.
static size_t next_capacity(size_t capacity, size_t step, size_t limit)
{
  if (geometric_growth && capacity / 2 > step)
    step = capacity / 2;
  return limit - capacity < step ? limit : capacity + step;
}

// Makes room for at least one more record (add_dir has made sure that the
// slot limit leaves room); 0 when the table can't grow, and then the old
// table stays as it was.
static uword grow_table()
{
  size_t capacity = next_capacity(dir_capacity, growth_step, max_dir_slots);
  if (capacity > SIZE_MAX / sizeof(dir_record))
    return 0;
  void *moved = realloc(dir_table, capacity * sizeof(dir_record));
  if (!moved)
    return 0;
  dir_table = (dir_record *)moved;
  dir_capacity = (uword)capacity;
  return 1;
}

// Makes room for size more bytes of names; 0 when the pool can't grow, and
// then it stays as it was. Offsets into the pool are words, which bounds it.
static uword reserve_names(size_t size)
{
  const size_t limit = (uword)-1;
  if (size > limit - name_bytes)
    return 0;
  if (name_bytes + size <= name_capacity)
    return 1;
  size_t capacity = next_capacity(name_capacity, growth_step * name_size, limit);
  if (capacity < name_bytes + size)
    capacity = name_bytes + size;
  void *moved = realloc(name_pool, capacity);
  if (!moved)
    return 0;
  name_pool = (char *)moved;
  name_capacity = (uword)capacity;
  return 1;
}

uword add_dir(const char *name)
{
  if (dir_count == max_dir_slots)
    return 0;
  if (dir_count == dir_capacity && !grow_table())
    return 0;
  size_t len = 0;
  while (len < name_size - 1 && name[len])
    ++len;
  if (!reserve_names(len + 1))
    return 0;
  dir_record *r = &dir_table[dir_count];
  memset(r, 0, sizeof *r);
  r->name = name_bytes;
  memcpy(name_pool + name_bytes, name, len);
  name_pool[name_bytes + len] = 0;
  name_bytes = (uword)(name_bytes + len + 1);
  return dir_count++;
}

// Makes room for a pattern of length characters and its terminator; 0 when
// it can't have it, and then the pattern stays as it was.
static uword reserve_path(size_t length)
{
  if (length < search_path_capacity)
    return 1;
  if (!geometric_growth || length == SIZE_MAX)
    return 0;
  size_t capacity = next_capacity(search_path_capacity, search_path_size, SIZE_MAX);
  if (capacity <= length)
    capacity = length + 1;
  const uword on_heap = search_path != search_path_start;
  char *moved = (char *)realloc(on_heap ? search_path : 0, capacity);
  if (!moved)
    return 0;
  if (!on_heap)
    memcpy(moved, search_path_start, search_path_size);
  search_path = moved;
  search_path_capacity = capacity;
  return 1;
}

// The pattern is every name from the root down, each followed by a
// backslash, then "*.*". Its length is known before anything is written, so
// the names are placed from the end without moving the buffer.
uword make_search_path(uword index)
{
  size_t total = sizeof any_entry - 1;
  for (uword r = index; r; r = dir_table[r].parent)
    total += strlen(dir_name(r)) + 1;
  if (!reserve_path(total)) {
    search_path[0] = 0;
    return 0;
  }
  size_t pos = total - (sizeof any_entry - 1);
  path_length = pos;
  memcpy(search_path + pos, any_entry, sizeof any_entry);
  for (uword r = index; r; r = dir_table[r].parent) {
    size_t len = strlen(dir_name(r));
    pos -= len + 1;
    memcpy(search_path + pos, dir_name(r), len);
    search_path[pos + len] = '\\';
  }
  return 1;
}

// Turns the pattern of a directory into that of its subdirectory i; 0 when
// the longer pattern doesn't fit, and then it stays as it was.
static uword enter_dir(uword i)
{
  const char *name = dir_name(i);
  size_t len = strlen(name);
  if (!reserve_path(path_length + len + sizeof any_entry))
    return 0;
  char *end = search_path + path_length;
  memcpy(end, name, len);
  end[len] = '\\';
  memcpy(end + len + 1, any_entry, sizeof any_entry);
  path_length += len + 1;
  return 1;
}

// Takes directory i's name off the end of the pattern, which leaves the
// pattern of its parent's path; the pattern is whole again after the next
// enter_dir.
static void leave_dir(uword i)
{
  path_length -= strlen(dir_name(i)) + 1;
}

// strcmp compares as unsigned bytes: upper case before lower case, bytes
// from 0x80 on after every letter.
int compare_dir_names(const void *a, const void *b)
{
  return strcmp(name_pool + ((const dir_record *)a)->name,
                name_pool + ((const dir_record *)b)->name);
}

// Records subdirectory name of d. Once the table is full, or the progress
// call has asked the scan to stop, no further directory is recorded, so every
// child block stays whole and consecutive.
static void add_child(uword d, const char *name)
{
  if (scan_incomplete || scan_stopped)
    return;
  if (show_scan_count(dir_count)) {
    scan_stopped = 1;
    return;
  }
  uword i = add_dir(name);
  if (!i) {
    scan_incomplete = 1;
    return;
  }
  dir_record *r = &dir_table[d];
  if (r->child_count == 0)
    r->first_child = i;
  ++r->child_count;
  dir_table[i].parent = d;
}

// Reads the entries of directory d, whose pattern is in search_path; 0 when
// its search failed, and then it keeps what was read before the failure.
static uword read_dir(uword d)
{
  uword result = find_first_entry(search_path, &found);
  while (result == 0) {
    if (found.is_dir) {
      if (!is_dot_entry(found.name))
        add_child(d, found.name);
    } else if (file_counted(found.name)) {
      dir_record *r = &dir_table[d];
      ++r->file_count;
      r->byte_count = add_bytes(r->byte_count, found.size);
      r->disk_use = add_disk_use(r->disk_use, found.alloc);
      grand_total = add_bytes(grand_total, found.size);
    }
    result = find_next_entry(&found);
  }
  find_close();
  return result == no_more_entries;
}

// The children have no children yet when they are sorted, so moving them
// leaves every other record right. A directory often lists them in order
// already, which costs one comparison each.
static void sort_children(uword d)
{
  const uword n = dir_table[d].child_count;
  dir_record *first = &dir_table[dir_table[d].first_child];
  for (uword k = 1; k < n; ++k) {
    if (compare_dir_names(&first[k - 1], &first[k]) > 0) {
      qsort(first, n, sizeof(dir_record), compare_dir_names);
      return;
    }
  }
}

// The directory to read after d, whose pattern is in search_path, in
// depth-first order below top: d's first subdirectory, else the next
// subdirectory of d's nearest ancestor that has one; 0 when everything below
// top has been read. The pattern is made for the directory returned. One
// whose pattern can't be formed is passed over unread and counted.
static uword next_to_read(uword top, uword d)
{
  uword next = dir_table[d].child_count ? dir_table[d].first_child : 0;
  for (;;) {
    for (; next; next = next_sibling(next)) {
      if (enter_dir(next))
        return next;
      ++unreadable_dirs;
    }
    if (d == top)
      return 0;
    leave_dir(d);
    next = next_sibling(d);
    d = dir_table[d].parent;
  }
}

// The whole directory is read before any subdirectory, so only one search is
// under way at a time. The walk keeps no stack and extends the pattern by one
// name per directory, so neither a deep tree nor a long path costs more than
// its own names. The first directory's own failure is not counted: it is the
// drive itself, which shows as its root alone. Once the progress call has
// asked it to stop, the walk ends with the directory it was reading.
void scan_dir(uword index)
{
  if (!make_search_path(index))
    return;
  uword d = index;
  do {
    if (!read_dir(d) && d != index)
      ++unreadable_dirs;
    sort_children(d);
    d = scan_stopped ? 0 : next_to_read(index, d);
  } while (d);
}

// Records are added depth-first, a directory's subdirectories as one block,
// so the records from first on are the last part of the walk: what is left
// is a tree whose blocks may end early, as after a scan that had to stop.
void leave_out_dirs(uword first)
{
  size_t names_used = 0;
  for (uword i = 1; i < first; ++i) {
    dir_record *r = &dir_table[i];
    if (r->first_child >= first) {
      r->first_child = 0;
      r->child_count = 0;
    } else if (r->child_count > first - r->first_child) {
      r->child_count = (uword)(first - r->first_child);
    }
    const size_t name_end = r->name + strlen(dir_name(i)) + 1;
    if (name_end > names_used)
      names_used = name_end;
  }
  for (uword i = first; i < dir_count; ++i)
    grand_total -= dir_table[i].byte_count < grand_total ? dir_table[i].byte_count : grand_total;
  dir_count = first;
  name_bytes = (uword)names_used;
  scan_incomplete = 1;
  // Shrinking in place never fails where the heap keeps blocks end to end;
  // where it moves them, the old block serves as well.
  void *table = realloc(dir_table, (size_t)first * sizeof(dir_record));
  if (table) {
    dir_table = (dir_record *)table;
    dir_capacity = first;
  }
  void *names = realloc(name_pool, names_used);
  if (names) {
    name_pool = (char *)names;
    name_capacity = (uword)names_used;
  }
}

// The heap gives the first free block that fits, lowest first.
static void *move_down(void *block, size_t size)
{
  void *moved = malloc(size);
  if (!moved)
    return block;
  if ((uintptr_t)moved > (uintptr_t)block) {
    free(moved);
    return block;
  }
  memcpy(moved, block, size);
  free(block);
  return moved;
}

void pack_tables()
{
  if (dir_table)
    dir_table = (dir_record *)move_down(dir_table, (size_t)dir_capacity * sizeof(dir_record));
  if (name_pool)
    name_pool = (char *)move_down(name_pool, name_capacity);
}

// Children come after their parents, so one pass from the last record back
// finds every subtree summed before it is added to its parent's.
void sum_subtrees()
{
  for (uword i = 1; i < dir_count; ++i) {
    dir_record *r = &dir_table[i];
    r->tree_bytes = own_bytes(r);
    r->tree_files = r->file_count;
  }
  for (uword i = (uword)(dir_count - 1); i > 1; --i) {
    const dir_record *r = &dir_table[i];
    if (!r->parent)
      continue;
    dir_record *p = &dir_table[r->parent];
    p->tree_bytes = add_bytes(p->tree_bytes, r->tree_bytes);
    p->tree_files += r->tree_files;
  }
  if (dir_count > 1)
    grand_total = dir_table[1].tree_bytes;
}

uword dir_depth(uword index)
{
  uword depth = 0;
  for (uword p = dir_table[index].parent; p; p = dir_table[p].parent)
    ++depth;
  return depth;
}

void dir_table_reset()
{
  free(dir_table);
  dir_table = 0;
  dir_count = 1;
  dir_capacity = 1;
  free(name_pool);
  name_pool = 0;
  name_bytes = 0;
  name_capacity = 0;
  grand_total = 0;
  shown_figure = figure_length;
  file_filter[0] = 0;
  scan_incomplete = 0;
  scan_stopped = 0;
  unreadable_dirs = 0;
  // Only where patterns grow can the pattern have moved to the heap.
  if (geometric_growth && search_path != search_path_start) {
    free(search_path);
    search_path = search_path_start;
    search_path_capacity = search_path_size;
  }
  memset(search_path_start, 0, sizeof search_path_start);
  path_length = 0;
  memset(&found, 0, sizeof found);
}
