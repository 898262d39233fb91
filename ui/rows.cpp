// The rows of the list: a report line's text, its bar graph and its
// statistics, drawn at the cursor in the colours the browser has set.
#include "ui/rows.h"

#include <string.h>

#include "core/size_order.h"
#include "core/size_text.h"
#include "platform/console.h"
#include "platform/program_hooks.h"
#include "platform/services.h"
#include "ui/frame.h"
#include "ui/layout.h"

static const char list_header[] = " Files  Dir Size  %Total ";
// In size order an arrow down stands before the column the list is ordered by.
static const char size_order_header[] = " Files \x19" "Dir Size  %Total ";

// How much of a line's text fits the names' column.
struct text_fit {
  uword bytes;  // bytes of text shown
  uword cols;   // their width in screen columns
  uword cut;    // 1 when the rest is left off and the mark follows
};

// Columns the Files column takes beyond its least width.
static uword files_extra()
{
  return files_width > min_files_width ? (uword)(files_width - min_files_width) : 0;
}

uword stats_extra()
{
  return files_extra() + change_width();
}

sword stats_column()
{
  return (sword)(screen_cols() - stats_from_right - (sword)stats_extra());
}

uword list_name_width()
{
  sword room = (sword)(screen_cols() - names_from_right - (sword)stats_extra());
  if (room < 0)
    return 0;
  return name_width < (uword)room ? name_width : (uword)room;
}

uword list_bar_width()
{
  const sword room =
      (sword)(screen_cols() - names_from_right - (sword)stats_extra() - (sword)list_name_width());
  return room > 0 ? (uword)(2 * room) : 0;
}

// The prefix before name_col takes one column a byte; the name is measured a
// character at a time, so that a cut never splits a character. A text cut
// short already, having no room for its whole name, keeps its width: the
// mark takes its last column.
static text_fit fit_text(const report_line *line, const formed_text *text)
{
  uword room = list_name_width();
  text_fit fit = {(uword)strlen(text->text), (uword)(line->name_col + line->name_len), 0};
  if (fit.cols <= room && !text->cut)
    return fit;
  uword shown = fit.cols < room ? fit.cols : room;
  uword keep = shown > 0 ? shown - 1 : 0;  // a column for the mark
  fit.bytes = 0;
  fit.cols = 0;
  fit.cut = 1;
  while (text->text[fit.bytes]) {
    uword size = 1;
    uword cols = 1;
    if (fit.bytes >= line->name_col) {
      size = text_char_size(text->text + fit.bytes, &cols);
      if (size == 0) {  // a byte of no character still takes one cell
        size = 1;
        cols = 1;
      }
    }
    if (fit.cols + cols > keep)
      break;
    fit.bytes += size;
    fit.cols += cols;
  }
  return fit;
}

// Writes the shown bytes of text from byte from on, then the mark when the
// text was cut.
static void put_text_part(const char *text, uword from, const text_fit *fit)
{
  char part[text_size];
  uword length = fit->bytes - from;
  memcpy(part, text + from, length);
  part[length] = 0;
  con_puts(part);
  if (fit->cut)
    con_putc(cut_mark);
}

// The word Files stands over the right end of the counts, however wide.
void print_list_header()
{
  put_run(0x20, (sword)files_extra());
  // Where the change is shown, the size order is by the change, and the
  // arrow stands before that column.
  const uword by_change = size_order && change_width();
  con_puts(size_order && !by_change ? size_order_header : list_header);
  if (change_width())
    con_printf("%*s ", (int)change_width() - 1, change_heading(by_change));
}

void print_line_stats(const report_line *line)
{
  const char *size = format_size(line->bytes);
  con_printf(" %*lu  %8s  %6.2f ", (int)files_width, (unsigned long)line->files, size,
             (double)line->percent);
  if (change_width()) {
    char change[change_text_size];
    change_text(line->dir, change);
    con_printf("%*s ", (int)change_width() - 1, change);
  }
}

void draw_line_name(const report_line *line, const formed_text *text, sword line_no, sword top_line)
{
  sword row = (sword)(line_no - top_line + first_list_row);
  text_fit fit = fit_text(line, text);
  // When the cut falls before the name, only the mark stands for it.
  uword from = line->name_col < fit.bytes ? line->name_col : fit.bytes;
  con_goto((sword)(from + 3), row);
  put_text_part(text->text, from, &fit);
  con_goto(stats_column(), row);
  print_line_stats(line);
}

// Bar length in half columns: bar_width scaled by the line's share of the
// largest percentage; no blocks when there is no largest percentage.
static uword bar_length(const report_line *line, uword bar_width)
{
  if (!(max_percent > 0.0f))
    return 0;
  float share = line->percent / max_percent;
  double length = (double)bar_width * (double)share;
  if (!(length > 0.0))
    return 0;
  if (length >= (double)bar_width)
    return bar_width;
  return (uword)length;
}

// The bar text is full blocks, a half block for an odd length, then blanks;
// it is written in pieces of at most 255 characters, one on most screens.
static void draw_bar(const report_line *line, uword bar_width)
{
  char bar[256];
  uword length = bar_length(line, bar_width);
  uword colour = 10;
  if (length > 3 * bar_width / 4)
    colour = 12;
  else if (length > bar_width / 3)
    colour = 14;
  con_set_fg(colour);
  const uword cols = bar_width / 2;
  const uword full = length / 2;
  for (uword start = 0; start < cols; start += 255) {
    const uword piece = cols - start < 255 ? cols - start : 255;
    memset(bar, 0x20, piece);
    bar[piece] = 0;
    if (full > start)
      memset(bar, 0xDB, full - start < piece ? full - start : piece);
    if (length % 2 && full >= start && full < start + piece)
      bar[full - start] = (char)0xDD;
    con_puts(bar);
  }
  con_set_fg(15);
}

// The bar area never reaches past the room the names' column leaves, so a
// width that came from a negative difference can't overrun the row.
static uword usable_bar_width(uword bar_width)
{
  const uword room = list_bar_width();
  return bar_width / 2 > room / 2 ? room : bar_width;
}

void draw_line(const row_view *view)
{
  con_goto(3, view->row);
  if (view->line_no > line_count) {
    put_long_run(0x20, screen_cols() - 5);
    return;
  }
  const report_line *line = view->line;
  text_fit fit = fit_text(line, view->text);
  con_set_fg(15);
  put_text_part(view->text->text, 0, &fit);
  put_long_run(0x20, (sword)(list_name_width() + 1 - fit.cols - fit.cut));
  uword bar_width = usable_bar_width(view->bar_width);
  if (bar_width >= 20)
    draw_bar(line, bar_width);
  else
    put_run(0x20, bar_width / 2);
  con_putc(0x20);
  print_line_stats(line);
}
