// The box with the files of the selected directory, largest first, over the
// list.
#ifndef KELVORIT_FILES_BOX_H
#define KELVORIT_FILES_BOX_H

#include "platform/target.h"

struct files_view {
  uword dir;     // the directory whose files are shown
  uword status;  // files_read or files_unreadable
  sword cur;     // the selected file, 0 the first
  sword top;     // the file on the box's first row
};

// Reads the files of directory dir into the view, its selection on the
// largest.
void open_files_box(files_view *view, uword dir);
// The whole box; nothing when the screen has no room for it.
void draw_files_box(files_view *view);
// Acts on a key: the cursor keys move the selection and redraw the box; Esc
// and f close it (returning 0, the files' memory given back); every other key
// does nothing. 1 while the box stays.
uword files_box_key(files_view *view, uword key);
// The wheel: the box's rows scroll by lines (up when negative) as far as
// the files go, the selection moving only where it would leave the rows.
void files_box_scroll(files_view *view, sword lines);
// A click at col, row (1-based) on a file's row selects that file; a click
// elsewhere does nothing.
void files_box_click(files_view *view, sword col, sword row);

#endif
