// A screen that no terminal shows, for what is drawn as the screen is but
// written out as text (the printed list): the console draws into it as into
// any screen, and its rows are read back as text.
#ifndef KELVORIT_MEMORY_SCREEN_H
#define KELVORIT_MEMORY_SCREEN_H

#include <string>

// Opens the screen, cols × rows blank cells; from now on the console draws
// into it. utf8: rows read back in UTF-8, graphics as their Unicode
// characters; else graphics as the nearest ASCII character and the names'
// characters as the screen shows them in the user's locale: the locale's
// own, combining marks with them, and "?" a byte where it has none.
void memory_screen_open(int cols, int rows, bool utf8);
// Whether the rows are read back in UTF-8, as memory_screen_open was told.
bool memory_screen_utf8();

// The text of row (1-based) from column first to column last, its trailing
// blanks left off.
std::string memory_screen_row(int row, int first, int last);

#endif
