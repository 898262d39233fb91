// The browser: the list box, one page of report lines with the selected line
// highlighted, and the key loop that moves the selection, scrolls the page,
// folds and unfolds directories, switches between name and size order and
// opens the boxes of a directory's files and of the keys over the list.
#include "ui/browser.h"

#include "core/dir_table.h"
#include "core/figure_switch.h"
#include "core/report.h"
#include "core/file_list.h"
#include "core/size_order.h"
#include "platform/console.h"
#include "platform/program_hooks.h"
#include "platform/services.h"
#include "ui/browser_state.h"
#include "ui/frame.h"
#include "ui/layout.h"
#include "ui/rows.h"

static void draw_list_frame(browser_state *s)
{
  draw_box(2, list_box_top, (sword)(screen_cols() - 2), (sword)(screen_rows() - 2), 1, 1);
  con_set_fg(15);
  con_goto(stats_column(), list_box_top);
  print_list_header();
  s->header_width = files_width;
  s->header_order = size_order;
  s->header_figure = shown_figure;
}

// Every list row from top_line on; the old highlight goes with the old page.
static void draw_page(browser_state *s)
{
  s->redraw_all = 0;
  s->redraw_selection = 1;
  s->prev_cur_line = 0;

  s->redraw_popup = s->popup != no_popup;

  // A fold that changed the width of the Files column moves the header; a
  // change of order changes its mark, a change of figure its words.
  if (s->header_width != files_width || s->header_order != size_order ||
      s->header_figure != shown_figure)
    draw_list_frame(s);
  formed_text text;
  row_view view;
  view.row = first_list_row;
  view.line_no = (uword)s->top_line;
  view.bar_width = list_bar_width();
  view.text = &text;
  con_set_bg(1);
  for (sword k = 0; k < s->page_rows; k++) {
    view.line = line_at((sword)view.line_no);
    if (view.line)
      form_text(view.line, &text);
    draw_line(&view);
    view.row++;
    view.line_no++;
  }
}

// The name and statistics of line line_no in the current colours.
static void draw_name_of(sword line_no, sword top_line)
{
  const report_line *line = line_at(line_no);
  if (!line)
    return;
  formed_text text;
  form_text(line, &text);
  draw_line_name(line, &text, line_no, top_line);
}

// Takes the highlight off the line that had it and paints it on the selected
// one: yellow on red over the name and the statistics.
static void draw_selection(browser_state *s)
{
  s->redraw_selection = 0;
  if (line_at(s->prev_cur_line)) {
    con_set_bg(1);
    con_set_fg(15);
    draw_name_of(s->prev_cur_line, s->prev_top_line);
  }
  if (line_at(s->cur_line)) {
    con_set_bg(highlight_bg);
    con_set_fg(highlight_fg);
    draw_name_of(s->cur_line, s->top_line);
  }
}

// The selected line's directory when it has subdirectories to fold; never
// the root's line.
static dir_record *foldable_dir(const browser_state *s)
{
  if (s->cur_line <= 1)
    return nullptr;
  const report_line *line = line_at(s->cur_line);
  if (!line || line->dir == 0 || line->dir >= dir_count)
    return nullptr;
  dir_record *dir = &dir_table[line->dir];
  return dir->child_count != 0 ? dir : nullptr;
}

// Folding keeps every line before the selected one, so cur_line stays on the
// same directory.
static void set_fold(browser_state *s, uword collapsed)
{
  set_line_fold((uword)s->cur_line, collapsed);
  s->redraw_all = 1;
}

// After the list was made again, directory dir, selected before on row row
// of the page, is selected again, on that row where the list allows.
static void keep_selection(browser_state *s, uword dir, sword row)
{
  const sword found = line_of_dir(dir, list_length());
  s->cur_line = found ? found : 1;
  s->top_line = (sword)(s->cur_line - row);
  s->redraw_all = 1;
}

// The same lines in the other order: the selected directory keeps its row
// on the page where the list allows.
static void set_order(browser_state *s, uword on)
{
  const report_line *line = line_at(s->cur_line);
  if (!line || size_order == on || !set_size_order(on))
    return;
  const uword dir = line->dir;
  const sword row = (sword)(s->cur_line - s->top_line);
  rebuild_lines(1);
  keep_selection(s, dir, row);
}

