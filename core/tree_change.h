// Changing the directory table after the scan: a directory and everything
// below it taken out (a delete), or read again in place (a rescan, a
// filter). The table keeps the order the scan gives it: a directory's
// subdirectories are one block, followed by the blocks below them in the
// order the scan reads them, so that everything below a directory is one
// run of records, and its names one run of the name pool. Every change
// keeps that order. The sums (sum_subtrees) and the lines (rebuild_lines)
// are the caller's to make again afterwards.
#ifndef KELVORIT_TREE_CHANGE_H
#define KELVORIT_TREE_CHANGE_H

#include "platform/target.h"

// The run of records below directory d, from *first up to *end; where d has
// no subdirectories the run is empty (*first == *end) at the place their
// block would take.
void subtree_range(uword d, uword *first, uword *end);

// Takes directory d (not the root) and everything below it out of the table
// and out of its parent's block; its bytes leave grand_total. The table and
// the pool give back the room.
void remove_subtree(uword d);

// Reads directory d and everything below it again through the directory
// search, as the scan does, and puts the new reading in the old one's
// place. 1 when it did; 0 when the progress call asked it to stop, and then
// the old reading stays as it was. Where the table can't hold both readings
// at once, the old one goes first, and a stop then keeps what was read.
uword reread_subtree(uword d);

#endif
