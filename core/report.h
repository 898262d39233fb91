// The report lines: the visible part of the directory tree as a flat list in
// screen order, with display texts, counts, percentages and the bar scale.
#ifndef KELVORIT_REPORT_H
#define KELVORIT_REPORT_H

#include "platform/target.h"

struct report_line {
  bytes64 bytes;         // bytes of the files the line stands for
  uint32_t files;        // number of those files
  float percent;         // bytes as a percentage of grand_total
  uword name_col;        // bytes before the name in text (each one column)
  uword name_len;        // width of the name in screen columns
  uword dir;             // index of the directory in dir_table
  char text[text_size];  // fold indicator, tree guides, connector, name
};

extern report_line *line_table;
extern uword line_count;
extern uword name_width;   // widest text of the current list, in columns
extern float max_percent;  // bar scale, fixed by the first build
extern uword first_build;  // 1 until the first list has been built
// Guides of the ancestors of the line being built.
extern char tree_prefix[tree_prefix_size];

// Allocates the line table, one line per directory; 1, or 0 without memory.
uword alloc_lines();
// Builds the list anew from directory root (always the root, 1).
void rebuild_lines(uword root);
void emit_lines(uword index, uword depth, uword is_last);
void sum_subtree(uword index, report_line *line);

#endif
