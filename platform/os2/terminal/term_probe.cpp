// Looking the terminal up in terminfo without curses taking it over, so that
// a terminal that won't do leaves the screen untouched.
#include "platform/os2/terminal/term_probe.h"

#include <curses.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

// A terminal that can't put the cursor where a cell is to be drawn (dumb, a
// printing terminal) would show nothing of the screen.
static int moves_its_cursor()
{
  const char *move = tigetstr("cup");
  return move != nullptr && move != (const char *)-1 && tigetflag("hc") <= 0;
}

int probe_terminal(int *cols, int *rows)
{
  int error = 0;
  if (setupterm(NULL, STDOUT_FILENO, &error) != OK)
    return 0;
  const int usable = moves_its_cursor();
  *cols = tigetnum("cols");
  *rows = tigetnum("lines");
  winsize size = {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    *cols = size.ws_col;
    *rows = size.ws_row;
  }
  del_curterm(cur_term);
  return usable;
}
