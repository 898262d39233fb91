// The rows of the list: a report line with its bar graph and statistics.
#ifndef KELVORIT_ROWS_H
#define KELVORIT_ROWS_H

#include "core/line_text.h"
#include "core/report.h"
#include "ui/layout.h"

struct row_view {
  sword row;                // screen row, 1-based
  uword line_no;            // 1-based number of the line shown there
  uword bar_width;          // bar area in half columns
  report_line *line;        // entry line_no - 1; not read past line_count
  const formed_text *text;  // the line's text; not read past line_count
};

// Columns the statistics take beyond the 25 of their header: the Files column
// widens for a count of six digits or more, and a comparison with an earlier
// scan adds the Change column; the bar area gives the room.
uword stats_extra();
// Where the statistics and their header begin, so that they end at column
// screen_cols() - 2.
sword stats_column();
// Width of the names' column in screen columns: name_width, but no more
// than leaves the bars a third of the list's width, unless the deepest
// line's prefix and its name's least room need more, and never more than
// keeps the statistics on the screen (0 when there is no room). The
// browser's bar width is 2 × (screen_cols() - names_from_right -
// stats_extra() - list_name_width()). A wider text is cut on screen with
// the mark, as is one that could not hold its whole name; a line too deep
// for its name's least room shows only the nearest of its tree lines.
uword list_name_width();
// Bar area of the rows in half columns; never negative, however narrow the
// screen.
uword list_bar_width();

// The header over the statistics, at the cursor.
void print_list_header();
void print_line_stats(const report_line *line);
void draw_line_name(const report_line *line, const formed_text *text, sword line_no,
                    sword top_line);
void draw_line(const row_view *view);

#endif
