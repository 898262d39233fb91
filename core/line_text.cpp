// The display text of a report line, formed from the directory table.
#include "core/line_text.h"

#include <string.h>

#include "core/dir_table.h"
#include "core/size_order.h"
#include "platform/services.h"

// Characters a text holds, its terminator aside.
static const size_t text_room = text_size - 1;

uword text_prefix_length(uword depth)
{
  const size_t prefix = 2 * (size_t)depth + 1;
  return (uword)(prefix < text_room ? prefix : text_room);
}

// Writes what a text shows of name into out, at most room bytes and the
// terminator, a character at a time as the screen shows it: a byte that can't
// be shown becomes "?", and so does a mark of no width that has no character
// of the name to join; a character that doesn't fit whole ends the text
// there, so it is cut at a character boundary; so does one that would take
// the text past max_cols columns. *cols gets the width of what was written
// and *cut 1 when part of the name was left out.
static void put_name(char *out, const char *name, size_t room, uword max_cols, uword *cols,
                     uword *cut)
{
  size_t used = 0;
  size_t left = strlen(name);
  *cols = 0;
  *cut = 0;
  while (left) {
    const unsigned char b = (unsigned char)*name;
    shown_char shown;
    const uword showable =
        b >= 32 && b != 127 && show_name_char(name, &shown) && shown.size <= left;
    if (!showable)
      shown.size = 1;
    if (!showable || (shown.cols == 0 && *cols == 0)) {
      shown.text[0] = '?';
      shown.length = 1;
      shown.cols = 1;
    }
    if (used + shown.length > room || *cols + shown.cols > max_cols) {
      *cut = 1;
      break;
    }
    memcpy(out + used, shown.text, shown.length);
    used += shown.length;
    *cols += shown.cols;
    name += shown.size;
    left -= shown.size;
  }
  out[used] = 0;
}

uword name_columns(const char *name, uword prefix)
{
  char shown[text_size];
  uword cols;
  uword cut;
  put_name(shown, name, text_room - prefix, (uword)-1, &cols, &cut);
  return cols;
}

uword form_name(const char *name, uword max_cols, char *out, uword *cols)
{
  uword cut;
  put_name(out, name, text_room, max_cols, cols, &cut);
  return cut;
}

uword form_long_name(const char *name, uword max_cols, char *out, size_t out_size, uword *cols)
{
  uword cut;
  put_name(out, name, out_size - 1, max_cols, cols, &cut);
  return cut;
}

static uword is_last_child(uword i)
{
  return next_child_in_order(i) == 0;
}

// The connector of the line's own directory, then going up, the guide of
// each ancestor below the root: a vertical line where that ancestor has
// subdirectories after it, blanks where it is the last, and blanks for the
// ancestors deeper than tree_prefix_size keeps guides for. Whatever passes
// the text's room is left out.
void form_text(const report_line *line, formed_text *out)
{
  const uword dir = line->dir;
  const dir_record *r = &dir_table[dir];
  const uword depth = dir_depth(dir);
  const size_t prefix = text_prefix_length(depth);
  char *text = out->text;
  text[0] = depth == 0 || r->child_count == 0 ? ' ' : r->collapsed ? '+' : '-';
  uword a = dir;
  for (uword level = depth; level > 0; --level) {
    const size_t pos = 2 * (size_t)level - 1;
    char first = ' ';
    char second = ' ';
    if (level == depth) {
      first = is_last_child(a) ? '\xC0' : '\xC3';
      second = '\xC4';
    } else if (2 * (size_t)level < tree_prefix_size && !is_last_child(a)) {
      first = '\xB3';
    }
    if (pos < prefix)
      text[pos] = first;
    if (pos + 1 < prefix)
      text[pos + 1] = second;
    a = dir_table[a].parent;
  }
  uword cols;
  put_name(text + prefix, dir_name(dir), text_room - prefix, (uword)-1, &cols, &out->cut);
  if (2 * (size_t)depth + 1 > text_room)
    out->cut = 1;
}
