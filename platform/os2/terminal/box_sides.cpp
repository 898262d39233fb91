// A box's sides are blanks on its own background, which a terminal without
// colours shows like any other blank. They are found by their neighbours:
// the left side is a blank where the background turns from another
// surface's (the list's) to the box's, the right side is the blank before
// the box's shadow (a dark grey full block) with another surface beyond it.
// The screen's grey ground (the list box's own surround) and the selection,
// in reverse video, are never taken for a box. A corner is an edge cell
// (a half block, shown as a horizontal line) above or below a side.
#include "platform/os2/terminal/box_sides.h"

#include "platform/os2/terminal/screen_cells.h"

namespace {

constexpr int grey = 7;
constexpr int dark_grey = 8;
constexpr int highlight_background = 4;

const host_cell *cell_at(int col, int row)
{
  if (col < 0 || row < 0 || col >= lvb.cols || row >= lvb.rows)
    return nullptr;
  return &lvb.cells[(size_t)row * lvb.cols + col];
}

int background(const host_cell &cell)
{
  return (cell.attr >> 4) & 7;
}

bool surface(const host_cell *cell)
{
  return cell != nullptr && background(*cell) != grey && background(*cell) != highlight_background;
}

bool blank(const host_cell *cell)
{
  return cell != nullptr && cell->form == cell_form_cp437 && cell->ch == ' ';
}

bool shadow(const host_cell *cell)
{
  return cell != nullptr && cell->form == cell_form_cp437 && cell->ch == 0xDB &&
         (cell->attr & 0x0F) == dark_grey;
}

bool half_block_edge(const host_cell *cell)
{
  return cell != nullptr && cell->form == cell_form_cp437 && (cell->ch == 0xDC || cell->ch == 0xDF);
}

bool left_side(int col, int row)
{
  const host_cell *cell = cell_at(col, row);
  const host_cell *before = cell_at(col - 1, row);
  return blank(cell) && surface(cell) && surface(before) &&
         background(*before) != background(*cell);
}

bool right_side(int col, int row)
{
  const host_cell *cell = cell_at(col, row);
  const host_cell *next = cell_at(col + 1, row);
  const host_cell *beyond = cell_at(col + 2, row);
  return blank(cell) && surface(cell) && shadow(next) && surface(beyond) &&
         background(*beyond) != background(*cell);
}

}  // namespace

box_line box_line_at(int col, int row)
{
  if (left_side(col, row) || right_side(col, row))
    return box_line_side;
  if (!half_block_edge(cell_at(col, row)))
    return box_line_none;
  if (left_side(col, row + 1))
    return box_line_top_left;
  if (right_side(col, row + 1))
    return box_line_top_right;
  if (left_side(col, row - 1))
    return box_line_bottom_left;
  if (right_side(col, row - 1))
    return box_line_bottom_right;
  return box_line_none;
}
