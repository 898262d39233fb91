// d and r in whole runs over the in-memory drive and the memory console:
// the question and what only y does, the list, its order and the status
// line after a change, the boxes that say what can't be done.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "alloc_fault.h"
#include "app/run.h"
#include "core/dir_table.h"
#include "program_state.h"
#include "tests/fakes/fake_platform.h"

namespace {

class Change : public testing::Test {
protected:
  const int cols = 80;
  const int rows = 25;
  std::vector<screen> screens;  // the screen at each key read
  // Called with the number of the key about to be read.
  std::function<void(size_t)> before_key;

  void SetUp() override
  {
    fake_reset();
    alloc_fault_clear();
    reset_core_state();
    mem_console_reset(cols, rows, {' ', 0x07}, 1, 1);
  }
  void TearDown() override
  {
    reset_core_state();
  }

  // C:  COMMAND.COM 500
  // ├─DOS  EDIT.COM 1500
  // │ └─BIN  X.EXE 1000
  // ├─GAMES  G.EXE 1000
  // └─TEMP  T.DAT 2000
  void small_drive()
  {
    fake_add_file("C:\\COMMAND.COM", 500);
    fake_add_file("C:\\GAMES\\G.EXE", 1000);
    fake_add_file("C:\\DOS\\EDIT.COM", 1500);
    fake_add_file("C:\\DOS\\BIN\\X.EXE", 1000);
    fake_add_file("C:\\TEMP\\T.DAT", 2000);
    fake_set_disk_space(2, 8000, 6000);
  }

