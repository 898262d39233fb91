#include "tests/fakes/core_state.h"

#include <string>

#include <gtest/gtest.h>

#include "core/dir_table.h"
#include "core/line_text.h"
#include "core/report.h"

void reset_core_state()
{
  report_reset();
  dir_table_reset();
}

void expect_dir_table(const std::vector<expected_record> &want)
{
  ASSERT_EQ(dir_count, want.size() + 1);
  for (size_t k = 0; k < want.size(); ++k) {
    const dir_record &r = dir_table[k + 1];
    const expected_record &w = want[k];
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

std::string line_text_of(const report_line &line)
{
  formed_text text;
  form_text(&line, &text);
  return text.text;
}
