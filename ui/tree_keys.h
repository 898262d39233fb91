// The keys that change the tree after the scan: d deletes the selected
// directory, or the selected file in the files box, and r reads the
// selected directory again. Each asks where it must, acts, and says what
// it could not do, in boxes over the list; then the sums, the lines, the
// order and the status line are made again. The caller lays the screen out
// anew afterwards, whatever came of it, and shows the box of what the
// change could not do, where there is one, over the list.
#ifndef KELVORIT_TREE_KEYS_H
#define KELVORIT_TREE_KEYS_H

#include "platform/target.h"
#include "ui/files_box.h"

// A run started read-only deletes nothing (reading again it still does).
void set_read_only(uword on);
// Whether d is off in this run, and why; 0 where it deletes.
const char *deletes_off();
// Called after each change, to set the status line's text again.
void set_status_refresh(void (*refresh)());
// d on the list's line of directory dir: 1 when the table changed.
uword delete_dir_key(uword dir);
// r on it: 1 when the table changed.
uword reread_key(uword dir);
// d in the files box on its selected file: 1 when the table changed, and
// then the box shows the directory's files as they are now, the selection
// on the same row.
uword delete_file_key(files_view *view);

// Whether a box waits to say what the last change could not do, or why it
// could not be made; it shows over the list until a key closes it.
uword change_message_waiting();
void draw_change_message();
void close_change_message();

#endif
