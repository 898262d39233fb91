// The screen frame on the memory console: title bar, status line, boxes, the
// scan box and giving the user's screen back, cell by cell.
#include "core/dir_table.h"
#include "ui/frame.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "platform/console.h"
#include "tests/fakes/fake_platform.h"
#include "tests/ui/screen_check.h"

namespace {

// Spelled out here, trailing blank included, so a change to credit_text fails a test instead of
// moving the expectations along with it.
const std::string credit = "Enter/+/- fold, arrows move, Esc quits ";
// In an attribute byte the high four bits are the background and the low four the foreground: 0x78
// is colour 8 on colour 7.
constexpr uint8_t grey = 0x70;    // black on light grey, the background
constexpr uint8_t bar = 0x30;     // black on cyan: title bar, status line
constexpr uint8_t shadow = 0x78;  // dark grey on light grey
constexpr uint8_t user_attr = 0x1E;

class ScreenFrame : public ::testing::Test {
protected:
  // The user's screen has to be in place before screen_open. Filling it with 'u' in a colour of
  // its own makes any cell the frame leaves uncovered fail the comparison.
  void open(int cols, int rows)
  {
    fake_reset();
    mem_console_reset(cols, rows, {'u', user_attr}, 5, 7);
    screen_open();
  }
};

TEST_F(ScreenFrame, TitleTextIsTwentyCharactersAndCreditThirtyNine)
{
  EXPECT_EQ(strlen(title_text), 20u);
  EXPECT_EQ(std::string(credit_text), credit);
  EXPECT_EQ(credit.size(), 39u);
}

TEST_F(ScreenFrame, OpenAndEmptyStatusLineOn80x25)
{
  open(80, 25);
  draw_status_line("");
  expected_screen e = opened(80, 25);
  e.run(1, 25, 80, ' ', bar);
  EXPECT_TRUE(screen_is(e));
  // The layout as the rows read: title 3-22, 16 blanks, credit 39-77,
  // shadow cell 78 on row 2 and 4-78 on row 3.
  EXPECT_EQ(mem_console_text(2),
            "  " + std::string(title_text) + std::string(16, ' ') + credit + "\xDC  ");
  // These three cells pin the seam between blanks and credit, and the credit's own trailing blank,
  // which keeps the bar's colour up to column 77.
  EXPECT_EQ(mem_console_cell(38, 2), (mem_cell{' ', bar}));
  EXPECT_EQ(mem_console_cell(39, 2), (mem_cell{'E', bar}));
  EXPECT_EQ(mem_console_cell(77, 2), (mem_cell{' ', bar}));
  EXPECT_EQ(mem_console_text(3), "   " + std::string(75, '\xDF') + "  ");
  EXPECT_EQ(mem_console_cursor_type(), 0);
  EXPECT_EQ(mem_console_scrolls(), 0);
  EXPECT_EQ(screen_cols(), 80);
  EXPECT_EQ(screen_rows(), 25);
}

TEST_F(ScreenFrame, TitleBarBlanksGrowWithTheScreenWidth)
{
  // The blanks are what the width leaves after 64 columns: two margin cells, 20 of title, 39 of
  // credit, the shadow cell and two more. So 80 gives 16 and 255 gives 191.
  struct {
    int cols, rows, blanks;
  } cases[] = {{64, 25, 0}, {80, 43, 16}, {132, 25, 68}, {132, 60, 68}, {255, 255, 191}};
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.cols << " x " << c.rows);
    open(c.cols, c.rows);
    draw_status_line("");
    expected_screen e = opened(c.cols, c.rows);
    e.run(1, c.rows, c.cols, ' ', bar);
    EXPECT_TRUE(screen_is(e));
    // At 64 columns this asks for columns 23 to 22, an empty range that has to read as an empty
    // string.
    EXPECT_EQ(mem_console_text(2, 23, 22 + c.blanks), std::string(c.blanks, ' '));
    EXPECT_EQ(mem_console_text(2, 23 + c.blanks, 61 + c.blanks), credit);
    EXPECT_EQ(screen_cols(), c.cols);
    EXPECT_EQ(screen_rows(), c.rows);
  }
}

