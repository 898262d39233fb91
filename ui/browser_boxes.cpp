// The boxes over the list: opening them where there is room, drawing them,
// the keys they take, the changes d and r make with their messages, and a
// box closing when the screen has no room for it any more.
#include "core/file_list.h"
#include "platform/program_hooks.h"
#include "platform/services.h"
#include "ui/browser_state.h"
#include "ui/frame.h"
#include "ui/help_box.h"
#include "ui/popup_box.h"
#include "ui/tree_keys.h"

namespace {

// After a change, the screen laid out anew, the boxes of the change having
// been over it, and what the change has to say over the list; the box it
// came from (the files box) waits behind it.
void after_change(browser_state *s)
{
  s->layout_pending = 1;
  if (change_message_waiting()) {
    s->behind_message = s->popup;
    s->popup = change_popup;
  }
}

// In the files box the wheel scrolls its rows and a click selects a file.
uword files_box_event(browser_state *s, uword key)
{
  sword col = 0;
  sword row = 0;
  if (key == key_click) {
    if (mouse_cell(&col, &row))
      files_box_click(&s->files, col, row);
    return 1;
  }
  if (key == key_wheel_up || key == key_wheel_down) {
    files_box_scroll(&s->files, key == key_wheel_up ? (sword)-wheel_lines : wheel_lines);
    return 1;
  }
  return files_box_key(&s->files, key);
}

// The filter box takes every key but the one that closes it; after a
// re-reading the list starts again at its first line, and the screen, which
// the scan box may have covered, is laid out again. 1 while the box stays.
uword filter_key(browser_state *s, uword key)
{
  const uword answer = filter_box_key(&s->filter, key);
  if (answer == filter_box_stays)
    return 1;
  if (answer == filter_box_applied) {
    s->cur_line = 1;
    s->top_line = 1;
  }
  s->layout_pending = 1;
  return 0;
}

}  // namespace

// d and r on the selected line (ui/tree_keys.cpp). After a delete the
// selection stays on the line number, which the next line has taken; after
// a reading it follows the directory.
void change_selected(browser_state *s, uword key)
{
  const report_line *line = line_at(s->cur_line);
  if (!line)
    return;
  const uword dir = line->dir;
  if (key == key_delete) {
    delete_dir_key(dir);
  } else if (reread_key(dir)) {
    const sword found = line_of_dir(dir, list_length());
    s->cur_line = found ? found : 1;
  }
  after_change(s);
}

// A box opens only where the screen has room for it.
void open_popup(browser_state *s, uword popup)
{
  popup_box box;
  const report_line *line = line_at(s->cur_line);
  if (!line || !place_popup(&box, 1))
    return;
  if (popup == files_popup)
    open_files_box(&s->files, line->dir);
  if (popup == filter_popup)
    open_filter_box(&s->filter);
  s->popup = popup;
  s->redraw_popup = 1;
}

void draw_popup(browser_state *s)
{
  s->redraw_popup = 0;
  if (s->popup == files_popup)
    draw_files_box(&s->files);
  else if (s->popup == help_popup)
    draw_help_box();
  else if (s->popup == filter_popup)
    draw_filter_box(&s->filter);
  else if (s->popup == change_popup)
    draw_change_message();
}

// Any key closes the help and a change's message (back to the box behind
// it); the files box and the filter box take their own keys. A closed box
// leaves the list as it was, drawn again.
void act_on_popup_key(browser_state *s, uword key)
{
  if (s->popup == change_popup) {
    close_change_message();
    s->popup = s->behind_message;
    s->redraw_all = 1;
    return;
  }
  if (s->popup == files_popup && key == key_delete) {
    delete_file_key(&s->files);
    after_change(s);
    return;
  }
  if (s->popup == files_popup && files_box_event(s, key))
    return;
  if (s->popup == filter_popup && filter_key(s, key))
    return;
  s->popup = no_popup;
  s->redraw_all = 1;
}

// A box the new size has no room for closes, and where the list shows, the
// status line says so until the next key: no box goes on taking keys
// unseen.
void close_popup_that_cannot_show(browser_state *s)
{
  popup_box box;
  if (s->popup == no_popup || (s->shown && place_popup(&box, 1)))
    return;
  if (s->popup == files_popup)
    drop_file_list();
  s->popup = no_popup;
  s->redraw_popup = 0;
  if (!s->shown)
    return;
  draw_status_line(" The box is closed: the screen is too low for it");
  s->status_note = 1;
}
