// The frame on screens of any size and after a resize: long runs, the kept
// status line, the notice below the layout's size, the scan box that follows
// a resize and hears Esc, and the user's screen given back afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/services.h"
#include "tests/fakes/fake_platform.h"
#include "tests/ui/screen_check.h"
#include "core/dir_table.h"
#include "ui/frame.h"

namespace {

// At 38 characters the notice is whole on 63 columns and cut on 20.
const std::string notice = "Enlarge to at least 64 x 8 (Esc quits)";
constexpr uint8_t grey = 0x70;
constexpr uint8_t bar = 0x30;

// The screen right after screen_open and an empty status line.
expected_screen with_status(int cols, int rows)
{
  expected_screen e = opened(cols, rows);
  e.run(1, rows, cols, ' ', bar);
  return e;
}

class FrameLayout : public ::testing::Test {
protected:
  void SetUp() override
  {
    fake_reset();
  }

  void open(int cols, int rows)
  {
    // Cells of 'u' and a cursor at column 5, row 7 stand for the user's screen, so any cell the
    // frame leaves undrawn differs from the expected one.
    mem_console_reset(cols, rows, {'u', 0x1E}, 5, 7);
    screen_open();
    draw_status_line("");
  }

  // What a start at this size shows once the scan box is up and count shown.
  static std::vector<mem_cell> fresh_scan_screen(int cols, int rows, uword count)
  {
    // The tests share one memory console, so this wipes what a test has drawn: take these
    // snapshots before the test's own open().
    mem_console_reset(cols, rows, {'u', 0x1E}, 5, 7);
    screen_open();
    draw_status_line("");
    show_scan_box();
    show_scan_count(count);
    return mem_console_snapshot();
  }
};

TEST_F(FrameLayout, LongRunsAreWrittenAsSeveralOfAt255)
{
  struct {
    // 255 and 256 lie on either side of what a byte can count: narrowed to a byte, 256 would write
    // nothing and 600 only 88. 999 leaves the cursor in column 1000, the last one, so no case
    // wraps.
    sword count;
    int written;
  } cases[] = {{0, 0}, {-4, 0}, {1, 1}, {255, 255}, {256, 256}, {600, 600}, {999, 999}};
  for (auto &c : cases) {
    SCOPED_TRACE(c.count);
    mem_console_reset(1000, 2, {'.', 0x07}, 1, 2);
    put_long_run('#', c.count);
    expected_screen e(1000, 2, {'.', 0x07});
    e.run(1, 2, c.written, '#', 0x07);
    EXPECT_TRUE(screen_is(e));
    EXPECT_EQ(mem_console_cursor_col(), c.written + 1);
  }
}

TEST_F(FrameLayout, ScreensBeyond255ColumnsAndRowsAreDrawnWhole)
{
  // Where the text of the scan box stands on each screen.
  struct {
    // The text's 23 characters begin 14 columns left of half the width: 256 / 2 - 14 = 114, 1000 /
    // 2 - 14 = 486.
    int size, text_row, text_col;
  } cases[] = {{256, 128, 114}, {300, 150, 136}, {1000, 500, 486}};
  for (auto &c : cases) {
    SCOPED_TRACE(c.size);
    open(c.size, c.size);
    EXPECT_TRUE(screen_is(with_status(c.size, c.size)));
    show_scan_box();
    EXPECT_EQ(mem_console_text(c.text_row, c.text_col, c.text_col + 22), "Scanning directories...");
  }
}

TEST_F(FrameLayout, TheStatusTextIsCutToTheWidthAndShownWholeAfterAWiderResize)
{
  std::string text;
  for (int k = 0; text.size() < 100; k++)
    text += char('a' + k % 26);
  open(80, 25);
  set_status_line(text.c_str());
  EXPECT_EQ(mem_console_text(25), text.substr(0, 79) + "\xAF") << "cut with the list's mark";
  EXPECT_EQ(mem_console_scrolls(), 0);

  mem_console_resize(120, 30);
  EXPECT_EQ(screen_refit(), 1u);
  EXPECT_EQ(mem_console_size_updates(), 1);
  expected_screen e = with_status(120, 30);
  // Characters 80 to 100 can appear only if the frame kept the text as it was given, not as it was
  // cut for 80 columns.
  e.put(1, 30, text, bar);
  EXPECT_TRUE(screen_is(e));
}

TEST_F(FrameLayout, AStatusNoteCutToTheWidthEndsInTheMarkAndOneThatFitsHasNone)
{
  const std::string text =
      " Drive C is 10% full (24GB used from 252GB) - 241 directories could not be read";
  const int length = (int)text.size();
  // The text has 79 characters: 78 columns show 77 of them and the mark, 79 are filled without a
  // mark, and 80 leave one blank.
  struct {
    int cols;
    std::string row;
  } cases[] = {
      {64, text.substr(0, 63) + "\xAF"},
      {length - 1, text.substr(0, (size_t)length - 2) + "\xAF"},
      {length, text},
      {length + 1, text + " "},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.cols);
    open(c.cols, 25);
    set_status_line(text.c_str());
    EXPECT_EQ(mem_console_text(25), c.row);
    EXPECT_EQ(mem_console_scrolls(), 0);
  }
}

