// The message box, one of the boxes over the list: its rows are the
// program's own text but for a path, which is formed as the list forms
// names, so that any name shows in its columns.
#include "ui/message_box.h"

#include <stdio.h>
#include <string.h>

#include "core/line_text.h"
#include "platform/console.h"
#include "platform/services.h"
#include "ui/layout.h"
#include "ui/popup_box.h"

namespace {

// The columns a row of a box has for its text on this screen.
sword row_room()
{
  popup_box box;
  if (!place_popup(&box, message_rows_max))
    return 0;
  return (sword)(popup_text_right(&box) - popup_text_left(&box) + 1);
}

// Writes at most room bytes of the program's own text; what it wrote.
sword put_own(const char *text, sword room)
{
  char part[message_part_size];
  size_t n = strlen(text);
  if (room < 0)
    room = 0;
  if (n > (size_t)room)
    n = (size_t)room;
  memcpy(part, text, n);
  part[n] = 0;
  con_puts(part);
  return (sword)n;
}

void draw_row(const popup_box *at, sword k, const message_row *row)
{
  sword room = (sword)(popup_text_right(at) - popup_text_left(at) + 1);
  con_goto(popup_text_left(at), (sword)(at->top + 1 + k));
  room = (sword)(room - put_own(row->text, room));
  if (row->path[0]) {
    con_puts(row->path);
    if (row->cut)
      con_putc(cut_mark);
  }
  if (row->tail)
    put_own(row->tail, room);
}

}  // namespace

void begin_message(message_box *box, const char *title, const char *note)
{
  box->title = title;
  box->note = note;
  box->row_count = 0;
}

message_row *add_message_row(message_box *box, const char *text)
{
  message_row *row =
      &box->rows[box->row_count < message_rows_max ? box->row_count++ : message_rows_max - 1];
  snprintf(row->text, sizeof row->text, "%s", text);
  row->path[0] = 0;
  row->cut = 0;
  row->tail = nullptr;
  return row;
}

void put_message_path(message_row *row, const char *path, const char *tail)
{
  row->tail = tail;
  const sword room = (sword)(row_room() - (sword)strlen(row->text) - (sword)strlen(tail));
  uword cols = 0;
  row->cut = form_long_name(path, room > 2 ? (uword)room : 2, row->path, sizeof row->path, &cols);
  if (row->cut)
    form_long_name(path, room > 2 ? (uword)(room - 1) : 1, row->path, sizeof row->path, &cols);
}

uword draw_message(const message_box *box)
{
  popup_box at;
  if (!place_popup(&at, box->row_count))
    return 0;
  draw_popup_frame(&at, box->title);
  for (sword k = 0; k < box->row_count && k < popup_rows(&at); k++)
    draw_row(&at, k, &box->rows[k]);
  draw_popup_note(&at, box->note);
  return 1;
}

uword ask_message(const message_box *box)
{
  return draw_message(box) ? read_key() : 0;
}
