// The browser: the list box and its key loop.
#ifndef KELVORIT_BROWSER_H
#define KELVORIT_BROWSER_H

// Shows the list and reads keys until Esc.
void browse();

#endif