// The place after the status text: two blanks in, whole where it fits with
// a column to spare, else its end after the mark; nothing where fewer than
// 8 columns are left; control characters as the list shows them; and drawn
// again after a resize.
TEST_F(FrameLayout, ThePlaceFollowsTheStatusTextCutFromTheLeft)
{
  const std::string text = " Drive C is 25% full (1GB used from 4GB)";  // 40 columns
  const std::string path = "/home/user/projects/kelvorit";  // 28 columns, as a DOS text holds
  struct {
    // The place starts after 40 + 2 columns and leaves one spare at the right. At 71 columns the
    // remaining 28 hold the path; at 70 the remaining 27 take the mark and the last 26 characters;
    // at 50 only 7 remain, so nothing shows.
    int cols;
    std::string place;
    std::string shown;  // from column 43 on, trailing blanks cut
  } cases[] = {
      {80, path, path},
      {71, path, path},
      {70, path, "\xAF" + path.substr(2)},
      {64, path, "\xAF" + path.substr(path.size() - 20)},
      {64,
       "/tmp/a\x01"
       "b",
       "/tmp/a?b"},
      {50, path, ""},
      {80, "", ""},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.cols << " columns, " << c.place);
    open(c.cols, 25);
    set_status_line(text.c_str());
    set_status_place(c.place.c_str());
    std::string row = mem_console_text(25);
    EXPECT_EQ(row.substr(0, 42), text + "  ");
    row = row.substr(42);
    // Where the rest is blank, find_last_not_of gives npos and npos + 1 wraps to 0, so the whole
    // string is erased.
    row.erase(row.find_last_not_of(' ') + 1);
    EXPECT_EQ(row, c.shown);
    EXPECT_EQ(mem_console_scrolls(), 0);
  }
  open(64, 25);
  set_status_line(text.c_str());
  set_status_place(path.c_str());
  // The start of the path was cut away at 64 columns, so it can come back only from the place as
  // it was set.
  mem_console_resize(100, 30);
  EXPECT_EQ(screen_refit(), 1u);
  EXPECT_EQ(mem_console_text(30).substr(0, 42 + path.size()), text + "  " + path);
}

TEST_F(FrameLayout, BelowTheLayoutsSizeANoticeAsksForALargerScreen)
{
  struct {
    // One column short, one row short, then two sizes that also cut the notice, the last to its
    // first letter.
    int cols, rows;
  } cases[] = {{63, 8}, {64, 7}, {20, 3}, {1, 1}};
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.cols << " x " << c.rows);
    open(80, 25);
    set_status_line(" Drive C is 25% full");
    mem_console_resize(c.cols, c.rows);
    EXPECT_EQ(screen_refit(), 0u);
    expected_screen e(c.cols, c.rows, {' ', grey});
    e.put(1, 1, notice.substr(0, (size_t)c.cols), grey);
    EXPECT_TRUE(screen_is(e));
    EXPECT_EQ(screen_cols(), c.cols);
    EXPECT_EQ(screen_rows(), c.rows);
  }
  // Continues from the 1 x 1 screen of the last case: the smallest size that fits brings back the
  // frame and the status text set before the notice.
  mem_console_resize(64, 8);
  EXPECT_EQ(screen_refit(), 1u);
  expected_screen e = with_status(64, 8);
  e.put(1, 8, " Drive C is 25% full", bar);
  EXPECT_TRUE(screen_is(e));
}

TEST_F(FrameLayout, EscWhileTheScanBoxShowsAsksTheScanToStop)
{
  open(80, 25);
  show_scan_box();
  // The first count's peek gets 0, the second's gets Esc, and the third finds the script used up.
  fake_push_peeks({0, key_esc});
  EXPECT_EQ(show_scan_count(2), 0u);
  EXPECT_EQ(mem_console_text(13, 50, 54), "    2");
  EXPECT_EQ(show_scan_count(3), 1u);
  EXPECT_EQ(show_scan_count(4), 0u) << "the Esc was taken";
  EXPECT_EQ(fake_peek_count(), 3);
}

