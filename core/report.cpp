// The report lines: the visible part of the tree flattened in pre-order, each
// with its display text, counts and share of all bytes.
#include "core/report.h"

#include <stdlib.h>
#include <string.h>

#include "core/dir_table.h"
#include "platform/services.h"

report_line *line_table = 0;
uword line_count = 0;
uword name_width = 0;
float max_percent = 0.0f;
uword first_build = 1;
char tree_prefix[tree_prefix_size];

// The text being built: bytes used, and set once a character did not fit,
// after which nothing more is appended, so a text is cut at a character
// boundary. Kept here rather than on the stack of the recursion.
static size_t text_len;
static uword text_full;

// Without a root record there is no list to hold, and none is allocated.
uword alloc_lines()
{
  size_t entries = (size_t)(dir_count - 1);
  if (entries == 0 || entries > max_line_table_bytes / sizeof(report_line))
    return 0;
  void *table = calloc(entries, sizeof(report_line));
  if (!table)
    return 0;
  line_table = (report_line *)table;
  return 1;
}

// Appends the size bytes at s to the line's text if they fit whole.
static uword append_bytes(report_line *line, const char *s, size_t size)
{
  if (text_full || text_len + size >= text_size) {
    text_full = 1;
    return 0;
  }
  memcpy(line->text + text_len, s, size);
  text_len += size;
  line->text[text_len] = 0;
  return 1;
}

static void append_char(report_line *line, char c)
{
  append_bytes(line, &c, 1);
}

// Appends the name, a character at a time; a byte that can't be shown
// becomes "?". name_len counts the columns of what was kept.
static void append_name(report_line *line, const char *name)
{
  size_t left = strlen(name);
  while (left) {
    unsigned char b = (unsigned char)*name;
    uword cols = 1;
    uword size = 0;
    if (b >= 32 && b != 127)
      size = text_char_size(name, &cols);
    if (size == 0 || size > left) {
      if (!append_bytes(line, "?", 1))
        return;
      line->name_len += 1;
      size = 1;
    } else {
      if (!append_bytes(line, name, size))
        return;
      line->name_len += cols;
    }
    name += size;
    left -= size;
  }
}

// Appends the guides of the line's ancestors, 2 × (depth − 1) characters:
// those tree_prefix holds, then blanks for levels deeper than it keeps.
static void append_guides(report_line *line, uword depth)
{
  size_t want = 2 * (size_t)(depth - 1);
  size_t k = 0;
  for (; tree_prefix[k]; ++k)
    append_char(line, tree_prefix[k]);
  for (; k < want; ++k)
    append_char(line, ' ');
}

// Indicator, guides, connector and name of directory i at depth.
static void build_text(report_line *line, uword i, uword depth, uword is_last)
{
  const dir_record *r = &dir_table[i];
  text_len = 0;
  text_full = 0;
  line->text[0] = 0;
  line->name_len = 0;
  if (r->child_count)
    append_char(line, r->collapsed ? '+' : '-');
  else
    append_char(line, ' ');
  if (depth > 1)
    append_guides(line, depth);
  if (depth) {
    append_char(line, is_last ? '\xC0' : '\xC3');
    append_char(line, '\xC4');
  }
  line->name_col = (uword)text_len;
  append_name(line, r->name);
}

// Writes the guide of directory i, at depth, into tree_prefix where it fits.
static void write_guide(uword i, uword depth)
{
  size_t pos = 2 * (size_t)(depth - 1);
  if (pos + 2 >= tree_prefix_size)
    return;
  const dir_record *p = &dir_table[dir_table[i].parent];
  uword last = i == p->first_child + p->child_count - 1;
  tree_prefix[pos] = last ? ' ' : '\xB3';
  tree_prefix[pos + 1] = ' ';
  tree_prefix[pos + 2] = 0;
}

static float percent_of(bytes64 bytes)
{
  if (grand_total == 0)
    return 0.0f;
  return (float)((double)bytes / (double)grand_total * 100.0);
}

void sum_subtree(uword index, report_line *line)
{
  const dir_record *r = &dir_table[index];
  line->files += r->file_count;
  line->bytes += r->byte_count;
  for (uword k = 0; k < r->child_count; ++k)
    sum_subtree(r->first_child + k, line);
}

void emit_lines(uword index, uword depth, uword is_last)
{
  report_line *line = &line_table[line_count++];
  const dir_record *r = &dir_table[index];
  line->dir = index;
  build_text(line, index, depth, is_last);
  if (line->name_col + line->name_len > name_width)
    name_width = line->name_col + line->name_len;
  if (r->collapsed) {
    line->files = 0;
    line->bytes = 0;
    sum_subtree(index, line);
  } else {
    line->files = r->file_count;
    line->bytes = r->byte_count;
  }
  line->percent = percent_of(line->bytes);
  if (line->percent > max_percent)
    max_percent = line->percent;
  if (r->child_count == 0 || r->collapsed)
    return;
  for (uword k = 0; k < r->child_count; ++k) {
    if (depth)
      write_guide(index, depth);
    emit_lines(r->first_child + k, depth + 1, k + 1 == r->child_count);
  }
}

// The bar scale is fixed by the first list; later lists keep it, so that
// every bar of the run is drawn to the same scale.
void rebuild_lines(uword root)
{
  if (!line_table)
    return;
  float kept = max_percent;
  line_count = 0;
  name_width = 0;
  max_percent = 0.0f;
  tree_prefix[0] = 0;
  emit_lines(root, 0, 0);
  if (first_build)
    first_build = 0;
  else
    max_percent = kept;
  line_table[0].text[0] = ' ';
}
