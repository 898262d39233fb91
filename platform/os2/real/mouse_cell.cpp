// The OS/2 program reads the keyboard alone: it is never told of a click.
#include "platform/services.h"

uword mouse_cell(sword *col, sword *row)
{
  *col = 0;
  *row = 0;
  return 0;
}
