// Size order: the same lines walked by whole size, largest first, with ties
// by name; folds, sums, percentages and the bar scale as in name order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/size_order.h"
#include "core_fixture.h"
#include "heap_fault.h"
#include "tests/fakes/fake_platform.h"

namespace {

// C:\ 10 bytes
//   A\ 100, with A1\ 300 and A2\ 300 (tied)  whole 700
//   AA\ empty                                whole 0
//   B\ 700                                   whole 700, tied with A
//   C\ 50, with C1\ 5000                     whole 5050
class SizeOrder : public CoreTest {
protected:
  uword a = 0, aa = 0, b = 0, c = 0;

  void SetUp() override
  {
    CoreTest::SetUp();
    fake_add_file("C:\\ROOT", 10);
    fake_add_file("C:\\A\\F", 100);
    fake_add_file("C:\\A\\A1\\F", 300);
    fake_add_file("C:\\A\\A2\\F", 300);
    fake_add_dir("C:\\AA");
    fake_add_file("C:\\B\\F", 700);
    fake_add_file("C:\\C\\F", 50);
    fake_add_file("C:\\C\\C1\\F", 5000);
    scan_drive();
    ASSERT_EQ(dir_count, 9u);
    a = 2, aa = 3, b = 4, c = 5;
    ASSERT_STREQ(dir_name(a), "A");
    ASSERT_STREQ(dir_name(c), "C");
    fold_below_root();
    ASSERT_EQ(alloc_lines(), 1u);
    rebuild_lines(1);
  }

  std::vector<std::string> texts()
  {
    std::vector<std::string> out;
    for (uword n = 1; n <= line_count; ++n)
      out.push_back(line_text(n));
    return out;
  }
};

struct order_case {
  const char *what;
  uword by_size;
  std::vector<const char *> unfold;  // directories unfolded, by name below C:
  std::vector<std::string> lines;
};

TEST_F(SizeOrder, LinesFollowTheOrderInForceWithTiesByName)
{
  const order_case cases[] = {
      {"name order, first list",
       0,
       {},
       {" C:",
        "+\xC3\xC4"
        "A",
        " \xC3\xC4"
        "AA",
        " \xC3\xC4"
        "B",
        "+\xC0\xC4"
        "C"}},
      {"size order, first list",
       1,
       {},
       {" C:",
        "+\xC3\xC4"
        "C",
        "+\xC3\xC4"
        "A",
        " \xC3\xC4"
        "B",
        " \xC0\xC4"
        "AA"}},
      {"size order, A unfolded: its tied subdirectories by name",
       1,
       {"A"},
       {" C:",
        "+\xC3\xC4"
        "C",
        "-\xC3\xC4"
        "A",
        " \xB3 \xC3\xC4"
        "A1",
        " \xB3 \xC0\xC4"
        "A2",
        " \xC3\xC4"
        "B",
        " \xC0\xC4"
        "AA"}},
      {"size order, both unfolded",
       1,
       {"A", "C"},
       {" C:",
        "-\xC3\xC4"
        "C",
        " \xB3 \xC0\xC4"
        "C1",
        "-\xC3\xC4"
        "A",
        " \xB3 \xC3\xC4"
        "A1",
        " \xB3 \xC0\xC4"
        "A2",
        " \xC3\xC4"
        "B",
        " \xC0\xC4"
        "AA"}},
      {"name order, both unfolded",
       0,
       {"A", "C"},
       {" C:",
        "-\xC3\xC4"
        "A",
        " \xB3 \xC3\xC4"
        "A1",
        " \xB3 \xC0\xC4"
        "A2",
        " \xC3\xC4"
        "AA",
        " \xC3\xC4"
        "B",
        "-\xC0\xC4"
        "C",
        "   \xC0\xC4"
        "C1"}},
  };
  for (const order_case &k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_EQ(set_size_order(0), 1u);
    for (uword i = 2; i < dir_count; ++i)
      if (dir_table[i].child_count)
        dir_table[i].collapsed = 1;
    for (const char *name : k.unfold)
      for (uword i = 2; i < dir_count; ++i)
        if (std::string(dir_name(i)) == name)
          dir_table[i].collapsed = 0;
    ASSERT_EQ(set_size_order(k.by_size), 1u);
    rebuild_lines(1);
    EXPECT_EQ(texts(), k.lines);
  }
}

TEST_F(SizeOrder, FoldingInSizeOrderPutsTheSubtreeInItsOrder)
{
  ASSERT_EQ(set_size_order(1), 1u);
  rebuild_lines(1);
  set_line_fold(3, 0);  // A
  EXPECT_EQ(texts(), (std::vector<std::string>{" C:",
                                               "+\xC3\xC4"
                                               "C",
                                               "-\xC3\xC4"
                                               "A",
                                               " \xB3 \xC3\xC4"
                                               "A1",
                                               " \xB3 \xC0\xC4"
                                               "A2",
                                               " \xC3\xC4"
                                               "B",
                                               " \xC0\xC4"
                                               "AA"}));
  set_line_fold(3, 1);
  EXPECT_EQ(texts(), (std::vector<std::string>{" C:",
                                               "+\xC3\xC4"
                                               "C",
                                               "+\xC3\xC4"
                                               "A",
                                               " \xC3\xC4"
                                               "B",
                                               " \xC0\xC4"
                                               "AA"}));
}

// Every line keeps its counts, share and the widths of the list; only the
// order of the lines differs, and name order comes back line for line.
TEST_F(SizeOrder, CountsPercentagesAndScaleStayWithTheOrder)
{
  dir_table[a].collapsed = 0;
  rebuild_lines(1);
  const std::vector<report_line> by_name(line_table, line_table + line_count);
  const float scale = max_percent;
  const uword width = name_width;

  ASSERT_EQ(set_size_order(1), 1u);
  rebuild_lines(1);
  ASSERT_EQ(line_count, by_name.size());
  EXPECT_EQ(max_percent, scale);
  EXPECT_EQ(name_width, width);
  for (const report_line &was : by_name) {
    SCOPED_TRACE(dir_name(was.dir));
    int found = 0;
    for (uword n = 0; n < line_count; ++n) {
      const report_line &now = line_table[n];
      if (now.dir != was.dir)
        continue;
      ++found;
      EXPECT_EQ(now.files, was.files);
      EXPECT_EQ(now.bytes, was.bytes);
      EXPECT_EQ(now.percent, was.percent);
    }
    EXPECT_EQ(found, 1);
  }

  ASSERT_EQ(set_size_order(0), 1u);
  rebuild_lines(1);
  ASSERT_EQ(line_count, by_name.size());
  for (uword n = 0; n < line_count; ++n) {
    EXPECT_EQ(line_table[n].dir, by_name[n].dir) << n;
    EXPECT_EQ(line_table[n].bytes, by_name[n].bytes) << n;
  }
}

TEST_F(SizeOrder, WithoutMemoryForTheOrderNameOrderStays)
{
  heap_refuse_callocs(1);
  EXPECT_EQ(set_size_order(1), 0u);
  EXPECT_EQ(size_order, 0u);
  heap_fault_clear();
  EXPECT_EQ(set_size_order(1), 1u);
  EXPECT_EQ(size_order, 1u);
}

}  // namespace
