// The files box: a row per file kept, name at the left, size and share of
// the directory's bytes at the right, under a header on the top edge; the
// bottom edge says how many files the directory holds and how many are shown
// when memory or the budget kept fewer.
#include "ui/files_box.h"

#include <stdio.h>

#include "core/dir_table.h"
#include "core/file_list.h"
#include "core/line_text.h"
#include "core/size_text.h"
#include "platform/console.h"
#include "platform/services.h"
#include "ui/layout.h"
#include "ui/popup_box.h"
#include "ui/rows.h"

namespace {

// Each header is 18 characters wide, the same as a row's " %8s  %6.2f " (1 + 8 + 2 + 6 + 1), so
// its titles stand over their figures; a change to one needs the same in the others.
const char stats_header[] = "     Size    %Dir ";
const char disk_use_stats_header[] = " Disk Use    %Dir ";
const char unreadable_text[] = "This directory can't be read.";
const char no_files_text[] = "No files in this directory.";
const char no_memory_text[] = "Not enough memory to list the files.";
const char partial_note[] = ", then the directory could not be read";

// The statistics begin where their 18 columns end on the box's last inner
// column.
sword stats_col(const popup_box *box)
{
  // The right edge itself is not counted: with it in column 70 the statistics take 52 to 69.
  return (sword)(box->right - file_stats_width);
}

// Row k counts from 0 inside the box, index from 0 in file_items.
void draw_file_row(const popup_box *box, sword k, sword index, uword selected)
{
  if (selected) {
    con_set_bg(highlight_bg);
    con_set_fg(highlight_fg);
  } else {
    con_set_bg(popup_colour);
    con_set_fg(popup_fg);
  }
  // Cleared before the test of index, so that a row past the last file comes out blank.
  clear_popup_row(box, k);
  if (index >= (sword)file_kept)
    return;
  const file_item *item = &file_items[index];
  const sword room = (sword)(stats_col(box) - popup_text_left(box));
  // At least 2 columns, because a cut name is formed again in room - 1: with 30 columns, 29 for
  // the name and one for the mark.
  if (room > 1) {
    char shown[text_size];
    uword cols;
    const uword cut = form_name(item->name, (uword)room, shown, &cols);
    if (cut)
      form_name(item->name, (uword)(room - 1), shown, &cols);
    con_goto(popup_text_left(box), (sword)(box->top + 1 + k));
    con_puts(shown);
    if (cut)
      con_putc(cut_mark);
  }
  // A directory with only empty files has no bytes to divide by, and its shares read 0.00.
  const double share = file_bytes ? (double)item->size / (double)file_bytes * 100.0 : 0.0;
  con_goto(stats_col(box), (sword)(box->top + 1 + k));
  con_printf(" %8s  %6.2f ", format_size(item->size), share);
}

void draw_file_rows(const files_view *view, const popup_box *box)
{
  for (sword k = 0; k < popup_rows(box); k++) {
    const sword index = (sword)(view->top + k);
    draw_file_row(box, k, index, index == view->cur);
  }
}

// How many files there are, and how many are shown when some but not all
// are.
void form_note(const files_view *view, char *note, size_t size)
{
  const unsigned long total = (unsigned long)file_total;
  const char *files = total == 1 ? "file" : "files";
  int used;
  // With nothing kept the plain count is given, rather than "The largest 0 of 5".
  if (file_kept != 0 && file_kept < file_total)
    used = snprintf(note, size, " The largest %lu of %lu %s, %s", (unsigned long)file_kept, total,
                    files, format_size(file_bytes));
  else
    used = snprintf(note, size, " %lu %s, %s", total, files, format_size(file_bytes));
  // snprintf returns the length the whole text would have had; if that does not fit, note + used
  // would lie past the buffer and size - used would wrap round.
  if (used < 0 || (size_t)used >= size)
    return;
  snprintf(note + used, size - (size_t)used, "%s ",
           view->status == files_unreadable ? partial_note : "");
}

// The page is the box's rows; the selection stays on it.
void clamp_files(files_view *view, sword page)
{
  // The selection is settled first, since the top row follows it. With no files count - 1 is -1,
  // which the next test lifts to 0.
  const sword count = (sword)file_kept;
  if (view->cur > count - 1)
    view->cur = (sword)(count - 1);
  if (view->cur < 0)
    view->cur = 0;
  if (view->top > view->cur)
    view->top = view->cur;
  if (view->top + page <= view->cur)
    view->top = (sword)(view->cur - page + 1);
  // No blank rows while there are files to fill them: 25 files on 10 rows give a top of 15 at
  // most. With fewer files than rows this goes negative, and the last test brings it back to 0.
  if (view->top > count - page)
    view->top = (sword)(count - page);
  if (view->top < 0)
    view->top = 0;
}

}  // namespace

