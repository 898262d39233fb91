// The run sequence: the program's options, the drive, the scan under the
// scan box, the first list, the drive summary, the browser, and the user's
// screen back at the end.
#include "app/run.h"

#include <stdio.h>
#include <string.h>

#include "app/drive.h"
#include "app/usage.h"
#include "core/dir_table.h"
#include "core/report.h"
#include "core/size_order.h"
#include "platform/console.h"
#include "platform/program_hooks.h"
#include "platform/services.h"
#include "ui/browser.h"
#include "ui/frame.h"
#include "ui/tree_keys.h"

namespace {

const char no_memory_message[] = "Not enough memory to list the directories.";
const char incomplete_after_summary[] = " - list incomplete, out of memory";
const char incomplete_alone[] = " List incomplete, out of memory";

// The first list shows the root and its direct subdirectories, each with
// subdirectories of its own folded into one line.
void fold_below_root()
{
  for (uword i = 2; i < dir_count; i++)
    if (dir_table[i].child_count != 0)
      dir_table[i].collapsed = 1;
}

// Appends text to status as far as status_size allows.
void append_text(char *status, const char *text)
{
  const size_t used = strlen(status);
  snprintf(status + used, status_size - used, "%s", text);
}

// The separator before a note that follows what the status line says.
const char *note_start(const char *status)
{
  return status[0] ? " - " : " ";
}

// The directory dir as the status line names it in room columns: whole, or
// its last names after "...\" (at least its last one).
void append_dir_name(char *status, const char *dir, size_t room)
{
  const size_t length = strlen(dir);
  if (length <= room) {
    append_text(status, dir);
    return;
  }
  const char *tail = dir + length;
  for (const char *p = dir + length; p > dir; --p) {
    if (p[-1] != '\\')
      continue;
    if ((size_t)(dir + length - p) + 4 > room && tail != dir + length)
      break;
    tail = p;
  }
  append_text(status, "...\\");
  append_text(status, tail);
}

// The note on the directories that could not be read, after what the status
// line already says or alone. Where the system names the first directory it
// refused, the note names it instead of counting it, as far as the screen's
// width leaves room, in words short enough to leave some beside a drive
// summary on 80 columns.
void append_unreadable(char *status, uword count)
{
  const char *first = first_failed_dir();
  const size_t used = strlen(status);
  if (!first) {
    snprintf(status + used, status_size - used, "%s%lu %s could not be read", note_start(status),
             (unsigned long)count, count == 1 ? "directory" : "directories");
    return;
  }
  char rest[48];
  if (count == 1)
    snprintf(rest, sizeof rest, " could not be read");
  else
    snprintf(rest, sizeof rest, " and %lu more unreadable", (unsigned long)(count - 1));
  append_text(status, note_start(status));
  const size_t taken = strlen(status) + strlen(rest);
  const size_t cols = (size_t)screen_cols();
  append_dir_name(status, first, cols > taken ? cols - taken : 0);
  append_text(status, rest);
}

// The root of a drive that could not be read at all: a path of its letter, a
// colon and a backslash.
bool is_drive_root(const char *dir)
{
  return dir && dir[0] != 0 && dir[1] == ':' && dir[2] == '\\' && dir[3] == 0;
}

// The status line after the scan: the drive summary, then the note that the
// list is incomplete when the scan had to leave directories out, and the
// number of directories that could not be read, or that the drive itself
// could not be read. 0 when there is nothing to say.
uword form_status(char letter, char *status)
{
  char summary[summary_size];
  status[0] = 0;
  const uword has_summary = drive_summary(letter, summary);
  if (has_summary)
    append_text(status, summary);
  if (scan_incomplete)
    append_text(status, has_summary ? incomplete_after_summary : incomplete_alone);
  if (is_drive_root(first_failed_dir())) {
    const size_t used = strlen(status);
    snprintf(status + used, status_size - used, "%sDrive %c could not be read", note_start(status),
             letter);
  } else if (unreadable_dirs) {
    append_unreadable(status, unreadable_dirs);
  }
  return status[0] != 0;
}

// The status line's text and the drive it is of, for forming it again after
// the tree changed: the drive's use is asked again then.
char *status_kept = nullptr;
char letter_kept = 0;

void refresh_status()
{
  form_status(letter_kept, status_kept);
  set_status_line(status_kept);
}

}  // namespace

int scan_and_list(char letter, char *status)
{
  if (!start_dir_ready())
    return 2;
  if (!con_open())
    return 2;

  const char root_name[3] = {letter, ':', 0};
  const uword root = add_dir(root_name);
  if (root == 0) {
    printf("%s\n", no_memory_message);
    return 2;
  }

  grand_total = 0;
  learn_drive_unit((uword)(letter - 'A'));
  screen_open();
  draw_status_line("");
  show_scan_box();
  scan_dir(root);
  // Esc while the scan box shows ends the run as Esc in the list does.
  if (scan_stopped) {
    screen_close();
    return 0;
  }
  end_scan_box();

  if (!alloc_lines_leaving_dirs_out()) {
    screen_close();
    printf("%s\n", no_memory_message);
    return 2;
  }
  fold_below_root();
  // The size order sorts by the subtrees' sums, which the list's build
  // makes again.
  if (run_starts_in_size_order()) {
    sum_subtrees();
    set_size_order(1);
  }
  rebuild_lines(root);

  if (form_status(letter, status))
    set_status_line(status);
  status_kept = status;
  letter_kept = letter;
  set_status_refresh(refresh_status);
  set_status_place(drive_place(letter));
  return list_ready;
}

// The options of a program that has them (program_hooks.h) take their part
// of the run at its phases: the same sequence serves every program.
int run_kelvorit(int argc, char **argv)
{
  set_read_only(take_read_only(&argc, argv));
  const int taken = run_take_options(&argc, argv);
  if (taken != run_goes_on)
    return taken;
  if (answer_usage(argc, argv))
    return 0;
  if (!run_prepare())
    return 1;
  const char letter = choose_drive(argc, argv);
  if (letter == 0 || !run_open(letter))
    return 1;
  char status[status_size];
  const int result = scan_and_list(letter, status);
  if (result != list_ready) {
    run_abandon();
    return result;
  }
  const int exit_status = run_finish(status);
  if (run_on_screen())
    browse();
  screen_close();
  return exit_status;
}
