// The printed list: the list as text on standard output, drawn by the same
// row code as the screen into a screen kept in memory and read back.
#ifndef KELVORIT_PRINT_LIST_H
#define KELVORIT_PRINT_LIST_H

#include <stdio.h>

// The width of the report: COLUMNS when it is a number the list can be laid
// out in, else 80.
int print_list_width();

// Before the scan: the screen in memory, print_list_width() columns for the
// rows, and whether the report draws in UTF-8 (the user's locale) or ASCII.
void print_list_prepare();

// After the scan: the list down to depth (every directory below it folded;
// -1: the first screen's list), the header and the status text, to out.
// false when out could not be written.
bool print_list(FILE *out, int depth, const char *status);

#endif
