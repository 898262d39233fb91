// A resize while browsing and while scanning: the screen laid out again as a
// fresh start at the new size shows it, the selection kept on the page, the
// notice below the layout's size; and Esc while the scan box shows.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "alloc_fault.h"
#include "app/run.h"
#include "core/dir_table.h"
#include "core/report.h"
#include "program_state.h"
#include "tests/fakes/fake_platform.h"
#include "ui/browser.h"
#include "ui/frame.h"

namespace {

const char status_text[] = " Drive C is 25% full (1000b used from 4000b)";
const std::string notice = "Enlarge to at least 64 x 8 (Esc quits)";

// A size the screen takes when key number `at` is read (counted from 0), right
// after the screen was read.
struct resize_at {
  int at, cols, rows;
};

class Resize : public testing::Test {
protected:
  void SetUp() override
  {
    fake_reset();
    alloc_fault_clear();
    reset_core_state();
  }
  void TearDown() override
  {
    reset_core_state();
  }

  // C: and n − 1 subdirectories D01, D02 ... without subdirectories.
  void flat_list(int n)
  {
    add_flat_dirs(n);
    ASSERT_EQ(alloc_lines(), 1u);
    rebuild_lines(1);
  }

  // The screen at each key read while browsing with keys from a start at
  // cols × rows, the screen taking the given sizes.
  std::vector<screen> browse_keys(int cols, int rows, const std::vector<uword> &keys,
                                  const std::vector<resize_at> &sizes = {})
  {
    mem_console_reset(cols, rows);
    EXPECT_EQ(con_open(), 1);
    screen_open();
    draw_status_line("");
    set_status_line(status_text);
    std::vector<screen> screens;
    std::vector<uword> script = keys;
    script.push_back(key_esc);
    fake_push_keys(script);
    fake_on_read_key([&screens, &sizes] {
      screens.push_back(mem_console_snapshot());
      for (const resize_at &size : sizes)
        if (size.at + 1 == (int)screens.size())
          mem_console_resize(size.cols, size.rows);
    });
    browse();
    fake_on_read_key(nullptr);
    return screens;
  }

  // What a start at cols × rows shows after the keys.
  screen fresh(int cols, int rows, const std::vector<uword> &keys = {})
  {
    return browse_keys(cols, rows, keys).back();
  }
};

TEST_F(Resize, TheListIsLaidOutAgainAsAFreshStartAtTheNewSizeShowsIt)
{
  flat_list(30);
  struct {
    int cols, rows;
  } sizes[] = {{100, 31}, {64, 8}, {80, 25}, {300, 260}, {132, 43}};
  for (auto &size : sizes) {
    SCOPED_TRACE(testing::Message() << size.cols << " x " << size.rows);
    const screen expected = fresh(size.cols, size.rows);
    const std::vector<screen> screens =
        browse_keys(80, 25, {key_resize}, {{0, size.cols, size.rows}});
    EXPECT_TRUE(screens.back() == expected);
  }
}

TEST_F(Resize, TheSelectedLineStaysSelectedAndOnThePage)
{
  flat_list(30);
  const std::vector<screen> screens =
      browse_keys(80, 25, {key_end, key_resize, key_resize, key_resize, key_up},
                  {{1, 80, 10}, {2, 80, 40}, {3, 70, 8}});
  // 18 rows: lines 13 to 30; 3 rows: 28 to 30; 33 rows: the whole list; 1 row.
  const int expected[][2] = {{1, 1}, {13, 30}, {28, 30}, {1, 30}, {30, 30}, {29, 29}};
  const int cols[] = {80, 80, 80, 80, 70, 70};
  const int rows[] = {25, 25, 10, 40, 8, 8};
  ASSERT_EQ(screens.size(), 6u);
  for (size_t k = 0; k < screens.size(); k++) {
    SCOPED_TRACE(k);
    const list_view view = view_of(screens[k], cols[k], rows[k]);
    EXPECT_EQ(view.top_line, expected[k][0]);
    EXPECT_EQ(view.cur_line, expected[k][1]);
  }
}

TEST_F(Resize, BelowTheLayoutsSizeANoticeShowsAndOnlyEscAndResizesAreAnswered)
{
  flat_list(30);
  const screen expected = fresh(80, 25);
  const std::vector<screen> screens =
      browse_keys(80, 25, {key_resize, key_down, key_end, key_enter, key_resize, key_resize},
                  {{0, 63, 20}, {4, 30, 5}, {5, 80, 25}});
  ASSERT_EQ(screens.size(), 7u);
  for (size_t k = 1; k <= 4; k++) {
    SCOPED_TRACE(k);
    EXPECT_EQ(text_of(screens[k], 63, 1, 1, (int)notice.size()), notice);
    EXPECT_TRUE(screens[k] == screens[1]) << "keys change nothing";
  }
  EXPECT_EQ(text_of(screens[5], 30, 1, 1, 30), notice.substr(0, 30)) << "cut to the width";
  EXPECT_TRUE(screens[6] == expected) << "the list as at the start";
  EXPECT_EQ(line_count, 30u);
}

TEST_F(Resize, EscQuitsWhileTheNoticeShows)
{
  flat_list(5);
  const std::vector<screen> screens = browse_keys(80, 25, {key_resize}, {{0, 50, 5}});
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(text_of(screens[1], 50, 1, 1, (int)notice.size()), notice);
}

TEST_F(Resize, AScreenTooLowAtTheStartShowsTheListOnceAResizeMakesRoom)
{
  flat_list(5);
  const screen expected = fresh(80, 25);
  const std::vector<screen> screens = browse_keys(80, 5, {key_down, key_resize}, {{1, 80, 25}});
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_TRUE(screens[2] == expected);
}

// Whole runs: Esc and a resize while the scan box shows.
class ScanKeys : public Resize {
protected:
  std::string output;

