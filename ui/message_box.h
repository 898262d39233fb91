// A box over the list that says something and waits for the answer: the
// question before a delete, what a change left, why one can't be made.
#ifndef KELVORIT_MESSAGE_BOX_H
#define KELVORIT_MESSAGE_BOX_H

#include "platform/target.h"

// The rows a message box holds at most, and the bytes of each part of one.
constexpr sword message_rows_max = 5;
constexpr size_t message_part_size = 72;
constexpr size_t message_path_size = search_path_size + 40;

// A row: the program's own text, a path as the screen shows it (cut to the
// row with the cut mark) and the program's text after it.
struct message_row {
  char text[message_part_size];
  char path[message_path_size];
  uword cut;
  const char *tail;
};

struct message_box {
  const char *title;
  const char *note;  // on the bottom edge
  sword row_count;
  message_row rows[message_rows_max];
};

// Starts a box with its title and note and no rows.
void begin_message(message_box *box, const char *title, const char *note);
// Adds a row of the program's own text; returns it, so that a path and a
// tail may follow it.
message_row *add_message_row(message_box *box, const char *text);
// Puts path (the system's bytes) after the row's text, cut so that tail
// still fits the row.
void put_message_path(message_row *row, const char *path, const char *tail);
// Draws the box; 0 where the screen has no room for it.
uword draw_message(const message_box *box);
// Draws the box and waits for a key, which it returns (a resize too: the
// caller lays the screen out again). Where the screen has no room for the
// box, 0 without waiting.
uword ask_message(const message_box *box);

#endif
