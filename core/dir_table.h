// The directory table, one record per directory, and the scan that fills it.
// Records are addressed by index; index 0 stands for no record and the root is
// record 1. A directory's subdirectories are consecutive records, sorted by
// name.
#ifndef KELVORIT_DIR_TABLE_H
#define KELVORIT_DIR_TABLE_H

#include "platform/target.h"

struct dir_record {
  uword parent;       // 0 for the root
  uword first_child;  // 0 while the directory has no subdirectory
  uword child_count;
  uword file_count;    // files directly in the directory
  bytes64 byte_count;  // their bytes
  uword collapsed;     // 1 when the subtree is folded into its line
  char name[name_size];
};

extern dir_record *dir_table;
extern uword dir_count;      // slots in use, slot 0 included
extern uword dir_capacity;   // slots the table has room for
extern bytes64 grand_total;  // bytes of all files counted
// Set when the table could not grow and the scan left directories out.
extern uword scan_incomplete;
extern char search_path[search_path_size];

// Appends a record with the given name; its index, or 0 when none could be
// appended (the records already there stay valid).
uword add_dir(const char *name);
// Writes the search pattern of directory index into search_path; returns 0
// when it doesn't fit.
uword make_search_path(uword index);
int compare_dir_names(const void *a, const void *b);
// Reads directory index and, recursively, everything below it.
void scan_dir(uword index);

#endif
