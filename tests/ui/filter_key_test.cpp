// The key / in whole runs over the in-memory drive: the filter box, the
// tree read again under the patterns typed, the status line naming them, Esc
// in the box and during the re-reading, and an empty filter showing all.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "alloc_fault.h"
#include "app/run.h"
#include "core/file_list.h"
#include "core/size_text.h"
#include "program_state.h"
#include "tests/fakes/fake_platform.h"

namespace {

const char summary[] = " Drive C is 25% full (1000b used from 4000b)";

class FilterKey : public testing::Test {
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
    fake_set_disk_space(2, 4000, 1000);
    // Lines: 1 C:, 2 PIC, 3 +SRC (OBJ folded), 4 VID.
    fake_add_file("C:\\README", 5);
    fake_add_file("C:\\PIC\\IMG.JPG", 800);
    fake_add_file("C:\\PIC\\A.TXT", 20);
    fake_add_file("C:\\SRC\\M.C", 300);
    fake_add_file("C:\\SRC\\M.O", 4000);
    fake_add_file("C:\\SRC\\OBJ\\X.O", 6000);
    fake_add_file("C:\\VID\\A.MP4", 7000);
    fake_add_file("C:\\VID\\B.MKV", 9000);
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

  std::string status(const screen &s)
  {
    std::string line = text(s, rows, 1, cols);
    return line.substr(0, line.find_last_not_of(' ') + 1);
  }

  static std::string stats(unsigned long files, bytes64 bytes, double percent)
  {
    char line[64];
    snprintf(line, sizeof line, " %5lu  %8s  %6.2f ", files, format_size(bytes), percent);
    return line;
  }
};

std::vector<uword> typed(const std::string &text)
{
  std::vector<uword> keys;
  for (char c : text)
    keys.push_back((uword)(unsigned char)c);
  return keys;
}

std::vector<uword> operator+(std::vector<uword> a, const std::vector<uword> &b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(FilterKey, ThePatternsTypedCountOnlyTheMatchingFiles)
{
  run(std::vector<uword>{'/'} + typed("*.mp4 *.mkv") + std::vector<uword>{key_enter});
  ASSERT_EQ(screens.size(), 14u);
  const screen &box = screens[12];
  EXPECT_EQ(text(box, 6, 8, 15), " Filter ");
  EXPECT_EQ(text(box, 7, 8, 26), "Files: *.mp4 *.mkv_");
  const screen &filtered = screens[13];
  EXPECT_EQ(text(filtered, 5, 54, 78), stats(0, 0, 0.0));
  EXPECT_EQ(text(filtered, 6, 54, 78), stats(0, 0, 0.0));
  EXPECT_EQ(text(filtered, 7, 54, 78), stats(0, 0, 0.0));
  EXPECT_EQ(text(filtered, 8, 54, 78), stats(2, 16000, 100.0));
  EXPECT_EQ(status(filtered), std::string(" Only files *.mp4 *.mkv -") + summary);
}

TEST_F(FilterKey, LeavingOutAndThenAnEmptyFilterShowAllAgain)
{
  const std::vector<uword> clear = {'/',           key_backspace, key_backspace,
                                    key_backspace, key_backspace, key_enter};
  run(std::vector<uword>{'/'} + typed("!*.o") + std::vector<uword>{key_enter} + clear);
  ASSERT_EQ(screens.size(), 13u);
  const screen &without_o = screens[6];
  const bytes64 total = 5 + 820 + 300 + 16000;
  EXPECT_EQ(text(without_o, 6, 54, 78), stats(2, 820, 820 * 100.0 / total));
  EXPECT_EQ(text(without_o, 7, 54, 78), stats(1, 300, 300 * 100.0 / total));
  EXPECT_EQ(status(without_o), std::string(" Only files !*.o -") + summary);
  EXPECT_EQ(screens[12], screens[0]);
}

TEST_F(FilterKey, EscInTheBoxOrDuringTheReadingKeepsTheFigures)
{
  // Esc in the box: nothing is read.
  run(std::vector<uword>{'/'} + typed("*.c") + std::vector<uword>{key_esc});
  ASSERT_EQ(screens.size(), 6u);
  EXPECT_EQ(screens[5], screens[0]);

  // Esc while the tree is read again: the figures and the status line as
  // they were, and the filter box opens with the old filter.
  screens.clear();
  reset_core_state();
  mem_console_reset(cols, rows, {' ', 0x07}, 1, 1);
  std::string name = "kelvorit";
  char *argv[] = {name.data(), nullptr};
  fake_push_keys(std::vector<uword>{'/'} + typed("*.c") + std::vector<uword>{key_enter, '/'});
  fake_on_read_key([this] {
    screens.push_back(mem_console_snapshot());
    // The Enter's re-reading is stopped at its first progress call.
    if (screens.size() == 5)
      fake_push_peeks({key_esc});
  });
  testing::internal::CaptureStdout();
  EXPECT_EQ(run_kelvorit(1, argv), 0);
  testing::internal::GetCapturedStdout();
  fake_on_read_key(nullptr);
  ASSERT_EQ(screens.size(), 8u);
  EXPECT_EQ(screens[5], screens[0]);
  EXPECT_EQ(text(screens[6], 7, 8, 15), "Files: _");
}

TEST_F(FilterKey, TheFilesBoxShowsOnlyTheMatchingFiles)
{
  run(std::vector<uword>{'/'} + typed("*.jpg") +
      std::vector<uword>{key_enter, key_down, key_files});
  ASSERT_EQ(screens.size(), 11u);
  const screen &box = screens[9];
  EXPECT_EQ(text(box, 6, 8, 21), " Files of PIC ");
  EXPECT_EQ(text(box, 7, 8, 14), "IMG.JPG");
  EXPECT_EQ(text(box, 8, 8, 21), " 1 file, 800b ");
}

}  // namespace
