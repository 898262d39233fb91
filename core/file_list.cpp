// The files of one directory. While the directory is read, the kept files
// form a heap with the smallest on top, so that a larger file takes its
// place at the cost of a few moves; once it is read they are sorted largest
// first.
#include "core/file_list.h"

#include <stdlib.h>
#include <string.h>

#include "core/dir_table.h"
#include "core/name_filter.h"
#include "platform/services.h"

file_item *file_items = 0;
uword file_kept = 0;
uint32_t file_total = 0;
bytes64 file_bytes = 0;

static uword file_room = 0;
static find_entry found;

// Larger first; equal sizes by name, as the list shows them.
static int compare_files(const void *a, const void *b)
{
  const file_item *x = (const file_item *)a;
  const file_item *y = (const file_item *)b;
  if (x->size != y->size)
    return x->size > y->size ? -1 : 1;
  return strcmp(x->name, y->name);
}

static void swap_items(uword i, uword j)
{
  file_item kept = file_items[i];
  file_items[i] = file_items[j];
  file_items[j] = kept;
}

// Whether item i lists after item j, so that it goes nearer the heap's top.
static uword lists_after(uword i, uword j)
{
  return compare_files(&file_items[i], &file_items[j]) > 0;
}

static void sift_up(uword i)
{
  while (i > 0) {
    const uword parent = (uword)((i - 1) / 2);
    if (!lists_after(i, parent))
      return;
    swap_items(i, parent);
    i = parent;
  }
}

static void sift_down(uword i)
{
  for (;;) {
    uword top = i;
    const uword left = (uword)(2 * i + 1);
    if (left < file_kept && lists_after(left, top))
      top = left;
    if (left + 1 < file_kept && lists_after((uword)(left + 1), top))
      top = (uword)(left + 1);
    if (top == i)
      return;
    swap_items(i, top);
    i = top;
  }
}

// The file's bytes in the figure shown.
static bytes64 entry_bytes(const find_entry *entry)
{
  return shown_figure == figure_disk_use ? entry->alloc : entry->size;
}

static void set_item(file_item *item, const find_entry *entry)
{
  item->size = entry_bytes(entry);
  // Both names have name_size bytes, the entry's zero-terminated.
  memcpy(item->name, entry->name, name_size);
  item->name[name_size - 1] = 0;
}

// The file goes in while there is room, else in the place of the file that
// lists last when it lists before it.
static void keep_file(const find_entry *entry)
{
  if (file_kept < file_room) {
    set_item(&file_items[file_kept], entry);
    sift_up(file_kept++);
    return;
  }
  if (file_room == 0)
    return;
  file_item candidate;
  set_item(&candidate, entry);
  if (compare_files(&candidate, &file_items[0]) >= 0)
    return;
  file_items[0] = candidate;
  sift_down(0);
}

// As much room as memory allows, halving the request until it is granted.
static void take_room()
{
  for (uword room = file_budget; room > 0; room = (uword)(room / 2)) {
    file_items = (file_item *)calloc(room, sizeof(file_item));
    if (file_items) {
      file_room = room;
      return;
    }
  }
  file_room = 0;
}

void drop_file_list()
{
  free(file_items);
  file_items = 0;
  file_room = 0;
  file_kept = 0;
  file_total = 0;
  file_bytes = 0;
}

uword read_file_list(uword dir)
{
  drop_file_list();
  if (!make_search_path(dir))
    return files_unreadable;
  take_room();
  uword result = find_first_entry(search_path, &found);
  while (result == 0) {
    if (!found.is_dir && file_counted(found.name)) {
      ++file_total;
      file_bytes = add_bytes(file_bytes, entry_bytes(&found));
      keep_file(&found);
    }
    result = find_next_entry(&found);
  }
  find_close();
  if (file_kept > 1)
    qsort(file_items, file_kept, sizeof(file_item), compare_files);
  return result == no_more_entries ? files_read : files_unreadable;
}
