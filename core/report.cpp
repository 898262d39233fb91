// The report lines: the visible tree flattened in pre-order.
#include "core/report.h"

report_line *line_table = 0;
uword line_count = 0;
uword name_width = 0;
float max_percent = 0.0f;
uword first_build = 1;
char tree_prefix[tree_prefix_size];