TEST_F(ScreenFrame, TitleBarOnANarrowScreenIsCutToStayWithinIt)
{
  for (int cols : {40, 50, 63}) {
    SCOPED_TRACE(cols);
    open(cols, 25);
    expected_screen e(cols, 25, {' ', grey});
    // Title and credit together are 59 characters and the bar holds cols - 5. At 40 columns 35
    // fit, in columns 3 to 37, with the shadow cell at 38; at 63 just the credit's last blank is
    // lost.
    e.put(3, 2, (std::string(title_text) + credit).substr(0, cols - 5), bar);
    e.at(cols - 2, 2) = {0xDC, shadow};
    e.run(4, 3, cols - 5, 0xDF, shadow);
    EXPECT_TRUE(screen_is(e));
  }
}

TEST_F(ScreenFrame, StatusLineFillsTheBottomRowWithoutScrolling)
{
  const std::string exact(80, 'x');
  std::string longer;
  // 85 characters on 80 columns: the last five, "CDEFG", land on columns 1 to 5, while column 6
  // onwards keeps the text from its sixth character, 'F'.
  for (int i = 0; i < 85; ++i)
    longer += char('A' + i % 26);
  struct {
    const char *name;
    std::string text;
    std::string row;  // the bottom row as it reads afterwards
  } cases[] = {
      {"empty", "", std::string(80, ' ')},
      {"short", " Drive C is 25% full", " Drive C is 25% full" + std::string(60, ' ')},
      {"exactly the width", exact, exact},
      {"longer wraps onto its own beginning", longer, longer.substr(80) + longer.substr(5, 75)},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    open(80, 25);
    expected_screen e(80, 25);
    e.put(1, 25, c.row, bar);
    draw_status_line(c.text.c_str());
    EXPECT_TRUE(screen_is(e));
    // Writing the bottom right cell is where a console would normally scroll, which would push the
    // frame up a row.
    EXPECT_EQ(mem_console_scrolls(), 0);
    EXPECT_EQ(mem_console_attribute(), bar);
  }
}

TEST_F(ScreenFrame, StatusLineOfExactlyTheWidthLeavesTheCursorAtColumnOne)
{
  open(80, 25);
  // The cursor wraps within row 25 instead of moving below it, which is why a longer text goes on
  // over its own beginning.
  draw_status_line(std::string(80, 'x').c_str());
  EXPECT_EQ(mem_console_cursor_col(), 1);
  EXPECT_EQ(mem_console_cursor_row(), 25);
}

TEST_F(ScreenFrame, CloseGivesTheUserScreenCursorAndCursorShapeBack)
{
  fake_reset();
  fake_set_cursor_shape(0x0607);
  mem_console_reset(80, 25, {'u', user_attr}, 5, 7);
  // Scattered cells with differing characters and attributes, such as 'b' with attribute 1 at
  // column 1, row 2, so that a plain refill with 'u' can't pass for a restored screen.
  for (int col = 1; col <= 80; col += 7)
    mem_console_set_cell(col, col % 25 + 1, {uint8_t('a' + col % 26), uint8_t(col)});
  std::vector<mem_cell> user = mem_console_snapshot();
  screen_open();
  // Status line, box and count are drawn as well, so that closing has to undo more than the
  // opening itself drew.
  draw_status_line(" Drive C is 25% full");
  show_scan_box();
  show_scan_count(42);
  screen_close();
  EXPECT_EQ(mem_console_snapshot(), user);
  EXPECT_EQ(mem_console_cursor_col(), 5);
  EXPECT_EQ(mem_console_cursor_row(), 7);
  EXPECT_EQ(fake_cursor_shape(), 0x0607);
}

TEST_F(ScreenFrame, ClearScreenIsBlackOnLightGreyWithTheCursorHome)
{
  open(80, 25);
  // Moves the cursor off the corner first; otherwise the checks for column 1, row 1 could pass
  // without clear_screen moving it.
  con_goto(40, 12);
  clear_screen();
  EXPECT_TRUE(screen_is(expected_screen(80, 25, {' ', grey})));
  EXPECT_EQ(mem_console_cursor_col(), 1);
  EXPECT_EQ(mem_console_cursor_row(), 1);
  EXPECT_EQ(mem_console_attribute(), grey);
}

