#include "core_fixture.h"

#include "heap_fault.h"
#include "tests/fakes/core_state.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fakes/scan_recorder.h"

void reset_core()
{
  heap_fault_clear();
  reset_core_state();
  fake_reset();
  scan_recorder_reset();
}

void scan_drive(const char *root)
{
  grand_total = 0;
  uword r = add_dir(root);
  ASSERT_EQ(r, 1u);
  scan_dir(r);
}

void add_children(uword parent, const std::vector<std::string> &names)
{
  for (const std::string &name : names) {
    uword i = add_dir(name.c_str());
    ASSERT_NE(i, 0u);
    dir_record &p = dir_table[parent];
    if (p.child_count == 0)
      p.first_child = i;
    ++p.child_count;
    dir_table[i].parent = parent;
  }
}

void fold_below_root()
{
  for (uword i = 2; i < dir_count; ++i)
    if (dir_table[i].child_count)
      dir_table[i].collapsed = 1;
}

std::string line_text(uword line_no)
{
  return line_text_of(line_table[line_no - 1]);
}
