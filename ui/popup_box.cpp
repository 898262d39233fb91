// The boxes over the list. They keep inside the list rows and columns, so
// that a redraw of the page takes them and their shadows off again.
#include "ui/popup_box.h"

#include <string.h>

#include "platform/console.h"
#include "ui/frame.h"
#include "ui/layout.h"

uword place_popup(popup_box *box, sword rows)
{
  box->left = (sword)(1 + popup_cols_in + 1);
  box->right = (sword)(screen_cols() - popup_cols_in - 2);
  box->top = popup_top;
  const sword lowest = (sword)(screen_rows() - popup_rows_above_status - 1);
  // A low screen gives the box the list's first row too.
  if (lowest - box->top < 2)
    box->top = first_list_row;
  box->bottom = (sword)(box->top + rows + 1);
  if (box->bottom > lowest)
    box->bottom = lowest;
  return box->bottom - box->top >= 2 && box->right - box->left >= 8;
}

sword popup_rows(const popup_box *box)
{
  return (sword)(box->bottom - box->top - 1);
}

sword popup_text_left(const popup_box *box)
{
  return (sword)(box->left + 2);
}

sword popup_text_right(const popup_box *box)
{
  return (sword)(box->right - 2);
}

// Writes at most the columns from col to last of text; the texts of the
// boxes are the program's own, one column a byte.
static void put_cut(sword col, sword row, sword last, const char *text)
{
  if (col > last)
    return;
  char part[256];
  size_t length = strlen(text);
  const size_t room = (size_t)(last - col + 1);
  if (length > room)
    length = room;
  if (length > sizeof part - 1)
    length = sizeof part - 1;
  memcpy(part, text, length);
  part[length] = 0;
  con_goto(col, row);
  con_puts(part);
}

void draw_popup_frame(const popup_box *box, const char *title)
{
  draw_box(box->left, box->top, box->right, box->bottom, popup_colour, 1);
  con_set_fg(popup_fg);
  put_cut(popup_text_left(box), box->top, popup_text_right(box), title);
}

void draw_popup_note(const popup_box *box, const char *note)
{
  con_set_bg(popup_colour);
  con_set_fg(popup_fg);
  put_cut(popup_text_left(box), box->bottom, popup_text_right(box), note);
}

void put_popup_text(const popup_box *box, sword k, sword col, const char *text)
{
  put_cut(col, (sword)(box->top + 1 + k), popup_text_right(box), text);
}

void clear_popup_row(const popup_box *box, sword k)
{
  con_goto((sword)(box->left + 1), (sword)(box->top + 1 + k));
  put_run(0x20, (sword)(box->right - box->left - 1));
}