TEST_F(ScreenFrame, PutRunWritesItsCountCappedAt255AndNothingForZeroOrLess)
{
  struct {
    sword count;
    // The counts above 255 tell a cap from a cut to one byte, which would write 0 for 256 and 232
    // for 1000. Likewise -300 cut to a byte would write 212 instead of nothing.
    int written;
  } cases[] = {{0, 0}, {-1, 0}, {-300, 0}, {1, 1}, {255, 255}, {256, 255}, {1000, 255}};
  for (auto &c : cases) {
    SCOPED_TRACE(c.count);
    // The run starts on the middle row of three, as wide as the cap, so a cell too many would show
    // on the row below.
    mem_console_reset(255, 3, {'.', 0x07}, 1, 2);
    con_set_bg(1);
    put_run('#', c.count);
    expected_screen e(255, 3, {'.', 0x07});
    e.run(1, 2, c.written, '#', 0x17);
    EXPECT_TRUE(screen_is(e));
    // A full run of 255 wraps the cursor to column 1, the same column as after writing nothing.
    EXPECT_EQ(mem_console_cursor_col(), c.written % 255 + 1);
  }
}

TEST_F(ScreenFrame, BoxesAreHalfBlockEdgedWithAnOptionalShadow)
{
  // '.' untouched; t top edge; b body; L bottom-left corner and the bottom
  // edge without shadow; B bottom edge over the shadow; s shadow column.
  struct {
    const char *name;
    sword left, top, right, bottom;
    uword colour, style;
    std::vector<std::string> picture;
    // The attribute left on the console after the call: the box colour as background, with
    // foreground 8 if a shadow was drawn and 7 if not.
    uint8_t attr_left;
  } cases[] = {
      {"with shadow",
       3,
       2,
       8,
       5,
       1,
       1,
       {"..........", "..tttttt..", "..bbbbbbs.", "..bbbbbbs.", "..LBBBBBs.", ".........."},
       0x18},
      {"without shadow",
       3,
       2,
       8,
       5,
       4,
       0,
       {"..........", "..tttttt..", "..bbbbbb..", "..bbbbbb..", "..LLLLLL..", ".........."},
       0x47},
      {"style bit 0 alone decides the shadow",
       3,
       2,
       8,
       3,
       2,
       2,
       {"..........", "..tttttt..", "..LLLLLL..", "..........", "..........", ".........."},
       0x27},
      {"bottom right below top: no body",
       3,
       2,
       8,
       3,
       1,
       1,
       {"..........", "..tttttt..", "..LBBBBBs.", "..........", "..........", ".........."},
       0x18},
      {"one column wide with shadow",
       5,
       2,
       5,
       4,
       1,
       1,
       {"..........", "....t.....", "....bs....", "....Ls....", "..........", ".........."},
       0x18},
      {"one column wide without shadow",
       5,
       2,
       5,
       4,
       1,
       0,
       {"..........", "....t.....", "....b.....", "....L.....", "..........", ".........."},
       0x17},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    mem_console_reset(10, 6, {'.', 0x07}, 1, 1);
    draw_box(c.left, c.top, c.right, c.bottom, c.colour, c.style);
    const uint8_t back = uint8_t(c.colour << 4);
    expected_screen e(10, 6, {'.', 0x07});
    // A '.' matches no case, so that cell is still expected to hold the fill, which catches
    // drawing outside the box.
    for (int row = 1; row <= 6; ++row)
      for (int col = 1; col <= 10; ++col)
        switch (c.picture[row - 1][col - 1]) {
        // 0xDC is the lower half block: the box colour fills the lower half of the cell and the
        // screen's light grey the upper, so the box seems to begin mid-row.
        case 't':
          e.at(col, row) = {0xDC, uint8_t(0x70 | c.colour)};
          break;
        case 'b':
          e.at(col, row) = {' ', uint8_t(back | 0x08)};
          break;
        // Here the halves swap: the box colour is the background above, and the lower half is
        // light grey like the screen, or dark grey for 'B', where the shadow falls.
        case 'L':
          e.at(col, row) = {0xDC, uint8_t(back | 0x07)};
          break;
        case 'B':
          e.at(col, row) = {0xDC, uint8_t(back | 0x08)};
          break;
        case 's':
          e.at(col, row) = {0xDB, uint8_t(back | 0x08)};
          break;
        }
    EXPECT_TRUE(screen_is(e));
    EXPECT_EQ(mem_console_attribute(), c.attr_left);
  }
}

// The scan box over the opened screen: rows top to top + 2, columns 25 to 55,
// its shadow in column 56; the count is left out.
expected_screen with_scan_box(int rows, int top)
{
  expected_screen e = opened(80, rows);
  // The blank status line is part of this expectation, so a test has to call draw_status_line("")
  // before comparing.
  e.run(1, rows, 80, ' ', bar);
  e.run(25, top, 31, 0xDC, 0x71);
  e.run(25, top + 1, 31, ' ', 0x18);
  // The text ends at column 48, which leaves column 49 blank before the count in columns 50 to 54.
  e.put(26, top + 1, "Scanning directories...", 0x1E);
  e.at(56, top + 1) = {0xDB, 0x18};
  e.at(25, top + 2) = {0xDC, 0x17};
  e.run(26, top + 2, 30, 0xDC, 0x18);
  e.at(56, top + 2) = {0xDB, 0x18};
  return e;
}

