// Stands in for the screen's scan progress and keeps every number shown.
#include "tests/fakes/scan_recorder.h"

#include "ui/frame.h"

static std::vector<uword> &counts()
{
  static std::vector<uword> shown;
  return shown;
}

void scan_recorder_reset()
{
  counts().clear();
}

const std::vector<uword> &scan_recorder_counts()
{
  return counts();
}

void show_scan_count(uword count)
{
  counts().push_back(count);
}
