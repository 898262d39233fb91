// The column of changes the list shows: a history's, where there is one,
// else the comparison's (the options allow only one of them).
#include "linux/scan_file/compare.h"
#include "linux/scan_file/history.h"
#include "platform/program_hooks.h"

uword change_width()
{
  return history_scans() ? history_change_width() : compare_change_width();
}

const char *change_heading(uword by_change)
{
  if (history_scans())
    return history_change_heading(by_change);
  return by_change ? "\x19"
                     "Change"
                   : "Change";
}

void change_text(uword dir, char *text)
{
  if (history_scans())
    history_change_text(dir, text);
  else
    compare_change_text(dir, text);
}

void change_amount(uword dir, uword *grew, bytes64 *bytes)
{
  if (history_scans())
    history_change_amount(dir, grew, bytes);
  else
    compare_change_amount(dir, grew, bytes);
}
