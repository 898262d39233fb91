// The screen frame: takes the screen over and gives it back, and draws the
// title bar, the status line, the scan box and filled boxes.
#ifndef KELVORIT_FRAME_H
#define KELVORIT_FRAME_H

#include "platform/target.h"
#include "ui/layout.h"

extern const char credit_text[];

void screen_open();
void screen_close();
void clear_screen();
void put_run(int ch, sword count);
// Writes ch count times as runs of put_run, so that no console write holds
// more than 255 characters; nothing when count is 0 or less.
void put_long_run(int ch, sword count);
void draw_title_bar();
void draw_status_line(const char *text);
// Sets the status line's text: shown now, cut to the screen's width with
// the cut mark, and shown again after each resize (the text itself is kept,
// so it must stay while the screen is open). draw_status_line draws a text
// once, as it is.
void set_status_line(const char *text);
// The text set_status_line was last given ("" before any).
const char *status_line_text();
// Sets the place the list shows (a path, kept as the status text is),
// drawn after the status text as far as the row has room: its end, with
// the mark where its start is left off. "" for none.
void set_status_place(const char *place);
// Draws the kept status text again, as after a resize, over a note that
// draw_status_line showed in its place.
void draw_kept_status();
void show_scan_box();
// show_scan_count, which the scan calls, is declared with it in
// core/dir_table.h and drawn here.
// After the scan: where the scan box reached above the list box, the frame is
// drawn again.
void end_scan_box();
// After a resize: asks the console for the screen's new size. When the layout
// fits it, the screen is cleared and the title bar and the kept status line
// are drawn, and 1 is returned; otherwise a one-line notice asks for a larger
// screen and 0 is returned.
uword screen_refit();
void draw_box(sword left, sword top, sword right, sword bottom, uword colour, uword style);
sword screen_cols();
sword screen_rows();

#endif
