// The filter box: one line over the list where the patterns of the files to
// count are typed; Enter reads the tree again under them.
#ifndef KELVORIT_FILTER_BOX_H
#define KELVORIT_FILTER_BOX_H

#include "core/name_filter.h"
#include "platform/target.h"

struct filter_view {
  char text[filter_size];  // what has been typed, zero-terminated
  uword length;
};

enum : uword {
  filter_box_stays = 0,
  filter_box_closed = 1,   // Esc, or a re-reading Esc stopped: the figures as they were
  filter_box_applied = 2,  // the tree has been read again under the new filter
};

// Opens the box with the filter in force.
void open_filter_box(filter_view *view);
// The whole box; nothing when the screen has no room for it.
void draw_filter_box(const filter_view *view);
// Acts on a key: a character goes at the end of the text and Backspace
// takes the last one off, both redrawing the box; Esc closes it; Enter
// reads the tree again with the text as the filter ("" counts every file)
// under the scan box, whose Esc stops it and keeps the previous figures.
uword filter_box_key(filter_view *view, uword key);

#endif
