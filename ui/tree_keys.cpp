// Deleting and reading again from the list. The question names what goes
// by the table's figures, the scan's; what the drive holds now is what the
// deletion meets, and the table is made to show that afterwards.
#include "ui/tree_keys.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/dir_table.h"
#include "core/file_list.h"
#include "core/report.h"
#include "core/size_order.h"
#include "core/size_text.h"
#include "core/tree_change.h"
#include "core/tree_delete.h"
#include "platform/program_hooks.h"
#include "platform/services.h"
#include "ui/frame.h"
#include "ui/message_box.h"

namespace {

void (*status_refresh)() = nullptr;
uword read_only = 0;

const char read_only_text[] = "Started read-only: nothing is deleted.";

// Kept out of the stack, which is small in DOS; the question is asked in
// it, and the message that follows a change waits in it.
message_box box;
uword message_waiting = 0;

const char any_key_note[] = " Any key closes this box ";
const char question_note[] = " y: delete   any other key: keep ";
const char trash_note[] = " y: delete   t: to the trash   other keys: keep ";

// n with a comma between each three digits, into text (16 bytes).
void group_digits(unsigned long n, char *text)
{
  char digits[12];
  const int length = snprintf(digits, sizeof digits, "%lu", n);
  int out = 0;
  for (int k = 0; k < length; ++k) {
    if (k > 0 && (length - k) % 3 == 0)
      text[out++] = ',';
    text[out++] = digits[k];
  }
  text[out] = 0;
}

// The path of directory dir, and of its entry name where there is one, as
// the search names it, into path (size bytes, cut where it must be).
void form_entry_path(uword dir, const char *name, char *path, size_t size)
{
  path[0] = 0;
  if (!make_search_path(dir))
    return;
  size_t length = strlen(search_path) - 3;  // without "*.*"
  if (!name[0])
    --length;  // nor the backslash before it
  if (length > size - 1)
    length = size - 1;
  memcpy(path, search_path, length);
  path[length] = 0;
  snprintf(path + length, size - length, "%s", name);
}

void say(const char *title, const char *first, const char *second)
{
  begin_message(&box, title, any_key_note);
  add_message_row(&box, first);
  if (second)
    add_message_row(&box, second);
  message_waiting = 1;
}

// Where the tree can't be changed so, the box that says why; 1 then.
uword refused(uword change, const char *title)
{
  const char *why = change == change_delete ? deletes_off() : change_refusal(change);
  if (why)
    say(title, why, nullptr);
  return why != nullptr;
}

// The whole path of directory dir's entry name ("" for dir itself), as
// delete_file takes it, in memory the caller frees; 0 without memory.
char *whole_path(uword dir, const char *name)
{
  if (!make_search_path(dir))
    return nullptr;
  const size_t length = strlen(search_path) - (name[0] ? 3 : 4);
  char *path = (char *)malloc(length + strlen(name) + 1);
  if (path) {
    memcpy(path, search_path, length);
    strcpy(path + length, name);
  }
  return path;
}

// Where the system tells what a delete of path frees, the row that says
// it, into row; "" where it can't tell.
void form_freed(const char *path, char *row, size_t size)
{
  row[0] = 0;
  bytes64 freed = 0;
  bytes64 total = 0;
  uint32_t linked = 0;
  if (!freed_bytes(path, &freed, &total, &linked))
    return;
  if (linked == 0) {
    snprintf(row, size, "It frees %s.", format_size(freed));
    return;
  }
  char of[16];
  snprintf(of, sizeof of, "%s", format_size(total));
  snprintf(row, size, "It frees %s of %s: %lu %s links elsewhere.", format_size(freed), of,
           (unsigned long)linked, linked == 1 ? "file has" : "files have");
}

enum : uword { answer_keep = 0, answer_delete = 1, answer_trash = 2 };

// The question on directory dir's entry name ("" for dir itself), with the
// figures of what goes; the answer.
uword ask_delete(uword dir, const char *name, const char *figures)
{
  char freed[message_part_size];
  freed[0] = 0;
  uword trash = 0;
  char *path = whole_path(dir, name);
  if (path) {
    form_freed(path, freed, sizeof freed);
    trash = trash_usable(path);
    free(path);
  }
  char shown[message_path_size];
  form_entry_path(dir, name, shown, sizeof shown);
  begin_message(&box, " Delete ", trash ? trash_note : question_note);
  put_message_path(add_message_row(&box, "Delete "), shown, ":");
  add_message_row(&box, figures);
  add_message_row(&box, freed);
  add_message_row(&box, trash ? "y deletes, t moves it to the trash; other keys keep it."
                              : "Only y deletes; any other key keeps everything.");
  const uword key = ask_message(&box);
  if (key == key_yes || key == 'Y')
    return answer_delete;
  return trash && (key == key_trash || key == 'T') ? answer_trash : answer_keep;
}

// Moves directory dir's entry name to the trash; 1 when it went, else the
// box says why not.
uword trashed(uword dir, const char *name)
{
  char *path = whole_path(dir, name);
  const uword rc = path ? move_to_trash(path) : 8;
  free(path);
  if (rc != 0) {
    char reason[message_part_size];
    snprintf(reason, sizeof reason, "It stays: %s.", refusal_reason(rc));
    say(" Not moved to the trash ", reason, nullptr);
  }
  return rc == 0;
}

// A directory read again shows its subdirectories, each folded, as the
// first list shows the drive's.
void fold_below(uword d)
{
  uword first = 0;
  uword end = 0;
  subtree_range(d, &first, &end);
  for (uword i = first; i < end; ++i)
    dir_table[i].collapsed = dir_table[i].child_count != 0;
}

// The sums, the order and the lines after the table changed. Where the
// lines can't have a line for each directory, the list shows the drive's
// subdirectories folded, which the old line table holds.
void tree_changed()
{
  first_build = 1;  // bars to the scale of the drive as it is now
  sum_subtrees();
  refresh_size_order();
  if (!refit_lines())
    fold_below(1);
  rebuild_lines(1);
  if (status_refresh)
    status_refresh();
}

void tell_what_stayed(const delete_result *r)
{
  char first[message_part_size];
  char second[message_part_size];
  const unsigned long stayed = (unsigned long)r->files_stayed + r->dirs_stayed;
  snprintf(first, sizeof first, "%lu %s stayed: %lu %s, %lu %s.", stayed,
           stayed == 1 ? "entry" : "entries", (unsigned long)r->files_stayed,
           r->files_stayed == 1 ? "file" : "files", (unsigned long)r->dirs_stayed,
           r->dirs_stayed == 1 ? "directory" : "directories");
  snprintf(second, sizeof second, "The first: %s.", refusal_reason(r->first_error));
  begin_message(&box, " Not everything was deleted ", any_key_note);
  add_message_row(&box, first);
  add_message_row(&box, second);
  add_message_row(&box, "The list shows what is there now.");
  message_waiting = 1;
}

}  // namespace

