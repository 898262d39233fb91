// What the browser's parts share: its state, the lines of the list, and the
// calls the list (ui/browser.cpp) makes to the boxes over it
// (ui/browser_boxes.cpp), which ask for the screen to be laid out again
// through the state rather than calling back.
#ifndef KELVORIT_BROWSER_STATE_H
#define KELVORIT_BROWSER_STATE_H

#include "core/dir_table.h"
#include "core/report.h"
#include "platform/target.h"
#include "ui/files_box.h"
#include "ui/filter_box.h"

// The box over the list, if any: while one shows, the keys go to it.
enum : uword {
  no_popup = 0,
  files_popup = 1,
  help_popup = 2,
  filter_popup = 3,
  change_popup = 4,
};

// Lines a notch of the mouse's wheel scrolls the list or the files box.
constexpr sword wheel_lines = 3;

struct browser_state {
  sword cur_line;       // the selected line, 1-based
  sword top_line;       // the line on the first list row
  sword page_rows;      // list rows, set again when the screen changes its size
  sword prev_top_line;  // top_line when the last key was read
  sword prev_cur_line;  // cur_line then; 0 when no highlight is on screen
  uword redraw_all;
  uword redraw_selection;
  uword running;
  uword header_width;   // files_width when the header was drawn
  uword header_order;   // size_order then
  uword header_figure;  // shown_figure then
  uword shown;          // 0 while the screen has no room for the list
  uword popup;          // the box shown over the list
  uword redraw_popup;
  uword status_note;     // a note stands in the status line until the next key
  files_view files;      // the files box's state while it shows
  filter_view filter;    // the filter box's
  uword behind_message;  // the box a change's message shows over
  uword layout_pending;  // the screen is laid out again before the next key
};

// The number of lines, kept far enough below the largest line number that a
// page can be added to any line number without overflow.
inline sword list_length()
{
  const uword limit = (uword)-1 >> 2;
  return (sword)(line_count > limit ? limit : line_count);
}

// The entry of line line_no, or null when there is no such line.
inline report_line *line_at(sword line_no)
{
  if (line_no < 1 || line_no > list_length())
    return nullptr;
  return &line_table[line_no - 1];
}

// The line of directory dir, searched from line from back to line 1; 0
// when it is not among them.
inline sword line_of_dir(uword dir, sword from)
{
  for (sword n = from; n >= 1; n--)
    if (line_table[n - 1].dir == dir)
      return n;
  return 0;
}

// The boxes (ui/browser_boxes.cpp).

// d and r on the selected line.
void change_selected(browser_state *s, uword key);
// A box opens only where the screen has room for it.
void open_popup(browser_state *s, uword popup);
void draw_popup(browser_state *s);
// A key while a box shows.
void act_on_popup_key(browser_state *s, uword key);
// A box the screen has no room for any more closes, with a note.
void close_popup_that_cannot_show(browser_state *s);

#endif
