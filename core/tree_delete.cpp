// The deletion walks the table, not the drive: a directory's record always
// comes before those of its subdirectories, so the records below d taken
// from the last to the first, then d, give every directory after all those
// below it, with no recursion and no memory beyond one path. What appeared
// on the drive since the scan is not looked for: a file is deleted with the
// rest of its directory, a new subdirectory keeps its parent from going, and
// the reading afterwards shows it.
#include "core/tree_delete.h"

#include <stdlib.h>
#include <string.h>

#include "core/dir_table.h"
#include "platform/dot_entry.h"
#include "core/tree_change.h"
#include "platform/services.h"

namespace {

// The paths of entries, beside the pattern of their directory. A pattern
// that fits its first buffer gives a path that fits this one, so that the
// DOS program, whose system calls take only its data segment, never needs
// the heap for it.
char short_path[search_path_size + name_size];

// The path of the entry name of the directory whose pattern is in
// search_path ("" names the directory itself), into *path, which is
// short_path or memory the caller frees; 0 without memory.
uword form_path(const char *name, char **path)
{
  const size_t dir_length = strlen(search_path) - 3;  // without "*.*"
  const size_t name_length = strlen(name);
  const size_t size = dir_length + name_length + 1;
  *path = size <= sizeof short_path ? short_path : (char *)malloc(size);
  if (!*path)
    return 0;
  memcpy(*path, search_path, dir_length);
  memcpy(*path + dir_length, name, name_length);
  // The directory itself has no backslash after its name.
  (*path)[name_length ? dir_length + name_length : dir_length - 1] = 0;
  return 1;
}

void let_go_of(char *path)
{
  if (path != short_path)
    free(path);
}

// The system's answer for one entry; an entry already gone is not one that
// stayed.
void note_refusal(uword code, uint32_t *stayed, delete_result *result)
{
  if (code == 0 || code == 2)
    return;
  ++*stayed;
  if (result->first_error == 0)
    result->first_error = code;
}

// Deletes the files of the directory whose pattern is in search_path.
void delete_files_here(delete_result *result)
{
  find_entry found;
  uword rc = find_first_entry(search_path, &found);
  while (rc == 0) {
    if (!found.is_dir) {
      char *path = nullptr;
      if (form_path(found.name, &path)) {
        note_refusal(delete_file(path), &result->files_stayed, result);
        let_go_of(path);
      } else {
        note_refusal(8, &result->files_stayed, result);
      }
    }
    rc = find_next_entry(&found);
  }
  find_close();
}

// Empties directory i of its files and removes it.
void delete_one_dir(uword i, delete_result *result)
{
  if (!make_search_path(i)) {
    note_refusal(8, &result->dirs_stayed, result);
    return;
  }
  delete_files_here(result);
  char *path = nullptr;
  if (form_path("", &path)) {
    note_refusal(delete_dir(path), &result->dirs_stayed, result);
    let_go_of(path);
  } else {
    note_refusal(8, &result->dirs_stayed, result);
  }
}

}  // namespace

void count_files_again(uword dir)
{
  dir_record *r = &dir_table[dir];
  grand_total = r->byte_count < grand_total ? grand_total - r->byte_count : 0;
  r->file_count = 0;
  r->byte_count = 0;
  if (!make_search_path(dir))
    return;
  find_entry found;
  uword rc = find_first_entry(search_path, &found);
  while (rc == 0) {
    if (!found.is_dir) {
      r = &dir_table[dir];
      ++r->file_count;
      r->byte_count = add_bytes(r->byte_count, found.size);
      grand_total = add_bytes(grand_total, found.size);
    }
    rc = find_next_entry(&found);
  }
  find_close();
}

void delete_tree(uword d, delete_result *result)
{
  memset(result, 0, sizeof *result);
  uword first = 0;
  uword end = 0;
  subtree_range(d, &first, &end);
  for (uword i = end; i > first; --i)
    delete_one_dir((uword)(i - 1), result);
  delete_one_dir(d, result);
  if (result->files_stayed == 0 && result->dirs_stayed == 0)
    remove_subtree(d);
  else
    reread_subtree(d);
}

void delete_listed_file(uword dir, const char *name, delete_result *result)
{
  memset(result, 0, sizeof *result);
  char *path = nullptr;
  if (is_dot_entry(name))
    return;
  if (!make_search_path(dir) || !form_path(name, &path)) {
    note_refusal(8, &result->files_stayed, result);
    return;
  }
  note_refusal(delete_file(path), &result->files_stayed, result);
  let_go_of(path);
  count_files_again(dir);
}

const char *refusal_reason(uword code)
{
  switch (code) {
  case 3:
    return "its path is no longer there";
  case 5:
    return "access denied";
  case 8:
    return "not enough memory";
  case 16:
    return "it is a current directory";
  case 17:
    return "another file system is mounted there";
  case 19:
    return "the disk is write-protected";
  case 21:
    return "the drive is not ready";
  case 32:
  case 33:
    return "it is in use";
  case 145:
    return "the directory is not empty";
  default:
    return "the system refused";
  }
}
