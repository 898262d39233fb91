// The filter box and the re-reading it starts. The tree is read again
// through the directory search, so that a filter works on a drive and on a
// scan read from a file alike; the folds go back to those of the first list,
// and the bar scale is made anew for the figures under the filter.
#include "ui/filter_box.h"

#include <stdio.h>
#include <string.h>

#include "core/dir_table.h"
#include "core/figure_switch.h"
#include "core/report.h"
#include "core/size_order.h"
#include "core/tree_change.h"
#include "platform/console.h"
#include "platform/services.h"
#include "ui/frame.h"
#include "ui/layout.h"
#include "ui/popup_box.h"

namespace {

const char prompt[] = "Files: ";

// The status line as the run set it, which a filter's name goes in front
// of, and the status line with that name.
const char *plain_status = "";
char filter_status[filter_size + status_size];

// Every directory below the root with subdirectories folded, as in the
// first list: the re-reading made every record afresh.
void fold_as_at_start()
{
  for (uword i = 2; i < dir_count; ++i)
    dir_table[i].collapsed = dir_table[i].child_count != 0;
}

void name_filter_in_status()
{
  if (status_line_text() != filter_status)
    plain_status = status_line_text();
  if (!file_filter[0]) {
    set_status_line(plain_status);
    return;
  }
  snprintf(filter_status, sizeof filter_status, " Only files %s%s%s", file_filter,
           plain_status[0] ? " -" : "", plain_status);
  set_status_line(filter_status);
}

// The lines for a table that may have changed its size while it was read
// again; where there is no memory for more lines, the directories beyond
// those the old lines had room for are left out.
void list_again(uword dirs_before)
{
  if (!refit_lines() && dir_count > dirs_before)
    leave_out_dirs(dirs_before);
  fold_as_at_start();
  sum_subtrees();
  refresh_size_order();
  figure_switch_reset();
  first_build = 1;
  rebuild_lines(1);
}

// 1 when the tree has been read again under patterns; 0 when Esc stopped
// it, and then the filter in force stays.
uword read_under(const char *patterns)
{
  char kept[filter_size];
  memcpy(kept, file_filter, filter_size);
  snprintf(file_filter, filter_size, "%s", patterns);
  const uword dirs_before = dir_count;
  show_scan_box();
  const uword done = reread_subtree(1);
  end_scan_box();
  if (!done) {
    memcpy(file_filter, kept, filter_size);
    return 0;
  }
  list_again(dirs_before);
  name_filter_in_status();
  return 1;
}

// The last columns of the text where it is longer than the row.
void draw_text_row(const popup_box *box, const filter_view *view)
{
  con_set_bg(popup_colour);
  con_set_fg(popup_fg);
  clear_popup_row(box, 0);
  const sword room =
      (sword)(popup_text_right(box) - popup_text_left(box) + 1 - (sword)(sizeof prompt - 1) - 1);
  if (room <= 0)
    return;
  const uword from = view->length > (uword)room ? (uword)(view->length - room) : 0;
  char shown[sizeof prompt + filter_size + 1];
  snprintf(shown, sizeof shown, "%s%s_", prompt, view->text + from);
  put_popup_text(box, 0, popup_text_left(box), shown);
}

}  // namespace

void open_filter_box(filter_view *view)
{
  snprintf(view->text, sizeof view->text, "%s", file_filter);
  view->length = (uword)strlen(view->text);
}

void draw_filter_box(const filter_view *view)
{
  popup_box box;
  if (!place_popup(&box, 1))
    return;
  draw_popup_frame(&box, " Filter ");
  draw_text_row(&box, view);
  draw_popup_note(&box, " *.mp4 *.mkv, !*.o; empty: all files ");
}

uword filter_box_key(filter_view *view, uword key)
{
  if (key == key_esc)
    return filter_box_closed;
  if (key == key_enter)
    return read_under(view->text) ? filter_box_applied : filter_box_closed;
  if (key == key_backspace && view->length > 0) {
    view->text[--view->length] = 0;
  } else if (key >= 0x20 && key < 0x100 && key != 0x7F && (size_t)view->length + 1 < filter_size) {
    view->text[view->length++] = (char)key;
    view->text[view->length] = 0;
  } else {
    return filter_box_stays;
  }
  draw_filter_box(view);
  return filter_box_stays;
}