  // C: with 40 subdirectories D0001 ... of one file each.
  void drive()
  {
    for (int k = 1; k <= 40; k++) {
      char path[32];
      snprintf(path, sizeof path, "C:\\D%04d\\F", k);
      fake_add_file(path, 10);
    }
    fake_set_disk_space(2, 4000, 1000);
  }

  // A whole run; the screen is read at each peek and each key.
  int run(const std::vector<uword> &peeks, const std::vector<resize_at> &sizes,
          std::vector<screen> *screens)
  {
    char name[] = "kelvorit";
    char *argv[] = {name, nullptr};
    fake_push_peeks(peeks);
    fake_on_peek_key([screens, &sizes] {
      screens->push_back(mem_console_snapshot());
      for (const resize_at &size : sizes)
        if (size.at + 1 == (int)screens->size())
          mem_console_resize(size.cols, size.rows);
    });
    fake_on_read_key([screens] { screens->push_back(mem_console_snapshot()); });
    testing::internal::CaptureStdout();
    const int status = run_kelvorit(1, argv);
    output = testing::internal::GetCapturedStdout();
    fake_on_peek_key(nullptr);
    fake_on_read_key(nullptr);
    return status;
  }
};

TEST_F(ScanKeys, EscWhileTheScanBoxShowsEndsTheRunWithTheScreenBack)
{
  drive();
  mem_console_reset(80, 25, {'u', 0x1E}, 8, 12);
  const screen user = mem_console_snapshot();
  std::vector<screen> screens;
  EXPECT_EQ(run({0, 0, key_esc}, {}, &screens), 0);
  EXPECT_EQ(screens.size(), 3u) << "the scan stopped at the peek that saw Esc, no key was read";
  EXPECT_EQ(text_of(screens.back(), 80, 13, 26, 48), "Scanning directories...");
  EXPECT_EQ(mem_console_snapshot(), user);
  EXPECT_EQ(mem_console_cursor_col(), 8);
  EXPECT_EQ(mem_console_cursor_row(), 12);
  EXPECT_EQ(output, "");
  EXPECT_EQ(scan_stopped, 1u);
  EXPECT_EQ(dir_count, 4u) << "the root and the two directories found before";
  EXPECT_EQ(line_table, nullptr) << "no list was made";
}

TEST_F(ScanKeys, AResizeWhileScanningGivesTheScreenAFreshStartAtTheNewSizeShows)
{
  drive();
  mem_console_reset(100, 31);
  std::vector<screen> fresh_screens;
  EXPECT_EQ(run({}, {}, &fresh_screens), 0);
  reset_core_state();
  fake_reset();
  drive();
  mem_console_reset(80, 25);
  std::vector<screen> screens;
  EXPECT_EQ(run({0, key_resize}, {{1, 100, 31}}, &screens), 0);
  EXPECT_TRUE(screens[2] == fresh_screens[2]) << "the scan box at the new centre";
  EXPECT_TRUE(screens.back() == fresh_screens.back()) << "and the list";
}

}  // namespace