TEST_F(ScreenFrame, ScanBoxIsCentredWithItsCountAtTheRightOfTheText)
{
  struct {
    // The box is three rows high. On 25 rows 22 are free, 11 on each side, so it starts at row 12;
    // on 50 the odd row goes below, 23 above and 24 under it.
    int rows, top;
  } cases[] = {{25, 12}, {50, 24}};
  for (auto &c : cases) {
    SCOPED_TRACE(c.rows);
    open(80, c.rows);
    draw_status_line("");
    show_scan_box();
    expected_screen e = with_scan_box(c.rows, c.top);
    EXPECT_TRUE(screen_is(e));
    EXPECT_EQ(mem_console_attribute(), 0x1F);
    show_scan_count(7);
    e.put(50, c.top + 1, "    7", 0x1F);
    EXPECT_TRUE(screen_is(e));
  }
}

TEST_F(ScreenFrame, ScanCountIsRightAlignedInFiveColumnsOrWrittenInFull)
{
  struct {
    uword count;
    const char *shown;
  } cases[] = {{0, "    0"}, {7, "    7"}, {2519, " 2519"}, {65535, "65535"}};
  for (auto &c : cases) {
    SCOPED_TRACE(c.count);
    open(80, 25);
    show_scan_box();
    // An earlier count makes the next one overwrite digits: going from 12 to 7, column 53 must
    // turn from '1' back to blank.
    show_scan_count(12);
    show_scan_count(c.count);
    EXPECT_EQ(mem_console_text(13, 50, 54), c.shown);
    EXPECT_EQ(mem_console_cell(54, 13).attr, 0x1F);
    EXPECT_EQ(mem_console_cell(55, 13), (mem_cell{' ', 0x18}));
  }
}

// The count is redrawn from its first changed digit: every count of a run
// reads whole, and a box drawn again gets the whole count, the same one too.
TEST_F(ScreenFrame, ScanCountReadsWholeAsItGoesUpAndAfterTheBoxIsDrawnAgain)
{
  open(80, 25);
  show_scan_box();
  char want[12];
  // Single steps cover the carries at 10, 100 and 1000; steps of 97 then pass 10000, from 9927 to
  // 10024, where the loop ends.
  for (unsigned n = 0; n <= 10100; n += n < 1100 ? 1 : 97) {
    show_scan_count((uword)n);
    snprintf(want, sizeof want, "%5u", n);
    ASSERT_EQ(mem_console_text(13, 50, 54), want) << n;
    ASSERT_EQ(mem_console_cursor_col(), 55) << n;
  }
  // Spoils the count's cells. The box is then drawn again and given 10024, the count shown last,
  // so a redraw of changed digits alone would leave '#' or blanks behind.
  for (int col = 50; col <= 54; col++)
    mem_console_set_cell(col, 13, {'#', 0x07});
  show_scan_box();
  show_scan_count(10024);
  EXPECT_EQ(mem_console_text(13, 50, 54), "10024");
  EXPECT_EQ(mem_console_cell(50, 13), (mem_cell{'1', 0x1F}));
  // Going from 99999 to 100000 adds a sixth column, so the number can't be patched in place. A
  // 16-bit uword can't hold either value.
  if (sizeof(uword) >= 4) {
    show_scan_count(uword(99999));
    show_scan_count(uword(100000));
    EXPECT_EQ(mem_console_text(13, 50, 55), "100000");
  }
}

TEST_F(ScreenFrame, ScanCountWiderThanFiveColumnsIsWrittenInFull)
{
  // The largest 16-bit count, 65535, has five digits.
  if (sizeof(uword) < 4)
    GTEST_SKIP() << "a directory count of this build fits five columns";
  open(80, 25);
  show_scan_box();
  show_scan_count(uword(123456));
  // The sixth digit takes column 55, the last of the box's body, just before the shadow in column
  // 56.
  EXPECT_EQ(mem_console_text(13, 50, 55), "123456");
  EXPECT_EQ(mem_console_cell(55, 13), (mem_cell{'6', 0x1F}));
}

}  // namespace
