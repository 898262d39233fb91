// The display text of a report line: fold indicator, tree guides, connector
// and the directory's name, formed from the directory table when the line is
// drawn, so that the line table holds no text.
#ifndef KELVORIT_LINE_TEXT_H
#define KELVORIT_LINE_TEXT_H

#include "core/report.h"

struct formed_text {
  char text[text_size];  // code page 437 characters and the terminator
  uword cut;             // 1 when the text could not hold the whole name
};

void form_text(const report_line *line, formed_text *out);
// Bytes before the name in the text of a line at depth: 2 × depth + 1, or
// as many as the text holds.
uword text_prefix_length(uword depth);
// Width in columns of what the text shows of name after prefix bytes.
uword name_columns(const char *name, uword prefix);
// What the screen shows of name in at most max_cols columns, written into out
// (text_size bytes) the way a line's text shows it; *cols gets its width.
// Returns 1 when part of the name was left out.
uword form_name(const char *name, uword max_cols, char *out, uword *cols);
// The same into out of out_size bytes, for a text longer than a line's.
uword form_long_name(const char *name, uword max_cols, char *out, size_t out_size, uword *cols);

#endif
