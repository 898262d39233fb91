// Choosing the drive and the sentence that tells how full it is.
#ifndef KELVORIT_DRIVE_H
#define KELVORIT_DRIVE_H

#include "platform/target.h"

// The drive letter from the command line, or the current drive without an
// argument or when the argument names a directory the system takes as the
// current drive; 0 after the invalid-letter message on standard output, or
// after the system said why it refused the directory.
char choose_drive(int argc, char **argv);
// Forms the summary of the drive into text (summary_size bytes); 1, or 0 when
// the drive's size can't be had.
uword drive_summary(char letter, char *text);

#endif
