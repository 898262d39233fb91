// The report lines: the visible part of the tree flattened in pre-order, each
// with its counts and share of all bytes. A fold or unfold changes only the
// lines it takes out or puts in; the widths of the list are kept up to date
// by counting how many lines have each width.
#include "core/report.h"

#include <stdlib.h>
#include <string.h>

#include "core/dir_table.h"
#include "core/line_text.h"
#include "core/size_order.h"

report_line *line_table = 0;
uword line_count = 0;
uword name_width = 0;
uword prefix_width = 0;
uword files_width = min_files_width;
float max_percent = 0.0f;
uword first_build = 1;

// Lines of the current list by the width of their text in columns: a
// character takes at most two columns, so no text is wider than twice its
// bytes.
static const uword widest_text = 2 * (text_size - 1);
static uword lines_of_width[widest_text + 1];
// Lines of the current list by the number of digits of their file count.
static const uword count_digits = 10;
static uword lines_of_digits[count_digits + 1];
// Lines of the current list by the bytes of their tree prefix.
static uword lines_of_prefix[text_size];

// Without a root record there is no list to hold, and none is allocated.
uword alloc_lines()
{
  size_t entries = (size_t)(dir_count - 1);
  if (entries == 0)
    return 0;
  void *table = calloc(entries, sizeof(report_line));
  if (!table)
    return 0;
  line_table = (report_line *)table;
  return 1;
}

uword refit_lines()
{
  const size_t entries = (size_t)(dir_count - 1);
  void *table = realloc(line_table, entries * sizeof(report_line));
  if (!table)
    return 0;
  line_table = (report_line *)table;
  return 1;
}

uword alloc_lines_leaving_dirs_out()
{
  const uword step = 10;
  if (alloc_lines())
    return 1;
  if (!lines_may_leave_dirs_out)
    return 0;
  pack_tables();
  while (!alloc_lines()) {
    if (dir_count <= 2)
      return 0;
    leave_out_dirs(dir_count > step + 2 ? (uword)(dir_count - step) : 2);
    pack_tables();
  }
  return 1;
}

static uword text_width(const report_line *line)
{
  const size_t width = (size_t)line->name_col + line->name_len;
  return (uword)(width < widest_text ? width : widest_text);
}

static uword digits_of(uint32_t count)
{
  uword digits = 1;
  for (; count >= 10; count /= 10)
    ++digits;
  return digits;
}

// Counts line into the widths of the list, which can only grow by it.
static void count_in(const report_line *line)
{
  const uword width = text_width(line);
  const uword digits = digits_of(line->files);
  ++lines_of_width[width];
  ++lines_of_digits[digits];
  ++lines_of_prefix[line->name_col];
  if (width > name_width)
    name_width = width;
  if (line->name_col > prefix_width)
    prefix_width = line->name_col;
  if (digits > files_width)
    files_width = digits;
}

// Counts line out; settle_widths then brings the widths down to what the
// lines left need.
static void count_out(const report_line *line)
{
  --lines_of_width[text_width(line)];
  --lines_of_digits[digits_of(line->files)];
  --lines_of_prefix[line->name_col];
}

static void settle_widths()
{
  while (name_width > 0 && lines_of_width[name_width] == 0)
    --name_width;
  while (prefix_width > 0 && lines_of_prefix[prefix_width] == 0)
    --prefix_width;
  while (files_width > min_files_width && lines_of_digits[files_width] == 0)
    --files_width;
}

static float percent_of(bytes64 bytes)
{
  if (grand_total == 0)
    return 0.0f;
  return (float)((double)bytes / (double)grand_total * 100.0);
}

// A folded line stands for its whole subtree, an unfolded one for its own
// files.
static void set_counts(report_line *line)
{
  const dir_record *r = &dir_table[line->dir];
  line->files = r->collapsed ? r->tree_files : r->file_count;
  line->bytes = r->collapsed ? r->tree_bytes : own_bytes(r);
  line->percent = percent_of(line->bytes);
}