uword change_message_waiting()
{
  return message_waiting;
}

void draw_change_message()
{
  draw_message(&box);
}

void close_change_message()
{
  message_waiting = 0;
}

void set_read_only(uword on)
{
  read_only = on;
}

const char *deletes_off()
{
  return read_only ? read_only_text : change_refusal(change_delete);
}

void set_status_refresh(void (*refresh)())
{
  status_refresh = refresh;
}

uword delete_dir_key(uword dir)
{
  if (refused(change_delete, " Delete "))
    return 0;
  if (dir_table[dir].parent == 0) {
    say(" Delete ", "The drive's root can't be deleted.", "Select a directory below it.");
    return 0;
  }
  uword first = 0;
  uword end = 0;
  subtree_range(dir, &first, &end);
  const dir_record *r = &dir_table[dir];
  char files[16];
  char dirs[16];
  char figures[message_part_size];
  const unsigned long dir_total = (unsigned long)(end - first) + 1;
  group_digits((unsigned long)r->tree_files, files);
  group_digits(dir_total, dirs);
  snprintf(figures, sizeof figures, "%s %s in %s %s, %s?", files,
           r->tree_files == 1 ? "file" : "files", dirs,
           dir_total == 1 ? "directory" : "directories", format_size(r->tree_bytes));
  const uword answer = ask_delete(dir, "", figures);
  if (answer == answer_keep)
    return 0;
  listings_stale();
  if (answer == answer_trash) {
    if (trashed(dir, ""))
      remove_subtree(dir);
    tree_changed();
    return 1;
  }
  show_scan_box();
  delete_result result;
  delete_tree(dir, &result);
  end_scan_box();
  if (result.files_stayed || result.dirs_stayed)
    fold_below(dir);
  tree_changed();
  if (result.files_stayed || result.dirs_stayed)
    tell_what_stayed(&result);
  return 1;
}

uword reread_key(uword dir)
{
  if (refused(change_reread, " Read again "))
    return 0;
  listings_stale();
  show_scan_box();
  const uword done = reread_subtree(dir);
  end_scan_box();
  if (!done)
    return 0;
  fold_below(dir);
  tree_changed();
  return 1;
}

// The file name (size bytes) of directory dir deleted, after asking.
static uword delete_one_file(uword dir, const char *name, bytes64 size)
{
  if (refused(change_delete, " Delete "))
    return 0;
  char figures[message_part_size];
  snprintf(figures, sizeof figures, "1 file, %s?", format_size(size));
  const uword answer = ask_delete(dir, name, figures);
  if (answer == answer_keep)
    return 0;
  listings_stale();
  if (answer == answer_trash) {
    trashed(dir, name);
    count_files_again(dir);
    tree_changed();
    return 1;
  }
  delete_result result;
  delete_listed_file(dir, name, &result);
  tree_changed();
  if (result.files_stayed) {
    char reason[message_part_size];
    snprintf(reason, sizeof reason, "The file stayed: %s.", refusal_reason(result.first_error));
    say(" Not deleted ", reason, nullptr);
  }
  return 1;
}

uword delete_file_key(files_view *view)
{
  if (view->cur < 0 || view->cur >= (sword)file_kept)
    return 0;
  char name[name_size];
  memcpy(name, file_items[view->cur].name, name_size);
  if (!delete_one_file(view->dir, name, file_items[view->cur].size))
    return 0;
  const files_view kept = *view;
  drop_file_list();
  open_files_box(view, kept.dir);
  view->cur = kept.cur;
  view->top = kept.top;
  return 1;
}