// Lengths or disk use: the same lines in the other figure.
static void switch_figure(browser_state *s)
{
  const report_line *line = line_at(s->cur_line);
  if (!line)
    return;
  const uword dir = line->dir;
  const sword row = (sword)(s->cur_line - s->top_line);
  show_figure(shown_figure == figure_disk_use ? figure_length : figure_disk_use);
  keep_selection(s, dir, row);
}

// Right unfolds a folded directory, or on an unfolded one goes to its first
// subdirectory, which is the next line.
static void go_right(browser_state *s)
{
  const report_line *line = line_at(s->cur_line);
  if (!line)
    return;
  dir_record *dir = foldable_dir(s);
  if (dir && dir->collapsed)
    set_fold(s, 0);
  else if (dir_table[line->dir].child_count != 0)
    s->cur_line++;
}

// Left folds an unfolded directory, or on any other goes to its parent's
// line. The root's line has no parent and can't be folded.
static void go_left(browser_state *s)
{
  const report_line *line = line_at(s->cur_line);
  if (!line || s->cur_line <= 1)
    return;
  dir_record *dir = foldable_dir(s);
  if (dir && !dir->collapsed) {
    set_fold(s, 1);
    return;
  }
  const sword parent = line_of_dir(dir_table[line->dir].parent, (sword)(s->cur_line - 1));
  if (parent)
    s->cur_line = parent;
}

// A click on a list row selects its line, and a click on the selected line
// (the second of a double click too) folds or unfolds it as Enter does.
// Clicks outside the list rows do nothing.
static void click_list(browser_state *s)
{
  sword col = 0;
  sword row = 0;
  if (!mouse_cell(&col, &row) || col < 2 || col > screen_cols() - 2 || row < first_list_row ||
      row >= first_list_row + s->page_rows)
    return;
  const sword line_no = (sword)(s->top_line + row - first_list_row);
  if (!line_at(line_no))
    return;
  if (line_no != s->cur_line) {
    s->cur_line = line_no;
    return;
  }
  dir_record *dir = foldable_dir(s);
  if (dir)
    set_fold(s, dir->collapsed ? 0 : 1);
}

// The wheel scrolls the list by wheel_lines, the selection moving only
// where it would leave the page.
static void scroll_list(browser_state *s, sword lines)
{
  sword top = (sword)(s->top_line + lines);
  const sword last_top = (sword)(list_length() - s->page_rows + 1);
  if (top > last_top)
    top = last_top;
  if (top < 1)
    top = 1;
  s->top_line = top;
  if (s->cur_line < top)
    s->cur_line = top;
  if (s->cur_line >= top + s->page_rows)
    s->cur_line = (sword)(top + s->page_rows - 1);
}

// The keys beyond folding and moving: arrows that fold and go in and out,
// the order, the boxes over the list, and the mouse.
static void act_on_finding_key(browser_state *s, uword key)
{
  switch (key) {
  case key_right:
    go_right(s);
    break;
  case key_left:
    go_left(s);
    break;
  case key_size_order:
    set_order(s, 1);
    break;
  case key_name_order:
    set_order(s, 0);
    break;
  case key_disk_use:
    switch_figure(s);
    break;
  case key_filter:
    open_popup(s, filter_popup);
    break;
  case key_files:
    open_popup(s, files_popup);
    break;
  case key_help:
  case key_f1:
    open_popup(s, help_popup);
    break;
  case key_click:
    click_list(s);
    break;
  case key_delete:
  case key_reread:
    change_selected(s, key);
    break;
  case key_wheel_up:
    scroll_list(s, (sword)-wheel_lines);
    break;
  case key_wheel_down:
    scroll_list(s, wheel_lines);
    break;
  default:
    break;
  }
}

