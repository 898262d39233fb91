// The program's optional hooks: what one program adds to the run that every
// program makes (its own options and what they ask of the run, a directory
// shown as a drive, a tree that came from elsewhere than the drive, a column
// of changes, the mouse). A program without them links the defaults in
// platform/unsupported/, which leave the run as it is everywhere.
#ifndef KELVORIT_PROGRAM_HOOKS_H
#define KELVORIT_PROGRAM_HOOKS_H

#include <stddef.h>

#include "platform/target.h"

// The run's own phases (app/run.cpp), in their order.

// What run_take_options returns when the run goes on.
constexpr int run_goes_on = -1;
// Takes the program's own options out of argv, leaving the program's name
// and the other arguments in order, *argc their count: run_goes_on, or the
// exit status to end with after a message.
int run_take_options(int *argc, char **argv);
// Before the drive is chosen: reads what the options name (scans kept in
// files). 1, or 0 after a message: the run ends with status 1.
uword run_prepare();
// The drive is chosen: opens what the options write (an export). 1, or 0
// after a message: the run ends with status 1.
uword run_open(char letter);
// Whether the list is shown on the screen and browsed after the scan.
uword run_on_screen();
// Whether the first list is in size order (1) rather than in name order.
uword run_starts_in_size_order();
// The list is ready and status holds the status line's text: writes what
// the options ask (the export's end, the printed list). The exit status: 0,
// or 1 after a message.
int run_finish(const char *status);
// The scan did not come to its list: what run_open opened is let go of.
void run_abandon();

// A command-line argument that names a directory (it begins with '/' or
// '.', which no drive letter does). Where the system can show a directory as
// a drive, the directory becomes the current drive; where it can't, the
// argument is not taken and stays what it was, an invalid drive letter.
enum : uword {
  directory_not_taken = 0,
  directory_taken = 1,    // the directory is the current drive now
  directory_refused = 2,  // no directory that can be read; the reason is
                          // on standard error
};
uword take_directory(const char *path);
// Any other argument but "/?" (a letter, a digit, '-'...), which may be a
// drive letter or name a directory: where the system can show a directory as
// a drive, the program tells them apart, and takes one that names a
// directory as take_directory does; an argument it leaves alone, and
// everywhere else every argument, is not taken and stays a drive letter.
uword take_directory_name(const char *arg);
// The usage's lines on the directory argument and any options the program
// has besides, each ending in a newline; "" where there are none.
const char *directory_usage();

// Where the tree comes from elsewhere than a drive (a scan read back from a
// file), the sentence the status line shows instead of the drive's summary,
// written into text (size bytes); 1, or 0 where the drive's own summary
// stands.
uword source_summary(char *text, size_t size);

// Where the tree is compared with earlier scans: the width of the column
// that shows each directory's change, its trailing blank included (0: there
// is no such column), the column's heading (by_change 1: the list is
// ordered by it), and the text of the change of directory dir (an index
// into the directory table), at most change_text_size - 1 bytes that take
// the column's width less its blank (a chart of the change over many scans
// takes more bytes than columns).
constexpr size_t change_text_size = 136;
uword change_width();
const char *change_heading(uword by_change);
void change_text(uword dir, char *text);
// Where there is such a column: the change of directory dir's whole size,
// *grew 1 and *bytes the bytes it grew by (a new directory: all of them), or
// *grew 0 and *bytes the bytes it shrank by (one that is gone: all it had).
void change_amount(uword dir, uword *grew, bytes64 *bytes);

// The arguments, separated by blanks, that start a run that deletes
// nothing, wherever they stand on the command line.
const char *read_only_switches();
// Where the tree can't be changed after the scan (a delete, or reading a
// directory again), why, in a sentence for the box over the list; 0 where
// it can. A tree that came from elsewhere than the drive can't be.
enum : uword { change_delete = 0, change_reread = 1 };
const char *change_refusal(uword change);
// What deleting the entry path (as delete_file names it) frees, where the
// system can tell it from what the list counts: a file with several hard
// links frees its bytes only when every link goes with it. *freed the bytes
// that go, *linked the files whose bytes stay for a link elsewhere, *total
// the bytes below path, each file counted once. 1, or 0 where it can't be
// told.
uword freed_bytes(const char *path, bytes64 *freed, bytes64 *total, uint32_t *linked);
// Where the system has a trash on the file system of the entry path (as
// delete_file names it), 1: move_to_trash moves the entry there, whole, so
// that it can be put back; 0 where there is none. move_to_trash gives 0
// when the entry has gone there, else the system's error code.
uword trash_usable(const char *path);
uword move_to_trash(const char *path);
// The tree on the drive is about to be read again or changed: whatever the
// system keeps of directories listed before (read ahead, held open) goes,
// so that the next searches see the drive as it is now.
void listings_stale();
// Where the system shows a directory as a drive: the path that the drive
// with letter stands for (the directory scanned, or the top directory of a
// scan read from a file), which the status line shows after its text; ""
// where the letter says it all.
const char *drive_place(char letter);

// 1 where the screen shows the arrow down (0x19) as an arrow; 0 where it has
// no such character (a terminal in ASCII) and would show a letter instead.
uword down_arrow_shown();

// The cell of the last key_click, 1-based; 0 when there has been none (on a
// platform without a mouse, always).
uword mouse_cell(sword *col, sword *row);

#endif