static void put_line(report_line *line, uword i, uword depth)
{
  line->dir = i;
  line->name_col = text_prefix_length(depth);
  line->name_len = name_columns(dir_name(i), line->name_col);
  set_counts(line);
  count_in(line);
}

// The directory after i in the list's order within the subtree of top, or
// 0 past its end: i's first subdirectory when i is unfolded, else the next
// subdirectory of i's parent or of its nearest ancestor below top that has
// one, in the order in force. *depth follows the directory returned.
static uword next_shown(uword top, uword i, uword *depth)
{
  const dir_record *r = &dir_table[i];
  if (r->child_count && !r->collapsed) {
    ++*depth;
    return first_child_in_order(i);
  }
  for (; i != top; i = dir_table[i].parent, --*depth) {
    const uword next = next_child_in_order(i);
    if (next)
      return next;
  }
  return 0;
}

// Lines that directory top, unfolded, shows below its own.
static uword lines_below(uword top)
{
  uword count = 0;
  uword depth = 0;
  for (uword i = next_shown(top, top, &depth); i; i = next_shown(top, i, &depth))
    ++count;
  return count;
}

// The bar scale is fixed by the first list; later lists keep it, so that
// every bar of the run is drawn to the same scale. The root's line shows no
// fold indicator: it can't be folded.
void rebuild_lines(uword root)
{
  if (!line_table)
    return;
  sum_subtrees();
  float kept = max_percent;
  line_count = 0;
  name_width = 0;
  prefix_width = 0;
  files_width = min_files_width;
  memset(lines_of_width, 0, sizeof lines_of_width);
  memset(lines_of_digits, 0, sizeof lines_of_digits);
  memset(lines_of_prefix, 0, sizeof lines_of_prefix);
  max_percent = 0.0f;
  uword depth = 0;
  for (uword i = root; i; i = next_shown(root, i, &depth)) {
    report_line *line = &line_table[line_count++];
    put_line(line, i, depth);
    if (line->percent > max_percent)
      max_percent = line->percent;
  }
  if (first_build)
    first_build = 0;
  else
    max_percent = kept;
}

// Takes out the count lines behind line at, which the fold has hidden.
static void take_out_lines(uword at, uword count)
{
  for (uword k = at; k < at + count; ++k)
    count_out(&line_table[k]);
  memmove(&line_table[at], &line_table[at + count],
          (size_t)(line_count - at - count) * sizeof(report_line));
  line_count = (uword)(line_count - count);
}

// Puts in behind line at the count lines that unfolding directory top shows
// below its own.
static void put_in_lines(uword at, uword top, uword count)
{
  memmove(&line_table[at + count], &line_table[at],
          (size_t)(line_count - at) * sizeof(report_line));
  line_count = (uword)(line_count + count);
  uword depth = dir_depth(top);
  for (uword i = next_shown(top, top, &depth); i; i = next_shown(top, i, &depth))
    put_line(&line_table[at++], i, depth);
}

void set_line_fold(uword line_no, uword collapsed)
{
  if (line_no < 2 || line_no > line_count)
    return;
  report_line *line = &line_table[line_no - 1];
  dir_record *r = &dir_table[line->dir];
  if (r->child_count == 0 || !r->collapsed == !collapsed)
    return;
  count_out(line);
  if (collapsed) {
    take_out_lines(line_no, lines_below(line->dir));
    r->collapsed = 1;
  } else {
    r->collapsed = 0;
    put_in_lines(line_no, line->dir, lines_below(line->dir));
  }
  set_counts(line);
  count_in(line);
  settle_widths();
}

void report_reset()
{
  free(line_table);
  line_table = 0;
  line_count = 0;
  name_width = 0;
  prefix_width = 0;
  files_width = min_files_width;
  max_percent = 0.0f;
  first_build = 1;
  memset(lines_of_width, 0, sizeof lines_of_width);
  memset(lines_of_digits, 0, sizeof lines_of_digits);
  memset(lines_of_prefix, 0, sizeof lines_of_prefix);
}
