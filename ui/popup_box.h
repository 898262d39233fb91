// The boxes shown over the list: where they stand, their frame with a title
// on the top edge and a note on the bottom edge, and their rows.
#ifndef KELVORIT_POPUP_BOX_H
#define KELVORIT_POPUP_BOX_H

#include "platform/target.h"

struct popup_box {
  sword left, top, right, bottom;  // the box's edges, as draw_box takes them
};

// Places a box for rows body rows (fewer when the screen has less room);
// 0 when the screen has no room for a single one.
uword place_popup(popup_box *box, sword rows);
// Rows inside the box.
sword popup_rows(const popup_box *box);
// The first and last columns a row's text takes, a blank in from the sides.
sword popup_text_left(const popup_box *box);
sword popup_text_right(const popup_box *box);
// The box with its shadow, title at the left of its top edge (cut to the
// box), and popup_fg on popup_colour left current.
void draw_popup_frame(const popup_box *box, const char *title);
// Text at the left of the bottom edge, cut to the box.
void draw_popup_note(const popup_box *box, const char *note);
// Writes text at column col of the box's row k (0 the first), cut at the
// row's last text column.
void put_popup_text(const popup_box *box, sword k, sword col, const char *text);
// Blanks row k in the current colours.
void clear_popup_row(const popup_box *box, sword k);

#endif
