// Presses come one by one, without waiting to see whether a second follows:
// the browser takes a press on the selected line as the second of a double
// click.
#include "platform/os2/terminal/mouse.h"

#include <curses.h>

#include "platform/os2/terminal/terminal_codes.h"

namespace {

int click_col = 0;
int click_row = 0;

}  // namespace

void start_mouse()
{
  mouseinterval(0);
  mousemask(BUTTON1_PRESSED | BUTTON4_PRESSED | BUTTON5_PRESSED, nullptr);
}

int take_mouse_event(kbd_key *key)
{
  MEVENT event = {};
  if (getmouse(&event) != OK)
    return 0;
  *key = kbd_key{};
  if (event.bstate & BUTTON1_PRESSED) {
    click_col = event.x + 1;
    click_row = event.y + 1;
    key->scan = kbd_scan_click;
  } else if (event.bstate & BUTTON4_PRESSED) {
    key->scan = kbd_scan_wheel_up;
  } else if (event.bstate & BUTTON5_PRESSED) {
    key->scan = kbd_scan_wheel_down;
  } else {
    return 0;
  }
  return 1;
}

int last_mouse_cell(int *col, int *row)
{
  *col = click_col;
  *row = click_row;
  return click_col != 0;
}
