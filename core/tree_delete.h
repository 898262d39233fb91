// Deleting on the drive what the table shows: a directory with everything
// below it, or one file of a directory, and the table made to show what is
// there afterwards. The sums (sum_subtrees) and the lines (refit_lines,
// rebuild_lines) are the caller's to make again, as after any change of the
// table (core/tree_change.h).
#ifndef KELVORIT_TREE_DELETE_H
#define KELVORIT_TREE_DELETE_H

#include "platform/target.h"

struct delete_result {
  uint32_t files_stayed;  // files the system refused to delete
  uint32_t dirs_stayed;   // directories that stayed, refused or not empty
  uword first_error;      // the system's code for the first refusal; 0: none
};

// Deletes directory d (not the root) and everything below it: each
// directory the table has below it, the deepest first, is emptied of the
// files it holds now and then removed. An entry the system refuses stays,
// and the deletion goes on with the rest. Afterwards d's records leave the
// table where nothing stayed; otherwise d is read again (the progress call
// may stop that, and then its old reading stays).
void delete_tree(uword d, delete_result *result);

// Deletes the file name of directory dir, then counts the directory's
// files again as they are now.
void delete_listed_file(uword dir, const char *name, delete_result *result);

// Counts the files of directory dir again as they are now.
void count_files_again(uword dir);

// The reason a system's error code gives, in a few words.
const char *refusal_reason(uword code);

#endif
