// The box that lists the keys, over the list.
#ifndef KELVORIT_HELP_BOX_H
#define KELVORIT_HELP_BOX_H

// The whole box; nothing when the screen has no room for it. Any key closes
// it (the browser's part).
void draw_help_box();

#endif
