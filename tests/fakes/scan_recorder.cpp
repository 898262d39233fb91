// Stands in for the screen's scan progress and keeps every number shown.
#include "tests/fakes/scan_recorder.h"

#include "core/dir_table.h"

static std::vector<uword> &counts()
{
  static std::vector<uword> shown;
  return shown;
}

static uword stop_count = 0;

void scan_recorder_reset()
{
  counts().clear();
  stop_count = 0;
}

void scan_recorder_stop_at(uword count)
{
  stop_count = count;
}

const std::vector<uword> &scan_recorder_counts()
{
  return counts();
}

uword show_scan_count(uword count)
{
  counts().push_back(count);
  return stop_count != 0 && count == stop_count;
}
