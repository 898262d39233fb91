// The files of one directory, largest first: read on demand through the
// directory search, keeping only the largest that fit the list's room.
#ifndef KELVORIT_FILE_LIST_H
#define KELVORIT_FILE_LIST_H

#include "platform/target.h"

struct file_item {
  bytes64 size;
  char name[name_size];
};

enum : uword {
  files_read = 0,        // the directory was read to its end
  files_unreadable = 1,  // its search failed, or its pattern could not be formed
};

extern file_item *file_items;  // the files kept, largest first
extern uword file_kept;        // how many
extern uint32_t file_total;    // files the directory holds
extern bytes64 file_bytes;     // the bytes of all of them

// Reads the files of directory dir, keeping at most file_budget of the
// largest, or fewer when memory is short (at least one when any memory is
// left); ties in size are kept and listed by name. Returns files_read or
// files_unreadable; a search that fails part of the way keeps what it read
// and counts as unreadable.
uword read_file_list(uword dir);
// Gives the kept files' memory back.
void drop_file_list();

#endif
