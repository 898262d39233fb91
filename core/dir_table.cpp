// The directory table and the depth-first scan that fills it.
#include "core/dir_table.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "platform/services.h"
#include "ui/frame.h"

dir_record *dir_table = 0;
uword dir_count = 1;
uword dir_capacity = 1;
bytes64 grand_total = 0;
uword scan_incomplete = 0;
char search_path[search_path_size];

// One search is under way at a time, so one result record serves the scan.
static find_entry found;

static const uword growth_step = 10;
static const char any_entry[] = "*.*";

// Makes room for at least one more record (add_dir has made sure that the
// slot limit leaves room); 0 when the table can't grow, and then the old
// table stays as it was.
static uword grow_table()
{
  uword room = max_dir_slots - dir_capacity;
  uword capacity = dir_capacity + (room < growth_step ? room : growth_step);
  if (capacity > SIZE_MAX / sizeof(dir_record))
    return 0;
  void *moved = realloc(dir_table, (size_t)capacity * sizeof(dir_record));
  if (!moved)
    return 0;
  dir_table = (dir_record *)moved;
  dir_capacity = capacity;
  return 1;
}

uword add_dir(const char *name)
{
  if (dir_count == max_dir_slots)
    return 0;
  if (dir_count == dir_capacity && !grow_table())
    return 0;
  dir_record *r = &dir_table[dir_count];
  memset(r, 0, sizeof *r);
  size_t len = 0;
  while (len < name_size - 1 && name[len])
    ++len;
  memcpy(r->name, name, len);
  return dir_count++;
}

// The pattern is every name from the root down, each followed by a
// backslash, then "*.*". Its length is known before anything is written, so
// the names are placed from the end without moving the buffer.
uword make_search_path(uword index)
{
  size_t total = sizeof any_entry;
  for (uword r = index; r; r = dir_table[r].parent) {
    total += strlen(dir_table[r].name) + 1;
    if (total > search_path_size) {
      search_path[0] = 0;
      return 0;
    }
  }
  size_t pos = total - sizeof any_entry;
  memcpy(search_path + pos, any_entry, sizeof any_entry);
  for (uword r = index; r; r = dir_table[r].parent) {
    size_t len = strlen(dir_table[r].name);
    pos -= len + 1;
    memcpy(search_path + pos, dir_table[r].name, len);
    search_path[pos + len] = '\\';
  }
  return 1;
}

// strcmp compares as unsigned bytes: upper case before lower case, bytes
// from 0x80 on after every letter.
int compare_dir_names(const void *a, const void *b)
{
  return strcmp(((const dir_record *)a)->name, ((const dir_record *)b)->name);
}

static uword is_dot_entry(const char *name)
{
  return strcmp(name, ".") == 0 || strcmp(name, "..") == 0;
}

// Records subdirectory name of d. Once the table is full, no further
// directory is recorded, so every child block stays whole and consecutive.
static void add_child(uword d, const char *name)
{
  if (scan_incomplete)
    return;
  show_scan_count(dir_count);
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

// Reads the entries of directory d; a directory that can't be read, or whose
// pattern doesn't fit search_path, keeps zero counts.
static void read_dir(uword d)
{
  if (!make_search_path(d))
    return;
  uword result = find_first_entry(search_path, &found);
  while (result == 0) {
    if (found.is_dir) {
      if (!is_dot_entry(found.name))
        add_child(d, found.name);
    } else {
      dir_record *r = &dir_table[d];
      ++r->file_count;
      r->byte_count += found.size;
      grand_total += found.size;
    }
    result = find_next_entry(&found);
  }
  find_close();
}

// The whole directory is read before any subdirectory, so only one search is
// under way at a time. Its children have no children yet when they are
// sorted, so moving them leaves every other record right.
void scan_dir(uword index)
{
  read_dir(index);
  uword n = dir_table[index].child_count;
  if (n == 0)
    return;
  uword first = dir_table[index].first_child;
  qsort(&dir_table[first], n, sizeof(dir_record), compare_dir_names);
  for (uword k = 0; k < n; ++k)
    scan_dir(first + k);
}
