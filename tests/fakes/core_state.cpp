#include "tests/fakes/core_state.h"

#include <stdlib.h>

#include <string>

#include <gtest/gtest.h>

#include "core/dir_table.h"
#include "core/line_text.h"
#include "core/report.h"
#include "core/size_order.h"

void reset_core_state()
{
  free(dir_table);
  dir_table = nullptr;
  dir_count = 1;
  dir_capacity = 1;
  free(name_pool);
  name_pool = nullptr;
  name_bytes = 0;
  name_capacity = 0;
  grand_total = 0;
  scan_incomplete = 0;
  unreadable_dirs = 0;
  scan_stopped = 0;
  search_path[0] = 0;
  free(line_table);
  line_table = nullptr;
  line_count = 0;
  name_width = 0;
  files_width = min_files_width;
  max_percent = 0.0f;
  first_build = 1;
  free(size_sorted);
  size_sorted = nullptr;
  free(size_rank);
  size_rank = nullptr;
  size_order = 0;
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
