// How the stand-in's cells reach the terminal through curses: the colour
// pairs of the PC attributes, and the characters of code page 437 in the
// terminal's locale.
#ifndef KELVORIT_TERMINAL_TERMINAL_LOOK_H
#define KELVORIT_TERMINAL_TERMINAL_LOOK_H

// Whether characters go out as Unicode (a UTF-8 locale) or in the locale's
// own character set.
void look_draw_utf8(bool on);
// Whether the terminal shows code page 437's arrow down as an arrow: in
// Unicode, as the locale's own character or from the line-drawing set
// (curses puts a letter in its place where the set has none).
bool look_has_down_arrow();
// Sets up colour pairs and line drawing for the terminal curses has just
// taken over.
void look_set_up();
// Draws one row of the buffer, its first cols cells, into curses' screen.
void draw_row(int row, int cols);

#endif
