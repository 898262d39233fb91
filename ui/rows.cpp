// The rows of the list: a report line's text, its bar graph and its
// statistics, drawn at the cursor in the colours the browser has set.
#include "ui/rows.h"

#include <string.h>

#include "core/dir_table.h"
#include "core/size_order.h"
#include "core/size_text.h"
#include "platform/console.h"
#include "platform/program_hooks.h"
#include "platform/services.h"
#include "ui/frame.h"
#include "ui/layout.h"

static const char list_header[] = " Files  Dir Size  %Total ";
// In size order an arrow down stands before the column the list is ordered by.
static const char size_order_header[] = " Files \x19"
                                        "Dir Size  %Total ";
// The same columns when they show the bytes the files take on the disk.
static const char disk_use_header[] = " Files  Disk Use  %Total ";
static const char disk_use_order_header[] = " Files \x19"
                                            "Disk Use  %Total ";
// Where the screen has no arrow, whose stand-in letter would read as part
// of the name, a wedge drawn in two strokes follows the name instead.
static const char size_order_plain_header[] = " Files  Dir Size\\/ %Total ";
static const char disk_use_order_plain_header[] = " Files  Disk Use\\/ %Total ";

// What the names' column shows of a line's text: its tree lines, shortened
// where the name would not keep its least room, and its name, cut with the
// mark where it doesn't fit.
struct text_fit {
  char text[2 * text_size];  // the bytes shown, the mark left out
  uword bytes;               // their number
  uword name_from;           // bytes before the name (one column each)
  uword cols;                // their width in screen columns
  uword cut;                 // 1 when the rest is left off and the mark follows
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
  const sword room = (sword)(screen_cols() - names_from_right - (sword)stats_extra());
  if (room <= 0)
    return 0;
  const sword bars = (sword)((screen_cols() - 4) / 3);
  sword limit = room > bars ? (sword)(room - bars) : 0;
  sword least = (sword)(prefix_width + name_keep_cols);
  if (least > room)
    least = room;
  if (limit < least)
    limit = least;
  return name_width < (uword)limit ? name_width : (uword)limit;
}

uword list_bar_width()
{
  const sword room =
      (sword)(screen_cols() - names_from_right - (sword)stats_extra() - (sword)list_name_width());
  return room > 0 ? (uword)(2 * room) : 0;
}

// Bytes of the character at s and its columns; a byte of no character
// still takes one cell.
static uword char_at(const char *s, uword *cols)
{
  const uword size = text_char_size(s, cols);
  if (size != 0)
    return size;
  *cols = 1;
  return 1;
}

static uword columns_of(const char *s)
{
  uword total = 0;
  while (*s) {
    uword cols;
    s += char_at(s, &cols);
    total += cols;
  }
  return total;
}

static void append(text_fit *fit, const char *bytes, uword length, uword cols)
{
  memcpy(fit->text + fit->bytes, bytes, length);
  fit->bytes += length;
  fit->cols += cols;
}

// The tree lines of a prefix of prefix bytes in at most room columns: the
// fold mark, then the guides of the nearest ancestors and the connector,
// whole pairs of them, the outer ancestors' left out.
static void fit_prefix(text_fit *fit, const char *text, uword prefix, uword room)
{
  uword shown = prefix < room ? prefix : room;
  if (shown > 0 && (prefix - shown) % 2 != 0)
    --shown;
  if (shown == 0)
    return;
  append(fit, text, 1, 1);
  append(fit, text + prefix - (shown - 1), shown - 1, shown - 1);
}

// The name in room columns. A name that doesn't fit is cut at a character
// boundary with the mark after it; one cut short already (cut 1) keeps its
// width, the mark taking its last column.
static void fit_name(text_fit *fit, const char *name, uword cut, uword room)
{
  const uword cols = columns_of(name);
  if (!cut && cols <= room) {
    append(fit, name, (uword)strlen(name), cols);
    return;
  }
  const uword shown = cols < room ? cols : room;
  const uword keep = shown > 0 ? shown - 1 : 0;
  uword used = 0;
  for (uword at = 0; name[at];) {
    uword width;
    const uword size = char_at(name + at, &width);
    if (used + width > keep)
      break;
    append(fit, name + at, size, width);
    used += width;
    at += size;
  }
  fit->cut = 1;
}

// The prefix before name_col takes one column a byte. A text whose room
// ended before the name's first characters (a deep line of a target with
// short texts) takes the name from the directory table.
static text_fit fit_text(const report_line *line, const formed_text *text)
{
  const uword room = list_name_width();
  const uword length = (uword)strlen(text->text);
  const uword prefix = line->name_col < length ? line->name_col : length;
  text_fit fit;
  fit.bytes = 0;
  fit.cols = 0;
  fit.cut = 0;
  if (line->name_col + line->name_len <= room && !text->cut) {
    append(&fit, text->text, length, (uword)(line->name_col + line->name_len));
    fit.name_from = prefix;
    return fit;
  }
  const uword keep = (uword)name_keep_cols;
  fit_prefix(&fit, text->text, prefix,
             prefix + keep <= room ? prefix
             : room > keep         ? room - keep
                                   : 0);
  fit.name_from = fit.bytes;
  const char *name = text->text + prefix;
  uword cut = text->cut;
  char formed[text_size];
  if (text->cut && columns_of(name) + 1 < keep) {
    uword cols;
    cut = form_name(dir_name(line->dir), (uword)-1, formed, &cols);
    name = formed;
  }
  fit_name(&fit, name, cut, room - fit.cols);
  return fit;
}

// Writes the shown bytes from byte from on, then the mark when the text was
// cut.
static void put_text_part(const text_fit *fit, uword from)
{
  char part[2 * text_size];
  uword length = fit->bytes - from;
  memcpy(part, fit->text + from, length);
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
  const uword by_size = size_order && !by_change;
  const uword arrow = down_arrow_shown();
  if (shown_figure == figure_disk_use)
    con_puts(!by_size ? disk_use_header
             : arrow  ? disk_use_order_header
                      : disk_use_order_plain_header);
  else
    con_puts(!by_size ? list_header : arrow ? size_order_header : size_order_plain_header);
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
  con_goto((sword)(fit.name_from + 3), row);
  put_text_part(&fit, fit.name_from);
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
  put_text_part(&fit, 0);
  put_long_run(0x20, (sword)(list_name_width() + 1 - fit.cols - fit.cut));
  uword bar_width = usable_bar_width(view->bar_width);
  if (bar_width >= 20)
    draw_bar(line, bar_width);
  else
    put_run(0x20, bar_width / 2);
  con_putc(0x20);
  print_line_stats(line);
}
