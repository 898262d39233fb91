// The keys and what they do, one a row; on a low screen the rows that fit.
// The rows fit the narrowest screen the layout is made for.
#include "ui/help_box.h"

#include "platform/console.h"
#include "ui/layout.h"
#include "ui/popup_box.h"
#include "ui/tree_keys.h"

namespace {

const char deletes_row[] = "d  r         delete (in f: the file), read again";
// Where d deletes nothing.
const char deletes_off_row[] = "d  r         delete: off here; read again";

const char *const help_rows[] = {
    "Up, Down     previous line, next line",
    "PgUp, PgDn   a page up, a page down",
    "Home, End    first line, last line",
    "Enter  + -   fold or unfold, unfold, fold",
    "Right        unfold, or go to its first one",
    "Left         fold, or go to the parent directory",
    "s  n         subdirectories by size, by name",
    "f            the files of the directory",
    deletes_row,
    "?, F1        these keys",
    "Esc          quit, or close a box",
};
constexpr sword help_row_count = (sword)(sizeof help_rows / sizeof help_rows[0]);

}  // namespace

void draw_help_box()
{
  popup_box box;
  if (!place_popup(&box, help_row_count))
    return;
  draw_popup_frame(&box, " Keys ");
  for (sword k = 0; k < help_row_count && k < popup_rows(&box); k++) {
    const char *row = help_rows[k];
    if (row == deletes_row && deletes_off())
      row = deletes_off_row;
    put_popup_text(&box, k, popup_text_left(&box), row);
  }
  draw_popup_note(&box, " Any key closes this box ");
}
