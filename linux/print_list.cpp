// The printed report. Each line of the list is drawn on one row of a screen
// in memory four columns wider than the report, as the browser draws it
// inside its box, and the row between the box's edges is read back. Code
// page 437 graphics become their Unicode characters in a UTF-8 locale and
// ASCII otherwise; names come out as the screen shows them, so control
// characters and bytes that are not UTF-8 are already "?".
#include "linux/print_list.h"

#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "core/dir_table.h"
#include "core/report.h"
#include "platform/console.h"
#include "platform/os2/terminal/cp437.h"
#include "platform/os2/terminal/screen_session.h"
#include "ui/frame.h"
#include "ui/rows.h"

namespace {

// The box's edge and the blank beside it on either side of a row.
constexpr int box_margin = 2;
constexpr int default_width = 80;
constexpr int widest = 4000;

bool utf8_output = true;

void put_utf8(std::string *out, uint32_t code)
{
  if (code < 0x80) {
    *out += (char)code;
  } else if (code < 0x800) {
    *out += (char)(0xC0 | code >> 6);
    *out += (char)(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out += (char)(0xE0 | code >> 12);
    *out += (char)(0x80 | (code >> 6 & 0x3F));
    *out += (char)(0x80 | (code & 0x3F));
  } else {
    *out += (char)(0xF0 | code >> 18);
    *out += (char)(0x80 | (code >> 12 & 0x3F));
    *out += (char)(0x80 | (code >> 6 & 0x3F));
    *out += (char)(0x80 | (code & 0x3F));
  }
}

// The ASCII form of the graphics a row holds; "?" for anything else.
char ascii_of(uint8_t ch)
{
  switch (ch) {
  case 0xDB:
  case 0xDD: return '#';
  case 0xB3:
  case 0xC3: return '|';
  case 0xC0: return '`';
  case 0xC4: return '-';
  case 0xAF: return '>';
  default: return ch >= 0x20 && ch < 0x7F ? (char)ch : '?';
  }
}

void put_cell(std::string *out, const host_cell &c)
{
  if (c.form == cell_form_wide_tail)
    return;
  if (c.form == cell_form_cp437) {
    if (utf8_output)
      put_utf8(out, c.ch == 0 ? ' ' : cp437_to_unicode(c.ch));
    else
      *out += c.ch == 0 ? ' ' : ascii_of(c.ch);
    return;
  }
  if (!utf8_output) {
    *out += c.code < 0x7F ? (char)c.code : '?';
    return;
  }
  put_utf8(out, c.code);
  for (int m = 0; m < c.marks; m++)
    put_utf8(out, c.mark[m]);
}

// Row row between the box's edges, its trailing blanks left off.
std::string row_text(sword row)
{
  std::string text;
  for (int col = box_margin; col < screen_cols() - box_margin; col++)
    put_cell(&text, screen_cell(col, row - 1));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void blank_row(sword row)
{
  con_goto(1, row);
  put_long_run(0x20, screen_cols());
}

void fold_to_depth(int depth)
{
  for (uword i = 1; i < dir_count; i++)
    dir_table[i].collapsed = dir_table[i].child_count != 0 && (int)dir_depth(i) >= depth;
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
  utf8_output = strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  screen_use_memory(print_list_width() + 2 * box_margin, layout_min_rows, ' ', 0x07, 0, 0);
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
  // The status text begins with the blank that keeps it off the screen's edge.
  fprintf(out, "%s\n", status[0] == ' ' ? status + 1 : status);
  return fflush(out) == 0 && !ferror(out);
}
