// The screen frame: takes the screen over and gives it back, and draws the
// title bar, the status line, the scan box and filled boxes.
#ifndef KELVORIT_FRAME_H
#define KELVORIT_FRAME_H

#include "platform/target.h"

extern const char credit_text[];

void screen_open();
void screen_close();
void clear_screen();
void put_run(int ch, sword count);
void draw_title_bar();
void draw_status_line(const char *text);
void show_scan_box();
void show_scan_count(uword count);
void draw_box(sword left, sword top, sword right, sword bottom, uword colour, uword style);
sword screen_cols();
sword screen_rows();

#endif
