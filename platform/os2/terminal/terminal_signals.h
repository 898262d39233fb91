// Giving the terminal back when a signal ends the program: the sequences and
// modes that restore it are prepared while the terminal is taken over, so
// that the handler only writes them.
#ifndef KELVORIT_TERMINAL_TERMINAL_SIGNALS_H
#define KELVORIT_TERMINAL_TERMINAL_SIGNALS_H

// Before curses takes the terminal on fd: keeps the shell's modes, catches
// every signal whose default action ends the program, and Ctrl+Z (SIGTSTP)
// and SIGCONT, and holds them back until signals_arm.
void signals_catch_fatal(int fd);
// Once curses has set the terminal up: prepares the sequences that give it
// back and take it again, keeps the program's modes, and from now on a
// fatal signal or a stop gives the terminal back. Signals held back since
// signals_catch_fatal arrive now.
void signals_arm();
// 1 once after the program went on from a stop and took the terminal again:
// the screen must be sent whole.
int signals_take_continued();
// The terminal is given back: a fatal signal leaves it as it is.
void signals_disarm();

#endif
