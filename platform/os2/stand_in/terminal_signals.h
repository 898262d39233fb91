// Giving the terminal back when a signal ends the program: the sequences and
// modes that restore it are prepared while the terminal is taken over, so
// that the handler only writes them.
#ifndef KELVORIT_STAND_IN_TERMINAL_SIGNALS_H
#define KELVORIT_STAND_IN_TERMINAL_SIGNALS_H

// Before curses takes the terminal on fd: keeps the shell's modes and
// catches every signal whose default action ends the program.
void signals_catch_fatal(int fd);
// Once curses has set the terminal up: prepares the sequences that give it
// back, and from now on a fatal signal sends them.
void signals_arm();
// The terminal is given back: a fatal signal leaves it as it is.
void signals_disarm();

#endif
