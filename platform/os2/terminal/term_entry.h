// The terminal's terminfo entry as curses is given it: without the repeat
// sequence, which emulators that claim another's entry (urxvt as
// xterm-256color) don't know, so that a run of a character goes out as its
// characters.
#ifndef KELVORIT_TERMINAL_TERM_ENTRY_H
#define KELVORIT_TERMINAL_TERM_ENTRY_H

#include <curses.h>
#include <stdio.h>

// newterm(term, out, in) over a copy of term's entry (TERM's where term is
// null) that has no repeat sequence; over the entry as it is where no copy
// can be made.
SCREEN *newterm_without_repeat(const char *term, FILE *out, FILE *in);

#endif
