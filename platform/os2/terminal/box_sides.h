// Without colours a box over the list (the files, the keys, the scan) has
// nothing to tell it from the list beside it but its top and bottom edges:
// its sides and corners are drawn as lines in their place.
#ifndef KELVORIT_TERMINAL_BOX_SIDES_H
#define KELVORIT_TERMINAL_BOX_SIDES_H

enum box_line {
  box_line_none,
  box_line_side,
  box_line_top_left,
  box_line_top_right,
  box_line_bottom_left,
  box_line_bottom_right,
};

// What the cell at col, row (0-based) of the video buffer shows on a
// terminal without colours, where it is a side or a corner of a box.
box_line box_line_at(int col, int row);

#endif
