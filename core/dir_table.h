// The directory table, one record per directory, and the scan that fills it.
// Records are addressed by index; index 0 stands for no record and the root is
// record 1. A directory's subdirectories are consecutive records, sorted by
// name. The names live in a pool of their own, each taking only its length.
#ifndef KELVORIT_DIR_TABLE_H
#define KELVORIT_DIR_TABLE_H

#include "platform/target.h"

struct dir_record {
  uword parent;       // 0 for the root
  uword first_child;  // 0 while the directory has no subdirectory
  uword child_count;
  uword file_count;      // files directly in the directory
  bytes64 byte_count;    // their bytes
  alloc_units disk_use;  // the bytes they take on the disk, in alloc_unit_bytes
  // The directory's files and bytes with those of every directory below it,
  // as sum_subtrees leaves them, in the figure shown.
  bytes64 tree_bytes;
  uint32_t tree_files;
  uword name;       // offset of the name in name_pool
  uword collapsed;  // 1 when the subtree is folded into its line
};

extern dir_record *dir_table;
extern uword dir_count;      // slots in use, slot 0 included
extern uword dir_capacity;   // slots the table has room for
extern char *name_pool;      // the records' names, each zero-terminated
extern uword name_bytes;     // bytes of the pool in use
extern uword name_capacity;  // bytes the pool has room for
// Bytes of all files counted: their lengths while the scan reads, the
// figure shown once sum_subtrees has summed it.
extern bytes64 grand_total;
// The figure the sums, the lines and the files box show: the files' lengths
// (the default), or the bytes they take on the disk. The scan gathers both.
enum : uword { figure_length = 0, figure_disk_use = 1 };
extern uword shown_figure;
// Set when the table could not grow and the scan left directories out.
extern uword scan_incomplete;
// Set when the user stopped the scan; the table then holds what was read.
extern uword scan_stopped;
// Directories below the first one scanned whose search failed, or whose
// pattern could not be formed: they show no files and no subdirectories.
extern uword unreadable_dirs;
// The search pattern of the directory being read.
extern char *search_path;

inline const char *dir_name(uword index)
{
  return name_pool + dir_table[index].name;
}

// The bytes of the directory's own files in the figure shown.
inline bytes64 own_bytes(const dir_record *r)
{
  return shown_figure == figure_disk_use ? (bytes64)r->disk_use * alloc_unit_bytes : r->byte_count;
}

// Adds a file's disk use of bytes to units, rounded up to whole units, at
// most the largest count rather than wrapping.
inline alloc_units add_disk_use(alloc_units units, bytes64 bytes)
{
  const alloc_units most = (alloc_units) ~(alloc_units)0;
  const bytes64 more = bytes / alloc_unit_bytes + (bytes % alloc_unit_bytes != 0);
  return more > (bytes64)(most - units) ? most : (alloc_units)(units + more);
}

// Byte counts add up to at most the largest count rather than wrapping.
inline bytes64 add_bytes(bytes64 a, bytes64 b)
{
  bytes64 sum = a + b;
  return sum < a ? ~(bytes64)0 : sum;
}

// The subdirectory after i in its parent's block, or 0 when i is the last.
inline uword next_sibling(uword i)
{
  const dir_record *p = &dir_table[dir_table[i].parent];
  return i + 1 < p->first_child + p->child_count ? (uword)(i + 1) : 0;
}

// Appends a record with the given name; its index, or 0 when none could be
// appended (the records already there stay valid).
uword add_dir(const char *name);
// Writes the search pattern of directory index into search_path; returns 0
// when it doesn't fit.
uword make_search_path(uword index);
int compare_dir_names(const void *a, const void *b);
// Reads directory index and, depth-first, everything below it.
void scan_dir(uword index);
// Called by the scan before each new directory, with the number found so
// far; the screen frame shows it as the progress number (ui/frame.cpp).
// Returns 1 when the user asked for the scan to stop (Esc), else 0.
uword show_scan_count(uword count);
// Leaves out the records from first on (first > 1: the root stays), with
// their names and bytes, as if the scan had never added them, and gives
// their memory back. Sets scan_incomplete.
void leave_out_dirs(uword first);
// Moves the table and its names each to the lowest free place it fits in,
// where that is below where it is, so that the free memory behind them
// lies together.
void pack_tables();
// Fills every record's tree_bytes and tree_files, in the figure shown, and
// makes grand_total the root's tree_bytes.
void sum_subtrees();
// The directory's distance from the root, which has depth 0.
uword dir_depth(uword index);
// Frees the table and its names and puts every variable of the table and the
// scan back to its value at program start. The program scans once and never
// calls it; tests call it so that each starts afresh.
void dir_table_reset();

#endif
