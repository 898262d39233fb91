// The key a in whole runs over the in-memory drive: every figure of the list
// and of the files box between the files' lengths and their disk use, the
// header saying which, and a second a going back.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "alloc_fault.h"
#include "core/file_list.h"
#include "core/size_text.h"
#include "program_state.h"
#include "tests/fakes/fake_platform.h"

namespace {

const char length_header[] = " Files  Dir Size  %Total ";
const char disk_use_header[] = " Files  Disk Use  %Total ";

class FigureKey : public testing::Test {
protected:
  const int cols = 80;
  const int rows = 25;
  std::vector<screen> screens;  // the screen at each key read

  void SetUp() override
  {
    fake_reset();
    alloc_fault_clear();
    reset_core_state();
    mem_console_reset(cols, rows, {' ', 0x07}, 1, 1);
    // Lines: 1 C:, 2 +DOS (BIN folded), 3 VM. VM is the larger in length,
    // DOS on the disk.
    fake_add_file("C:\\COMMAND.COM", 500, 4096);
    fake_add_file("C:\\DOS\\EDIT.COM", 1500, 4096);
    fake_add_file("C:\\DOS\\BIN\\X.EXE", 1000, 4096);
    fake_add_file("C:\\DOS\\BIN\\Y.EXE", 1, 4096);
    fake_add_file("C:\\VM\\DISK.IMG", 1000000, 8192);
  }
  void TearDown() override
  {
    drop_file_list();
    reset_core_state();
  }

  void run(const std::vector<uword> &keys)
  {
    EXPECT_EQ(run_with_keys(keys, &screens), 0);
  }

  std::string text(const screen &s, int row, int from, int to)
  {
    return text_of(s, cols, row, from, to);
  }

  // The statistics of a list row as print_line_stats writes them.
  static std::string stats(unsigned long files, bytes64 bytes, double percent)
  {
    char line[64];
    snprintf(line, sizeof line, " %5lu  %8s  %6.2f ", files, format_size(bytes), percent);
    return line;
  }

  // The statistics of a files box row of the only file.
  static std::string whole_dir(bytes64 bytes)
  {
    char line[32];
    snprintf(line, sizeof line, " %8s  %6.2f ", format_size(bytes), 100.0);
    return line;
  }
};

TEST_F(FigureKey, AShowsDiskUseAndASecondAGoesBack)
{
  run({'a', 'a'});
  ASSERT_EQ(screens.size(), 3u);
  const screen &lengths = screens[0];
  const screen &disk_use = screens[1];

  EXPECT_EQ(text(lengths, 4, 54, 78), length_header);
  EXPECT_EQ(text(lengths, 7, 54, 78), stats(1, 1000000, 1000000 * 100.0 / 1003001));
  EXPECT_EQ(text(disk_use, 4, 54, 78), disk_use_header);
  EXPECT_EQ(text(disk_use, 5, 54, 78), stats(1, 4096, 4096 * 100.0 / 24576));
  EXPECT_EQ(text(disk_use, 6, 54, 78), stats(3, 12288, 12288 * 100.0 / 24576));
  EXPECT_EQ(text(disk_use, 7, 54, 78), stats(1, 8192, 8192 * 100.0 / 24576));
  EXPECT_EQ(text(disk_use, 6, 3, 8), "+\xC3\xC4"
                                     "DOS");
  EXPECT_EQ(screens[2], lengths);
  EXPECT_EQ(fake_learned_drives(), std::vector<uword>{2});
}

TEST_F(FigureKey, OrderBySizeFollowsTheFigureAndTheHeaderKeepsItsArrow)
{
  run({'s', 'a', 'a'});
  ASSERT_EQ(screens.size(), 4u);
  EXPECT_EQ(text(screens[1], 4, 54, 78), " Files \x19"
                                         "Dir Size  %Total ");
  EXPECT_EQ(text(screens[1], 6, 6, 7), "VM");
  EXPECT_EQ(text(screens[2], 4, 54, 78), " Files \x19"
                                         "Disk Use  %Total ");
  EXPECT_EQ(text(screens[2], 6, 6, 8), "DOS");
  EXPECT_EQ(text(screens[2], 7, 6, 7), "VM");
  EXPECT_EQ(screens[3], screens[1]);
}

TEST_F(FigureKey, TheFilesBoxShowsTheFiguresOfTheList)
{
  // The keys run out with the box open: an Esc closes it, another quits.
  run({key_down, 'a', key_files, key_esc, 'a', key_files});
  ASSERT_EQ(screens.size(), 8u);
  const screen &disk_box = screens[3];
  const screen &length_box = screens[6];
  EXPECT_EQ(text(disk_box, 6, 56, 73), " Disk Use    %Dir ");
  EXPECT_EQ(text(disk_box, 7, 56, 73), whole_dir(4096));
  EXPECT_EQ(text(length_box, 6, 56, 73), "     Size    %Dir ");
  EXPECT_EQ(text(length_box, 7, 56, 73), whole_dir(1500));
}

}  // namespace
