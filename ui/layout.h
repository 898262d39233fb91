// Where the frame, the list and the scan box stand on the screen, in the
// numbers every part of the interface and its tests lay them out by.
#ifndef KELVORIT_LAYOUT_H
#define KELVORIT_LAYOUT_H

#include "platform/target.h"

// The smallest screen the layout is made for. After a resize to less, a
// notice asks for a larger one instead.
constexpr sword layout_min_cols = 64;
constexpr sword layout_min_rows = 8;

// The list box's top edge, where the column header stands, and the first
// row of the list inside it.
constexpr sword list_box_top = 4;
constexpr sword first_list_row = 5;
// Screen rows above and below the list rows: the title bar and its shadow,
// the box's top edge, its bottom edge and shadow, and the status line.
constexpr sword frame_rows = 7;

// The statistics start this many columns before the right edge (the Files
// column at its narrowest); the names' column and the bars end this many
// columns before it.
constexpr sword stats_from_right = 26;
constexpr sword names_from_right = 31;

// The names' column ends where the longest text ends, but never so far
// right that the bars have less than a third of the list's width (the
// screen but two columns each side). A text too long for it is cut with the
// mark, and a line's name keeps at least this many columns, its first
// characters and the mark, however deep the line: that room is taken from
// the bars first, and only then from the tree lines.
constexpr sword name_keep_cols = 4;

// The "Scanning directories..." box, its size with its edges, and where its
// progress number stands inside it.
constexpr sword scan_box_width = 31;
constexpr sword scan_box_height = 3;
constexpr sword scan_count_offset = 26;

// The boxes over the list (a directory's files, the keys): inside the list
// box, this many columns in from its sides, their top edge a row below the
// first list row and their bottom edge this many rows above the status line,
// so that their shadows fall on list rows, which a redraw of the page puts
// back.
constexpr sword popup_cols_in = 4;
constexpr sword popup_top = 6;
constexpr sword popup_rows_above_status = 3;
// Black on cyan.
constexpr uword popup_colour = 3;
constexpr uword popup_fg = 0;
// A file's size and share at the right of its row: " %8s  %6.2f ".
constexpr sword file_stats_width = 18;

// Stands where a text too wide for its place is cut. The right guillemet of
// code page 437 reads as "more follows" and is no tree graphic; it is
// written by a call of its own, so that no console can read it as the end of
// a character begun by the bytes before it.
constexpr int cut_mark = 0xAF;

// The selected line: yellow on red.
constexpr uword highlight_bg = 4;
constexpr uword highlight_fg = 14;

#endif
