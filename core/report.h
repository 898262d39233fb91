// The report lines: the visible part of the directory tree as a flat list in
// screen order, with counts, percentages, the widths of the longest text and
// the largest file count, and the bar scale. A line's display text is formed
// from the tree when it is drawn (core/line_text.h).
#ifndef KELVORIT_REPORT_H
#define KELVORIT_REPORT_H

#include "platform/target.h"

struct report_line {
  bytes64 bytes;   // bytes of the files the line stands for
  uint32_t files;  // number of those files
  float percent;   // bytes as a percentage of grand_total
  uword dir;       // index of the directory in dir_table
  uword name_col;  // bytes before the name in the text (each one column)
  uword name_len;  // width of the name in screen columns
};

// The Files column is at least this wide; a longer count widens it.
constexpr uword min_files_width = 5;

extern report_line *line_table;
extern uword line_count;
extern uword name_width;    // widest text of the current list, in columns
extern uword prefix_width;  // widest tree prefix (name_col) of the current list
extern uword files_width;   // digits of the largest file count of the list, at least 5
extern float max_percent;   // bar scale, fixed by the first build
extern uword first_build;   // 1 until the first list has been built

// Allocates the line table, one line per directory; 1, or 0 without memory.
uword alloc_lines();
// Allocates the line table as alloc_lines does; where the target lets it,
// the tables are packed together and the last directories of the table left
// out, a growth step at a time, until the lines fit. 1, or 0 when not even the root's line can be
// had.
uword alloc_lines_leaving_dirs_out();
// After the directory table changed: one line per directory again. 1, or 0
// without memory, and then the old line table stays.
uword refit_lines();
// Builds the list anew from directory root (always the root, 1), with every
// directory's subtree sums.
void rebuild_lines(uword root);
// Folds (collapsed 1) or unfolds (0) the directory of line line_no, which is
// not line 1 and has subdirectories, and changes only what that changes: its
// line, and the lines of its subtree taken out or put in behind it. The
// lines before it keep their numbers.
void set_line_fold(uword line_no, uword collapsed);
// Frees the line table and puts every variable of the list back to its value
// at program start. The program never calls it; tests call it so that each
// starts afresh.
void report_reset();

#endif
