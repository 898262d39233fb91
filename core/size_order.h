// The order in which a directory's subdirectories are listed: by name, as
// the directory table keeps them, or by the bytes of their whole subtrees,
// largest first. The order changes only how the lines are walked; the table
// stays as it is.
#ifndef KELVORIT_SIZE_ORDER_H
#define KELVORIT_SIZE_ORDER_H

#include "platform/target.h"

// 1 while the lists are walked in size order, 0 in name order (the start).
extern uword size_order;
// Each block of subdirectories sorted largest first, in the block's own
// slots, and each directory's position in its sorted block; null until the
// first switch to size order.
extern uword *size_sorted;
extern uword *size_rank;

// Switches between name order (0) and size order (1). The first switch to
// size order sorts every directory's subdirectories once, after the subtree
// sums have been made; 1 when the order asked for is in force, 0 when there
// was no memory for the sorted order, and then name order stays.
uword set_size_order(uword on);
// After the directory table changed and its sums were made again: the
// sorted order is made anew where it is in force, and dropped otherwise,
// so that the next switch makes it. Without memory for it, name order.
void refresh_size_order();
// The first subdirectory of directory i in the order in force; 0 for none.
uword first_child_in_order(uword i);
// The subdirectory listed after subdirectory i of the same parent; 0 when i
// is the last.
uword next_child_in_order(uword i);
// Frees the sorted order and goes back to name order, as at program start.
// The program never calls it; tests call it so that each starts afresh.
void size_order_reset();

#endif