TEST_F(FrameLayout, AResizeWhileScanningMovesTheBoxToTheNewCentre)
{
  const std::vector<mem_cell> wider = fresh_scan_screen(100, 31, 6);
  const std::vector<mem_cell> smaller = fresh_scan_screen(64, 8, 7);
  open(80, 25);
  show_scan_box();
  show_scan_count(5);
  mem_console_resize(100, 31);
  // The console already has its new size when key_resize is peeked. Comparing whole screens also
  // catches remains of the box at its old place.
  fake_push_peeks({key_resize});
  EXPECT_EQ(show_scan_count(6), 0u);
  EXPECT_EQ(mem_console_snapshot(), wider);
  mem_console_resize(64, 8);
  fake_push_peeks({key_resize});
  EXPECT_EQ(show_scan_count(7), 0u);
  EXPECT_EQ(mem_console_snapshot(), smaller);
}

TEST_F(FrameLayout, WhileTheNoticeShowsDuringTheScanNoCountIsWritten)
{
  // Count 9 is also what the last call below shows, so the two screens can be equal.
  const std::vector<mem_cell> back = fresh_scan_screen(80, 25, 9);
  open(80, 25);
  show_scan_box();
  mem_console_resize(50, 20);
  fake_push_peeks({key_resize});
  EXPECT_EQ(show_scan_count(8), 0u);
  const std::vector<mem_cell> with_notice = mem_console_snapshot();
  EXPECT_EQ(mem_console_text(1, 1, (int)notice.size()), notice);
  EXPECT_EQ(show_scan_count(9), 0u);
  // 50 columns are too few for the layout, so a number written where the box stood would spoil the
  // notice and show up here.
  EXPECT_EQ(mem_console_snapshot(), with_notice);
  fake_push_peeks({0, key_esc});
  EXPECT_EQ(show_scan_count(10), 0u);
  EXPECT_EQ(show_scan_count(11), 1u) << "Esc still stops the scan";
  mem_console_resize(80, 25);
  fake_push_peeks({key_resize});
  EXPECT_EQ(show_scan_count(9), 0u);
  EXPECT_EQ(mem_console_snapshot(), back);
}

TEST_F(FrameLayout, AfterTheScanOnEightRowsNoCellOfTheScanBoxIsLeftAboveTheList)
{
  // On 8 rows the scan box's top edge lies on row 3, the title bar's shadow.
  open(80, 8);
  show_scan_box();
  show_scan_count(2);
  // Makes sure the box does reach row 3; otherwise the comparison below would pass with nothing to
  // clear.
  EXPECT_EQ(mem_console_cell(25, 3), (mem_cell{0xDC, 0x71}));
  end_scan_box();
  expected_screen e = with_status(80, 8);
  for (int row = 1; row <= 3; row++)
    for (int col = 1; col <= 80; col++)
      EXPECT_EQ(mem_console_cell(col, row), e.at(col, row)) << col << ", " << row;

  open(80, 25);
  show_scan_box();
  show_scan_count(2);
  const std::vector<mem_cell> before = mem_console_snapshot();
  end_scan_box();
  EXPECT_EQ(mem_console_snapshot(), before) << "the list box covers the box on taller screens";
}

TEST_F(FrameLayout, AfterAResizeClosingGivesBackWhatFitsOfTheUsersScreen)
{
  struct {
    int cols, rows;
  } cases[] = {{60, 20}, {100, 30}, {80, 25}};
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.cols << " x " << c.rows);
    mem_console_reset(80, 25, {'u', 0x1E}, 5, 7);
    // Each row gets its own letter and colour, three columns further right than the row above, so
    // a shifted row is noticed. Row 20's mark, in column 60, is the corner of the smallest screen.
    for (int row = 1; row <= 25; row++)
      mem_console_set_cell(row * 3, row, {uint8_t('a' + row), uint8_t(row)});
    const std::vector<mem_cell> user = mem_console_snapshot();
    screen_open();
    mem_console_resize(c.cols, c.rows);
    // At 60 columns this puts up the notice, so closing is tested from that state too.
    screen_refit();
    screen_close();
    // Only the area both sizes share is compared. The index uses 80, the width when the snapshot
    // was taken, not the present one.
    for (int row = 1; row <= 25 && row <= c.rows; row++)
      for (int col = 1; col <= 80 && col <= c.cols; col++)
        ASSERT_EQ(mem_console_cell(col, row), user[(size_t)((row - 1) * 80 + col - 1)])
            << col << ", " << row;
    EXPECT_EQ(mem_console_cursor_col(), 5);
    EXPECT_EQ(mem_console_cursor_row(), 7);
  }
}

}  // namespace
