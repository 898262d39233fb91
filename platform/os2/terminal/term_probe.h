// What the terminal is, found out before curses takes it over.
#ifndef KELVORIT_TERMINAL_TERM_PROBE_H
#define KELVORIT_TERMINAL_TERM_PROBE_H

// 1 when terminfo knows the terminal named by TERM and it can move its
// cursor, with its size in *cols and *rows (the size the terminal reports,
// else terminfo's); 0 when not. Writes nothing to the terminal.
int probe_terminal(int *cols, int *rows);

#endif
