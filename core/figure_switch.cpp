// The switch between the two figures. A figure's bar scale is fixed by the
// first list shown in it, as the first list fixes the scale of the run.
#include "core/figure_switch.h"

#include "core/dir_table.h"
#include "core/report.h"
#include "core/size_order.h"

// The scale each figure had when it was left; 0 for one not shown yet.
static float kept_scale[2];

void show_figure(uword figure)
{
  if (figure > figure_disk_use || figure == shown_figure)
    return;
  kept_scale[shown_figure] = max_percent;
  shown_figure = figure;
  sum_subtrees();
  refresh_size_order();
  if (kept_scale[figure] > 0.0f)
    max_percent = kept_scale[figure];
  else
    first_build = 1;
  rebuild_lines(1);
}

void figure_switch_reset()
{
  kept_scale[figure_length] = 0.0f;
  kept_scale[figure_disk_use] = 0.0f;
}
