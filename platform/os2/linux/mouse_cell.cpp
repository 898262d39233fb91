// Where the last click of the terminal's mouse fell.
#include "platform/os2/terminal/mouse.h"
#include "platform/program_hooks.h"

uword mouse_cell(sword *col, sword *row)
{
  int c = 0;
  int r = 0;
  const int known = last_mouse_cell(&c, &r);
  *col = (sword)c;
  *row = (sword)r;
  return known ? 1 : 0;
}
