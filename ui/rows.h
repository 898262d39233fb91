// The rows of the list: a report line with its bar graph and statistics.
#ifndef KELVORIT_ROWS_H
#define KELVORIT_ROWS_H

#include "core/report.h"

struct row_view {
  sword row;          // screen row, 1-based
  uword line_no;      // 1-based number of the line shown there
  uword bar_width;    // bar area in half columns
  report_line *line;  // entry line_no - 1; not read past line_count
};

// Width of the names' column in screen columns: name_width, capped so that the
// bar area and the statistics keep to the screen (0 below 31 columns). The
// browser's bar width is 2 × (screen_cols() - 31 - list_name_width()); a
// wider text is cut on screen with a mark where the cut is.
uword list_name_width();

void print_line_stats(const report_line *line);
void draw_line_name(const report_line *line, sword line_no, sword top_line);
void draw_line(const row_view *view);

#endif
