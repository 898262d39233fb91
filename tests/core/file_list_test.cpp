// The files of one directory: largest first with ties by name, only files,
// the budget and short memory, and directories that can't be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/file_list.h"
#include "core_fixture.h"
#include "heap_fault.h"
#include "tests/fakes/fake_platform.h"

namespace {

using files = std::vector<std::pair<std::string, bytes64>>;

class FileList : public CoreTest {
protected:
  void TearDown() override
  {
    drop_file_list();
    CoreTest::TearDown();
  }

  // Scans the drive and reads the files of the directory named name below
  // the root ("" for the root itself).
  uword read_of(const std::string &name)
  {
    scan_drive();
    uword dir = 1;
    for (uword i = 2; i < dir_count; ++i)
      if (name == dir_name(i))
        dir = i;
    return read_file_list(dir);
  }

  files kept()
  {
    files out;
    for (uword k = 0; k < file_kept; ++k)
      out.push_back({file_items[k].name, file_items[k].size});
    return out;
  }
};

TEST_F(FileList, FilesComeLargestFirstWithTiesByNameAndNoSubdirectories)
{
  fake_add_file("C:\\D\\SMALL", 10);
  fake_add_file("C:\\D\\BIG", 9000);
  fake_add_file("C:\\D\\TIE_B", 500);
  fake_add_file("C:\\D\\TIE_A", 500);
  fake_add_file("C:\\D\\EMPTY", 0);
  fake_add_file("C:\\D\\SUB\\INNER", 100000);
  fake_add_file("C:\\TOP", 5);

  EXPECT_EQ(read_of("D"), (uword)files_read);
  EXPECT_EQ(kept(),
            (files{{"BIG", 9000}, {"TIE_A", 500}, {"TIE_B", 500}, {"SMALL", 10}, {"EMPTY", 0}}));
  EXPECT_EQ(file_total, 5u);
  EXPECT_EQ(file_bytes, 10010u);
}

TEST_F(FileList, OverTheBudgetTheLargestAreKept)
{
  // The sizes rise and fall, so that large files come both early and late.
  const uword count = (uword)(file_budget + 40);
  for (uword k = 0; k < count; ++k) {
    char name[16];
    snprintf(name, sizeof name, "F%04u", (unsigned)k);
    fake_add_file(std::string("C:\\D\\") + name, (bytes64)((k * 7919u) % 1000u));
  }
  EXPECT_EQ(read_of("D"), (uword)files_read);
  EXPECT_EQ(file_total, count);
  ASSERT_EQ(file_kept, file_budget);

  // What a sort of all the files gives, cut to the budget.
  files all;
  for (uword k = 0; k < count; ++k) {
    char name[16];
    snprintf(name, sizeof name, "F%04u", (unsigned)k);
    all.push_back({name, (bytes64)((k * 7919u) % 1000u)});
  }
  std::sort(all.begin(), all.end(), [](const auto &x, const auto &y) {
    return x.second != y.second ? x.second > y.second : x.first < y.first;
  });
  all.resize(file_budget);
  EXPECT_EQ(kept(), all);
}

TEST_F(FileList, ShortMemoryKeepsFewerAndCountsThemAll)
{
  for (int k = 0; k < 20; ++k)
    fake_add_file("C:\\D\\F" + std::to_string(k), (bytes64)(100 + k));
  scan_drive();
  // Every request above room for 16 files is refused: the 16 largest stay.
  int refused = 0;
  for (uword room = file_budget; room > 16; room = (uword)(room / 2))
    ++refused;
  heap_refuse_callocs(refused);
  EXPECT_EQ(read_file_list(2), (uword)files_read);
  EXPECT_EQ(file_total, 20u);
  ASSERT_EQ(file_kept, 16u);
  EXPECT_EQ(file_items[0].size, 119u);
  EXPECT_EQ(file_items[15].size, 104u);

  // With no memory at all nothing is kept, but the files are still counted.
  heap_refuse_callocs(1000);
  EXPECT_EQ(read_file_list(2), (uword)files_read);
  EXPECT_EQ(file_kept, 0u);
  EXPECT_EQ(file_total, 20u);
  EXPECT_EQ(file_bytes, 20u * 100 + 190);
}

TEST_F(FileList, UnreadableEmptyAndPartlyReadDirectories)
{
  fake_add_dir("C:\\EMPTY\\SUB");
  fake_add_file("C:\\GONE\\F", 10);
  fake_add_file("C:\\HALF\\A", 1);
  fake_add_file("C:\\HALF\\B", 2);
  fake_add_file("C:\\HALF\\C", 3);
  scan_drive();
  fake_set_unreadable("C:\\GONE");
  fake_set_failing_after("C:\\HALF", 3);  // ".", ".." and one file

  EXPECT_EQ(read_file_list(2), (uword)files_read);  // EMPTY
  EXPECT_EQ(file_total, 0u);
  EXPECT_EQ(file_kept, 0u);
  EXPECT_EQ(read_file_list(3), (uword)files_unreadable);  // GONE
  EXPECT_EQ(file_kept, 0u);
  EXPECT_EQ(read_file_list(4), (uword)files_unreadable);  // HALF
  EXPECT_EQ(file_total, 1u);
  EXPECT_EQ(file_kept, 1u);
  EXPECT_EQ(fake_overlapping_searches(), 0);
}

}  // namespace
