// The keys and what they do, one a row; on a low screen the rows that fit.
// The rows fit the narrowest screen the layout is made for.
#include "ui/help_box.h"

#include "platform/console.h"
#include "ui/layout.h"
#include "ui/popup_box.h"

namespace {

const char *const help_rows[] = {
    "Up, Down     previous line, next line",
    "PgUp, PgDn   a page up, a page down",
    "Home, End    first line, last line",
    "Enter        fold or unfold the directory",
    "+  -         unfold it, fold it",
    "Right        unfold, or go to its first one",
    "Left         fold, or go to the parent directory",
    "s  n         subdirectories by size, by name",
    "f            the files of the directory",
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
  for (sword k = 0; k < help_row_count && k < popup_rows(&box); k++)
    put_popup_text(&box, k, popup_text_left(&box), help_rows[k]);
  draw_popup_note(&box, " Any key closes this box ");
}