void open_files_box(files_view *view, uword dir)
{
  // The view holds only positions; the files themselves are in the shared list that read_file_list
  // fills and drop_file_list gives back.
  view->dir = dir;
  view->status = read_file_list(dir);
  view->cur = 0;
  view->top = 0;
}

void draw_files_box(files_view *view)
{
  popup_box box;
  // One row even without files, for the message. The key, wheel and click functions place the box
  // with the same count, so that their rows are those drawn here.
  if (!place_popup(&box, (sword)(file_kept ? file_kept : 1)))
    return;
  clamp_files(view, popup_rows(&box));
  char title[text_size + 16];
  char shown[text_size];
  uword cols;
  // The 12 columns are the 10 of " Files of ", one for the cut mark and one for the blank after
  // it.
  const sword title_room = (sword)(stats_col(&box) - popup_text_left(&box) - 12);
  const uword cut =
      form_name(dir_name(view->dir), title_room > 1 ? (uword)title_room : 1, shown, &cols);
  // The name is cut to its room by columns already; a cut by bytes could
  // split one of its characters.
  snprintf(title, sizeof title, " Files of %s", shown);
  draw_popup_frame(&box, "");
  con_goto(popup_text_left(&box), box.top);
  con_puts(title);
  if (cut)
    con_putc(cut_mark);
  con_putc(' ');
  con_goto(stats_col(&box), box.top);
  con_puts(shown_figure == figure_disk_use ? disk_use_stats_header : stats_header);
  char note[96];
  form_note(view, note, sizeof note);
  if (file_kept == 0) {
    con_set_bg(popup_colour);
    con_set_fg(popup_fg);
    // A count with no file kept means memory ran out, and that is said even if the directory was
    // also unreadable.
    const char *text = file_total                         ? no_memory_text
                       : view->status == files_unreadable ? unreadable_text
                                                          : no_files_text;
    put_popup_text(&box, 0, popup_text_left(&box), text);
    if (file_total)
      draw_popup_note(&box, note);
    return;
  }
  draw_file_rows(view, &box);
  draw_popup_note(&box, note);
}

uword files_box_key(files_view *view, uword key)
{
  popup_box box;
  // Without room for the box the keys still move the selection, by pages of one row, but nothing
  // is drawn.
  const uword placed = place_popup(&box, (sword)(file_kept ? file_kept : 1));
  const sword page = placed ? popup_rows(&box) : 1;
  const sword cur = view->cur;
  const sword top = view->top;
  switch (key) {
  case key_esc:
  case key_files:
    drop_file_list();
    return 0;
  case key_home:
    view->cur = 0;
    break;
  case key_end:
    // file_kept is unsigned, so 0 - 1 would wrap.
    view->cur = (sword)(file_kept ? file_kept - 1 : 0);
    break;
  case key_up:
    view->cur--;
    break;
  case key_down:
    view->cur++;
    break;
  case key_pgup:
    // Selection and top move together, so the selection keeps its row until clamp_files stops it
    // at an end.
    view->cur = (sword)(view->cur - page);
    view->top = (sword)(view->top - page);
    break;
  case key_pgdn:
    view->cur = (sword)(view->cur + page);
    view->top = (sword)(view->top + page);
    break;
  default:
    return 1;
  }
  clamp_files(view, page);
  // The frame and the note don't depend on the selection, so only the rows are drawn again.
  if (placed && (view->cur != cur || view->top != top))
    draw_file_rows(view, &box);
  return 1;
}

void files_box_scroll(files_view *view, sword lines)
{
  popup_box box;
  if (!place_popup(&box, (sword)(file_kept ? file_kept : 1)))
    return;
  const sword page = popup_rows(&box);
  const sword last_top = (sword)file_kept > page ? (sword)((sword)file_kept - page) : 0;
  const sword cur = view->cur;
  const sword top = view->top;
  view->top = (sword)(view->top + lines);
  if (view->top > last_top)
    view->top = last_top;
  if (view->top < 0)
    view->top = 0;
  // With 10 rows, top 0 and file 3 selected, a scroll by 3 leaves the selection alone; the next
  // one makes top 6 and pulls it to 6.
  if (view->cur < view->top)
    view->cur = view->top;
  if (view->cur >= view->top + page)
    view->cur = (sword)(view->top + page - 1);
  clamp_files(view, page);
  if (view->cur != cur || view->top != top)
    draw_file_rows(view, &box);
}

void files_box_click(files_view *view, sword col, sword row)
{
  popup_box box;
  if (!place_popup(&box, (sword)(file_kept ? file_kept : 1)) || col <= box.left ||
      col >= box.right || row <= box.top || row >= box.bottom)
    return;
  // The first file row is box.top + 1: with top 5 and box.top 4, a click on row 7 gives file 7.
  const sword index = (sword)(view->top + row - box.top - 1);
  if (index >= (sword)file_kept || index == view->cur)
    return;
  view->cur = index;
  draw_file_rows(view, &box);
}
