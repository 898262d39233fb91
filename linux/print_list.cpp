// The printed list. Each line of the list is drawn through the console on
// one row of a memory screen four columns wider than the list, as the
// browser draws it inside its box, and the row between the box's edges is
// read back as text: code page 437 graphics become their Unicode characters
// in a UTF-8 locale and ASCII otherwise; names come out as the screen shows
// them, so control characters and bytes that are not UTF-8 are already "?".
#include "linux/print_list.h"

#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/dir_table.h"
#include "core/report.h"
#include "platform/console.h"
#include "platform/os2/linux/printable_name.h"
#include "platform/os2/terminal/memory_screen.h"
#include "ui/frame.h"
#include "ui/rows.h"

namespace {

// The box's edge and the blank beside it on either side of a row.
constexpr int box_margin = 2;
constexpr int default_width = 80;
constexpr int widest = 4000;

// Row row between the box's edges.
std::string row_text(sword row)
{
  return memory_screen_row(row, box_margin + 1, screen_cols() - box_margin);
}

void blank_row(sword row)
{
  con_goto(1, row);
  put_long_run(0x20, screen_cols());
}

// Each directory's depth is its parent's and one, the parent coming first
// in the table, so that a deep tree costs one step a directory.
void fold_to_depth(int depth)
{
  std::vector<int> depths(dir_count, 0);
  for (uword i = 2; i < dir_count; i++)
    depths[i] = depths[dir_table[i].parent] + 1;
  for (uword i = 1; i < dir_count; i++)
    dir_table[i].collapsed = dir_table[i].child_count != 0 && depths[i] >= depth;
  rebuild_lines(1);
}

}  // namespace

int print_list_width()
{
  const char *columns = getenv("COLUMNS");
  char *end = nullptr;
  long n = columns ? strtol(columns, &end, 10) : 0;
  const int narrowest = layout_min_cols - 2 * box_margin;
  if (!columns || end == columns || *end || n < narrowest || n > widest)
    return default_width;
  return (int)n;
}

void print_list_prepare()
{
  setlocale(LC_CTYPE, "");
  const bool utf8 = strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  memory_screen_open(print_list_width() + 2 * box_margin, layout_min_rows, utf8);
}

bool print_list(FILE *out, int depth, const char *status)
{
  if (depth >= 0)
    fold_to_depth(depth);
  const sword row = 2;
  blank_row(row);
  con_goto(stats_column(), row);
  print_list_header();
  fprintf(out, "%s\n", row_text(row).c_str());
  formed_text text;
  row_view view;
  view.row = row;
  view.bar_width = list_bar_width();
  view.text = &text;
  for (uword n = 1; n <= line_count; n++) {
    blank_row(row);
    view.line_no = n;
    view.line = &line_table[n - 1];
    form_text(view.line, &text);
    draw_line(&view);
    fprintf(out, "%s\n", row_text(row).c_str());
  }
  // The status text begins with the blank that keeps it off the screen's
  // edge; the name of a scan's file in it shows as names do.
  fprintf(out, "%s\n", printable_name(status[0] == ' ' ? status + 1 : status).c_str());
  return fflush(out) == 0 && !ferror(out);
}
