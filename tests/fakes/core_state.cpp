#include "tests/fakes/core_state.h"

#include <string>

#include <gtest/gtest.h>

#include "core/dir_table.h"
#include "core/figure_switch.h"
#include "core/line_text.h"
#include "core/report.h"
#include "core/size_order.h"

void reset_core_state()
{
  report_reset();
  size_order_reset();
  dir_table_reset();
  figure_switch_reset();
}

void expect_dir_table(const std::vector<test_dir> &want)
{
  ASSERT_EQ(dir_count, want.size() + 1);
  for (size_t k = 0; k < want.size(); ++k) {
    const dir_record &r = dir_table[k + 1];
    const test_dir &w = want[k];
    SCOPED_TRACE("record " + std::to_string(k + 1));
    EXPECT_STREQ(dir_name((uword)(k + 1)), w.name);
    EXPECT_EQ(r.parent, w.parent);
    EXPECT_EQ(r.first_child, w.first_child);
    EXPECT_EQ(r.child_count, w.child_count);
    EXPECT_EQ(r.file_count, w.file_count);
    EXPECT_EQ(r.byte_count, w.byte_count);
    EXPECT_EQ(r.collapsed, 0u);
  }
}

void load_dir_table(const std::vector<test_dir> &dirs)
{
  ASSERT_EQ(dir_count, 1u);
  for (const test_dir &d : dirs) {
    const uword index = add_dir(d.name);
    ASSERT_NE(index, 0u) << d.name;
    dir_record *r = &dir_table[index];
    r->parent = d.parent;
    r->first_child = d.first_child;
    r->child_count = d.child_count;
    r->file_count = d.file_count;
    r->byte_count = d.byte_count;
    grand_total += d.byte_count;
  }
}

std::string line_text_of(const report_line &line)
{
  formed_text text;
  form_text(&line, &text);
  return text.text;
}
