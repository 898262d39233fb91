#include "tests/fakes/core_state.h"

#include <stdlib.h>

#include "core/dir_table.h"
#include "core/report.h"

void reset_core_state()
{
  free(dir_table);
  dir_table = nullptr;
  dir_count = 1;
  dir_capacity = 1;
  grand_total = 0;
  scan_incomplete = 0;
  search_path[0] = 0;
  free(line_table);
  line_table = nullptr;
  line_count = 0;
  name_width = 0;
  max_percent = 0.0f;
  first_build = 1;
  tree_prefix[0] = 0;
}
