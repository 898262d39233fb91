// A program without hooks of its own runs as every program does: no options
// taken, a directory argument not taken, the drive's own summary, no change
// column and no click.
#include <gtest/gtest.h>

#include "platform/program_hooks.h"

namespace {

TEST(HookDefaults, TheRunIsTheDrivesOnTheScreen)
{
  char name[] = "KELVORIT";
  char arg[] = "/R";
  char *argv[] = {name, arg, nullptr};
  int argc = 2;
  EXPECT_EQ(run_take_options(&argc, argv), run_goes_on);
  EXPECT_EQ(argc, 2);
  EXPECT_EQ(argv[1], arg);
  EXPECT_EQ(run_prepare(), 1u);
  EXPECT_EQ(run_open('C'), 1u);
  EXPECT_EQ(run_on_screen(), 1u);
  EXPECT_EQ(run_starts_in_size_order(), 0u);
  EXPECT_EQ(run_finish(" 1MB of 2MB used"), 0);
}

TEST(HookDefaults, TheRealProgramsTakeNoDirectoryArgument)
{
  for (const char *path : {"/home", "./tree", "."}) {
    EXPECT_EQ(take_directory(path), directory_not_taken) << path;
  }
  for (const char *name : {"src", "trees/small", "c", "d:\\temp", "1"}) {
    EXPECT_EQ(take_directory_name(name), directory_not_taken) << name;
  }
  EXPECT_STREQ(directory_usage(), "");
}

TEST(HookDefaults, TheTreeIsTheDrivesWithNoChangeAndNoClick)
{
  char text[32] = "unset";
  EXPECT_EQ(source_summary(text, sizeof text), 0u);
  EXPECT_EQ(change_width(), 0u);
  EXPECT_STREQ(change_heading(0), "Change");
  EXPECT_STREQ(change_heading(1), "\x19"
                                  "Change");
  EXPECT_STREQ(drive_place('C'), "");
  EXPECT_EQ(down_arrow_shown(), 1u);
  change_text(1, text);
  EXPECT_STREQ(text, "");
  uword grew = 0;
  bytes64 bytes = 7;
  change_amount(1, &grew, &bytes);
  EXPECT_EQ(grew, 1u);
  EXPECT_EQ(bytes, 0u);
  sword col = 5, row = 5;
  EXPECT_EQ(mouse_cell(&col, &row), 0u);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, 0);
}

}  // namespace