static void act_on_key(browser_state *s, uword key)
{
  dir_record *dir = foldable_dir(s);
  switch (key) {
  case key_enter:
    if (dir)
      set_fold(s, dir->collapsed ? 0 : 1);
    break;
  case key_esc:
    s->running = 0;
    break;
  case key_plus:
    if (dir && dir->collapsed)
      set_fold(s, 0);
    break;
  case key_minus:
    if (dir && !dir->collapsed)
      set_fold(s, 1);
    break;
  case key_home:
    s->cur_line = 1;
    s->top_line = 1;
    break;
  case key_up:
    s->cur_line--;
    break;
  case key_pgup:
    s->top_line = (sword)(s->top_line - s->page_rows);
    s->cur_line = (sword)(s->cur_line - s->page_rows);
    break;
  case key_end:
    s->cur_line = list_length();
    s->top_line = list_length();
    break;
  case key_down:
    s->cur_line++;
    break;
  case key_pgdn:
    s->top_line = (sword)(s->top_line + s->page_rows);
    s->cur_line = (sword)(s->cur_line + s->page_rows);
    break;
  default:
    act_on_finding_key(s, key);
    break;
  }
}

// Keeps the selection on the page and the page as full as the list allows;
// the order matters: the last step wins when the list is shorter than a page.
static void clamp_lines(browser_state *s)
{
  const sword count = list_length();
  if (s->cur_line > count)
    s->cur_line = count;
  if (s->cur_line < 1)
    s->cur_line = 1;
  if (s->top_line > s->cur_line)
    s->top_line = s->cur_line;
  if (s->top_line + s->page_rows <= s->cur_line)
    s->top_line = (sword)(s->cur_line - s->page_rows + 1);
  if (s->top_line > count - s->page_rows + 1)
    s->top_line = (sword)(count - s->page_rows + 1);
  if (s->top_line < 1)
    s->top_line = 1;
}

// After a resize the whole screen is laid out for the new size, the
// selected line kept and brought onto the page by the clamps. A screen too
// small for the layout shows the frame's notice and no list.
static void lay_out_again(browser_state *s)
{
  s->shown = screen_refit();
  s->status_note = 0;
  if (s->shown) {
    s->page_rows = (sword)(screen_rows() - frame_rows);
    draw_list_frame(s);
    s->redraw_all = 1;
  }
  close_popup_that_cannot_show(s);
}

// A screen too low for a single list row shows no list: nothing is drawn and
// only Esc, and a resize that makes room, are answered.
void browse()
{
  const sword page_rows = (sword)(screen_rows() - frame_rows);
  browser_state s = {.cur_line = 1,
                     .top_line = 1,
                     .page_rows = page_rows,
                     .prev_top_line = 0,
                     .prev_cur_line = 0,
                     .redraw_all = 1,
                     .redraw_selection = 0,
                     .running = 1,
                     .header_width = 0,
                     .header_order = 0,
                     .header_figure = 0,
                     .shown = page_rows > 0,
                     .popup = no_popup,
                     .redraw_popup = 0,
                     .status_note = 0,
                     .files = {},
                     .filter = {},
                     .behind_message = no_popup,
                     .layout_pending = 0};
  if (s.shown)
    draw_list_frame(&s);
  while (s.running) {
    if (s.layout_pending) {
      s.layout_pending = 0;
      lay_out_again(&s);
    }
    if (s.shown && s.redraw_all)
      draw_page(&s);
    if (s.shown && s.redraw_selection)
      draw_selection(&s);
    if (s.shown && s.redraw_popup)
      draw_popup(&s);
    s.prev_cur_line = s.cur_line;
    s.prev_top_line = s.top_line;
    const uword key = read_key();
    if (s.status_note && key != key_resize) {
      draw_kept_status();
      s.status_note = 0;
    }
    if (key == key_resize)
      lay_out_again(&s);
    else if (s.popup != no_popup && (s.shown || key == key_esc))
      act_on_popup_key(&s, key);
    else if (s.shown || key == key_esc)
      act_on_key(&s, key);
    clamp_lines(&s);
    if (s.top_line != s.prev_top_line)
      s.redraw_all = 1;
    else if (s.cur_line != s.prev_cur_line)
      s.redraw_selection = 1;
  }
}