  int run(std::vector<std::string> args, const std::vector<uword> &keys)
  {
    std::vector<char *> argv;
    for (std::string &a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    fake_push_keys(keys);
    fake_on_read_key([this] {
      if (before_key)
        before_key(screens.size());
      screens.push_back(mem_console_snapshot());
    });
    testing::internal::CaptureStdout();
    const int status = run_kelvorit((int)args.size(), argv.data());
    testing::internal::GetCapturedStdout();
    fake_on_read_key(nullptr);
    return status;
  }

  std::string text(const screen &s, int row, int from, int to)
  {
    return text_of(s, cols, row, from, to);
  }
  // Whether any row of s holds what.
  bool shows(const screen &s, const std::string &what)
  {
    for (int row = 1; row <= rows; row++)
      if (text(s, row, 1, cols).find(what) != std::string::npos)
        return true;
    return false;
  }
  int selected(const screen &s)
  {
    return view_of(s, cols, rows).cur_line;
  }
};

const std::string c0 = "\xC0\xC4", c3 = "\xC3\xC4";

TEST_F(Change, OnlyYDeletesAndTheListIsTheDrivesAfterIt)
{
  small_drive();
  // The drive has less in use once DOS is gone (from y on).
  before_key = [](size_t k) {
    if (k == 2)
      fake_set_disk_space(2, 8000, 3500);
  };
  EXPECT_EQ(run({"kelvorit"}, {key_down, key_delete, key_yes, key_esc}), 0);
  ASSERT_EQ(screens.size(), 4u);
  const screen &question = screens[2];
  EXPECT_TRUE(shows(question, " Delete C:\\DOS:")) << text(question, 8, 1, 80);
  EXPECT_TRUE(shows(question, "2 files in 2 directories, 2500b?"));
  EXPECT_TRUE(shows(question, " y: delete   any other key: keep "));

  const screen &after = screens[3];
  EXPECT_FALSE(fake_has("C:\\DOS"));
  EXPECT_TRUE(fake_has("C:\\GAMES\\G.EXE"));
  EXPECT_EQ(text(after, 6, 3, 10), " " + c3 + "GAMES");
  EXPECT_EQ(text(after, 7, 3, 9), " " + c0 + "TEMP");
  // Shares of the 3,500 bytes left.
  EXPECT_EQ(text(after, 5, 54, 78), "     1      500b   14.29 ");
  EXPECT_EQ(text(after, 6, 54, 78), "     1     1000b   28.57 ");
  EXPECT_EQ(text(after, 7, 54, 78), "     1     2000b   57.14 ");
  EXPECT_EQ(selected(after), 2);  // GAMES took DOS's place
  EXPECT_TRUE(shows(after, " Drive C is 44% full (3500b used from 8000b)"));
}

TEST_F(Change, EveryOtherKeyKeepsEverything)
{
  small_drive();
  for (uword answer : {(uword)key_esc, (uword)'n', (uword)key_enter, (uword)key_delete}) {
    SCOPED_TRACE(answer);
    screens.clear();
    reset_core_state();
    EXPECT_EQ(run({"kelvorit"}, {key_down, key_delete, answer, key_esc}), 0);
    ASSERT_EQ(screens.size(), 4u);
    EXPECT_TRUE(fake_deletes().empty());
    EXPECT_TRUE(fake_has("C:\\DOS\\BIN\\X.EXE"));
    EXPECT_EQ(text(screens[3], 6, 3, 9), "+" + c3 + "DOS ");
  }
}

TEST_F(Change, WhatCantBeDoneIsSaid)
{
  struct refusal_case {
    std::vector<std::string> args;
    std::vector<uword> keys;
    std::string said;
  } cases[] = {
      {{"kelvorit"}, {key_delete, 'x', key_esc}, "The drive's root can't be deleted."},
      {{"kelvorit", "/R"}, {key_down, key_delete, 'x', key_esc}, "Started read-only"},
      {{"kelvorit", "/r"}, {key_down, key_end, key_delete, 'x', key_esc}, "Started read-only"},
  };
  for (const refusal_case &c : cases) {
    SCOPED_TRACE(c.said);
    fake_reset();
    small_drive();
    reset_core_state();
    screens.clear();
    EXPECT_EQ(run(c.args, c.keys), 0);
    ASSERT_EQ(screens.size(), c.keys.size());
    EXPECT_TRUE(shows(screens[c.keys.size() - 2], c.said));
    EXPECT_FALSE(shows(screens.back(), c.said));  // any key closes the box
    EXPECT_TRUE(fake_deletes().empty());
  }
}

TEST_F(Change, ARefusalIsToldAndTheDirectoryReadAgain)
{
  small_drive();
  fake_set_refusal("C:\\DOS\\BIN\\X.EXE", 5);
  EXPECT_EQ(run({"kelvorit"}, {key_down, key_delete, key_yes, 'x', key_esc}), 0);
  ASSERT_EQ(screens.size(), 5u);
  EXPECT_TRUE(shows(screens[3], "3 entries stayed: 1 file, 2 directories."));
  EXPECT_TRUE(shows(screens[3], "The first: access denied."));
  EXPECT_FALSE(fake_has("C:\\DOS\\EDIT.COM"));
  // DOS, read again, holds BIN's file alone.
  EXPECT_EQ(text(screens[4], 6, 3, 9), "+" + c3 + "DOS ");
  EXPECT_EQ(text(screens[4], 6, 54, 78), "     1     1000b   22.22 ");
}

// In size order a file deleted from the files box moves its directory
// down among its siblings; the box shows the files left.
TEST_F(Change, AFileDeletedInTheFilesBoxReordersTheList)
{
  small_drive();
  EXPECT_EQ(run({"kelvorit"},
                {key_size_order, key_down, key_files, key_delete, key_yes, key_esc, key_esc}),
            0);
  ASSERT_EQ(screens.size(), 7u);
  EXPECT_EQ(text(screens[2], 6, 3, 9), "+" + c3 + "DOS ");  // 2500b, the largest
  EXPECT_TRUE(shows(screens[4], "Delete C:\\DOS\\EDIT.COM:"));
  EXPECT_TRUE(shows(screens[4], "1 file, 1500b?"));
  EXPECT_TRUE(shows(screens[5], "No files in this directory."));
  EXPECT_FALSE(fake_has("C:\\DOS\\EDIT.COM"));
  const screen &after = screens[6];
  EXPECT_EQ(text(after, 6, 3, 9), " " + c3 + "TEMP");
  EXPECT_EQ(text(after, 7, 3, 9), "+" + c3 + "DOS ");
  EXPECT_EQ(text(after, 8, 3, 10), " " + c0 + "GAMES");
}

TEST_F(Change, RReadsTheDirectoryAsItIsNow)
{
  small_drive();
  before_key = [](size_t k) {
    if (k == 1) {
      fake_add_file("C:\\DOS\\NEW\\DEEP\\N.DAT", 700);
      fake_add_file("C:\\DOS\\NEW\\M.DAT", 300);
    }
  };
  EXPECT_EQ(run({"kelvorit"}, {key_down, key_reread, key_right, key_esc}), 0);
  ASSERT_EQ(screens.size(), 4u);
  EXPECT_EQ(text(screens[2], 6, 54, 78), "     4     3500b   50.00 ");
  EXPECT_EQ(selected(screens[2]), 2);
  // Unfolded, DOS shows BIN and NEW, each folded as the first list has them.
  EXPECT_EQ(text(screens[3], 7, 3, 11), " \xB3 " + c3 + "BIN ");
  EXPECT_EQ(text(screens[3], 8, 3, 11), "+\xB3 " + c0 + "NEW ");
}

}  // namespace
