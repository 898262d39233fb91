// The list rows on the memory console: texts, bars, statistics, the
// highlight's redraw and texts too wide for the names' column, cell by cell.
#include "ui/rows.h"

#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/console.h"
#include "tests/fakes/fake_platform.h"
#include "tests/ui/screen_check.h"
#include "ui/frame.h"

namespace {

constexpr uint8_t row_attr = 0x1F;   // white on blue, as the browser draws rows
constexpr uint8_t highlight = 0x4E;  // yellow on red
const std::string full(1, '\xDB');
const std::string half(1, '\xDD');
const std::string mark(1, '\xAF');

std::string repeat(const std::string &s, int n)
{
  std::string out;
  for (int i = 0; i < n; ++i)
    out += s;
  return out;
}

// A report line and the text the browser forms for it.
struct test_line {
  report_line line;
  formed_text text;
};

test_line make_line(const std::string &text, uword name_col, uint32_t files, bytes64 bytes,
                    float percent, uword cut = 0)
{
  test_line t;
  memset(&t, 0, sizeof t);
  EXPECT_LT(text.size(), text_size);
  memcpy(t.text.text, text.data(), text.size());
  t.text.cut = cut;
  t.line.name_col = name_col;
  t.line.name_len = uword(text.size() - name_col);
  t.line.files = files;
  t.line.bytes = bytes;
  t.line.percent = percent;
  return t;
}

class ListRows : public ::testing::Test {
protected:
  std::vector<test_line> lines;
  std::vector<report_line> table;
  int cols = 80;

  void SetUp() override
  {
    files_width = min_files_width;
  }
  void TearDown() override
  {
    files_width = min_files_width;
    prefix_width = 0;
  }

  void open(int c)
  {
    cols = c;
    fake_reset();
    mem_console_reset(c, 25, {'u', 0x07}, 1, 1);
    screen_open();
    con_set_bg(1);
  }

  // The list's widest text is width columns. Its deepest tree prefix has
  // deepest bytes, by default as many: a line that deep holds the names'
  // column open to the widest text, however little room that leaves the
  // bars.
  void use(uword width, float largest = 100.0f, int deepest = -1)
  {
    prefix_width = deepest < 0 ? width : uword(deepest);
    table.clear();
    for (const test_line &t : lines)
      table.push_back(t.line);
    line_table = table.data();
    line_count = uword(table.size());
    name_width = width;
    max_percent = largest;
  }

  void draw(sword row, uword line_no, uword bar_width)
  {
    bool shown = line_no <= line_count;
    row_view view = {row, line_no, bar_width, shown ? &line_table[line_no - 1] : nullptr,
                     shown ? &lines[line_no - 1].text : nullptr};
    draw_line(&view);
  }

  void draw_name(uword line_no, sword top_line)
  {
    draw_line_name(&line_table[line_no - 1], &lines[line_no - 1].text, sword(line_no), top_line);
  }

  // The bar width the browser gives for the current names.
  uword page_bar_width() const
  {
    return uword(2 * (cols - 31 - sword(stats_extra()) - sword(list_name_width())));
  }
};

TEST_F(ListRows, StatisticsAreFileCountSizeAndPercentInTwentyFiveColumns)
{
  struct {
    uint32_t files;
    bytes64 bytes;
    float percent;
    const char *text;
  } cases[] = {
      {0, 0, 0.0f, "     0        0b    0.00 "},
      {42, 123456, 12.5f, "    42     121kb   12.50 "},
      {1, 5242880, 100.0f, "     1       5MB  100.00 "},
      {99999, 10239, 0.004f, " 99999    10239b    0.00 "},
      {100000, 2048, 100.0f, " 100000     2048b  100.00 "},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.text);
    open(80);
    con_set_fg(14);
    con_goto(10, 7);
    test_line line = make_line("-ROOT", 1, c.files, c.bytes, c.percent);
    expected_screen e(80, 25);
    e.put(10, 7, c.text, 0x1E);
    print_line_stats(&line.line);
    EXPECT_TRUE(screen_is(e));
  }
}

TEST_F(ListRows, BarsOfWidth36ShowLengthInBlocksAndColour)
{
  struct {
    int length;
    float percent;
    std::string bar;
    uint8_t colour;
    const char *percent_text;
  } cases[] = {
      {36, 100.0f, repeat(full, 18), 12, "100.00"},
      {28, 79.0f, repeat(full, 14) + "    ", 12, " 79.00"},
      {27, 76.0f, repeat(full, 13) + half + "    ", 14, " 76.00"},
      {13, 37.0f, repeat(full, 6) + half + std::string(11, ' '), 14, " 37.00"},
      {12, 34.0f, repeat(full, 6) + std::string(12, ' '), 10, " 34.00"},
      {1, 3.0f, half + std::string(17, ' '), 10, "  3.00"},
      {0, 0.0f, std::string(18, ' '), 10, "  0.00"},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.length);
    open(80);
    lines = {make_line("+\xC0\xC4GAMES", 3, 12, 2048, c.percent)};
    use(31);
    ASSERT_EQ(page_bar_width(), 36u);
    expected_screen e(80, 25);
    e.put(3, 6, "+\xC0\xC4GAMES" + std::string(24, ' '), row_attr);  // 32 columns, to 34
    e.put(35, 6, c.bar, uint8_t(0x10 | c.colour));
    e.put(53, 6, " ", row_attr);
    e.put(54, 6, std::string("    12     2048b  ") + c.percent_text + " ", row_attr);
    draw(6, 1, 36);
    EXPECT_TRUE(screen_is(e));
    EXPECT_EQ(mem_console_attribute(), row_attr);
  }
}

TEST_F(ListRows, BarColourChangesJustPastAThirdAndThreeQuarters)
{
  struct {
    uword bar_width;
    int length;
    uint8_t colour;
  } cases[] = {
      {20, 6, 10},  {20, 7, 14},  {20, 15, 14}, {20, 16, 12}, {20, 20, 12},
      {58, 19, 10}, {58, 20, 14}, {58, 43, 14}, {58, 44, 12}, {58, 58, 12},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "bar width " << c.bar_width << ", length " << c.length);
    open(80);
    uword width = uword(80 - 31 - c.bar_width / 2);
    float percent =
        c.length == int(c.bar_width) ? 100.0f : (c.length + 0.5f) * 100.0f / c.bar_width;
    lines = {make_line("-ROOT", 1, 12, 2048, percent)};
    use(width);
    ASSERT_EQ(page_bar_width(), c.bar_width);
    draw(5, 1, c.bar_width);
    int first = int(width) + 4;
    int columns = c.bar_width / 2;
    std::string bar = repeat(full, c.length / 2) + (c.length % 2 ? half : "");
    bar += std::string(columns - bar.size(), ' ');
    EXPECT_EQ(mem_console_text(5, first, first + columns - 1), bar);
    for (int col = first; col < first + columns; ++col)
      EXPECT_EQ(mem_console_cell(col, 5).attr, 0x10 | c.colour) << "column " << col;
    EXPECT_EQ(mem_console_cell(first - 1, 5), (mem_cell{' ', row_attr}));
    EXPECT_EQ(mem_console_cell(53, 5), (mem_cell{' ', row_attr}));
    EXPECT_EQ(mem_console_text(5, 54, 78).substr(0, 18), "    12     2048b  ");
  }
}

TEST_F(ListRows, BarWidthBelowTwentyIsBlankInWhite)
{
  open(80);
  lines = {make_line("-ROOT", 1, 12, 2048, 100.0f)};
  use(40);
  ASSERT_EQ(page_bar_width(), 18u);
  expected_screen e(80, 25);
  e.put(3, 5, "-ROOT" + std::string(36, ' '), row_attr);  // 41 columns, to 43
  e.put(44, 5, std::string(9, ' ') + " ", row_attr);
  e.put(54, 5, "    12     2048b  100.00 ", row_attr);
  draw(5, 1, 18);
  EXPECT_TRUE(screen_is(e));
}

TEST_F(ListRows, NoLargestPercentageDrawsNoBlocks)
{
  open(80);
  lines = {make_line("-ROOT", 1, 0, 0, 0.0f), make_line(" \xC0\xC4"
                                                        "EMPTY",
                                                        3, 0, 0, 0.0f)};
  use(31, 0.0f);
  for (uword n = 1; n <= 2; ++n)
    draw(sword(4 + n), n, 36);
  for (int row = 5; row <= 6; ++row) {
    EXPECT_EQ(mem_console_text(row, 35, 52), std::string(18, ' ')) << "row " << row;
    EXPECT_EQ(mem_console_text(row, 54, 78), "     0        0b    0.00 ") << "row " << row;
  }
}

TEST_F(ListRows, RowPastTheEndIsBlankedInTheCurrentColoursUpToTheBox)
{
  for (int c : {80, 132}) {
    SCOPED_TRACE(c);
    open(c);
    lines = {make_line("-ROOT", 1, 1, 1, 100.0f)};
    use(5);
    con_set_fg(14);
    expected_screen e(c, 25);
    e.run(3, 9, c - 5, ' ', 0x1E);
    draw(9, 2, page_bar_width());
    EXPECT_TRUE(screen_is(e));
    EXPECT_EQ(mem_console_attribute(), 0x1E);
  }
}

TEST_F(ListRows, OnScreensWiderThan255ColumnsBarsAndBlankRowsAreWhole)
{
  // 1000 columns and a names' column of 5: a bar area of 964 columns, drawn
  // in pieces of at most 255; the half block may begin a piece.
  struct {
    int length;
    uint8_t colour;
  } cases[] = {{1928, 12}, {511, 10}, {509, 10}, {1021, 14}, {0, 10}};
  for (auto &c : cases) {
    SCOPED_TRACE(c.length);
    open(1000);
    const float percent = c.length == 1928 ? 100.0f : (c.length + 0.5f) * 100.0f / 1928;
    lines = {make_line("-ROOT", 1, 12, 2048, percent)};
    use(5);
    ASSERT_EQ(page_bar_width(), 1928u);
    draw(5, 1, page_bar_width());
    std::string bar = repeat(full, c.length / 2) + (c.length % 2 ? half : "");
    bar += std::string(964 - bar.size(), ' ');
    const std::string shown = mem_console_text(5, 9, 972);
    EXPECT_EQ(std::mismatch(shown.begin(), shown.end(), bar.begin(), bar.end()).first -
                  shown.begin(),
              964)
        << "the first column that differs";
    for (int col = 9; col <= 972; ++col)
      ASSERT_EQ(mem_console_cell(col, 5).attr, 0x10 | c.colour) << "column " << col;
    EXPECT_EQ(mem_console_cell(973, 5), (mem_cell{' ', row_attr}));
    EXPECT_EQ(mem_console_text(5, 974, 991), "    12     2048b  ");
  }
  con_set_fg(14);
  draw(9, 2, page_bar_width());
  EXPECT_EQ(mem_console_text(9, 3, 997).find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(mem_console_cell(998, 9).attr, 0x70) << "column W - 2 is left as it was";
  EXPECT_EQ(mem_console_cell(997, 9).attr, 0x1E);
}

TEST_F(ListRows, LargeFileCountWidensTheStatisticsToTheRight)
{
  open(80);
  lines = {make_line("-ROOT", 1, 100000, 2048, 100.0f)};
  use(31);
  draw(5, 1, 36);
  EXPECT_EQ(mem_console_text(5, 54, 79), " 100000     2048b  100.00 ");
  EXPECT_EQ(mem_console_cell(79, 5), (mem_cell{' ', row_attr}));
  EXPECT_EQ(mem_console_cell(80, 5), (mem_cell{' ', 0x70}));
}

// A list of nine lines whose line 7 lies at depth 3.
std::vector<test_line> deep_list()
{
  std::vector<test_line> list;
  list.push_back(make_line("-ROOT", 1, 1, 100, 10.0f));
  for (int i = 2; i <= 9; ++i)
    list.push_back(make_line(" \xC3\xC4"
                             "DIR" +
                                 std::to_string(i),
                             3, i, 100 * i, float(i)));
  list[6] = make_line(" \xB3 \xB3 \xC3\xC4SYSTEM", 7, 5, 4096, 40.0f);
  return list;
}

TEST_F(ListRows, NameRedrawRewritesOnlyTheNameAndTheStatistics)
{
  open(80);
  lines = deep_list();
  use(13);
  draw(9, 7, page_bar_width());
  expected_screen e(80, 25);
  e.put(10, 9, "SYSTEM", highlight);
  e.put(54, 9, "     5     4096b   40.00 ", highlight);
  con_set_bg(4);
  con_set_fg(14);
  draw_name(7, 3);
  EXPECT_TRUE(screen_is(e));
  EXPECT_EQ(mem_console_text(9, 3, 9), " \xB3 \xB3 \xC3\xC4");
}

TEST_F(ListRows, NameRedrawRowFollowsFromLineAndTopLine)
{
  struct {
    sword line_no, top_line, row;
  } cases[] = {{7, 3, 9}, {3, 3, 5}, {9, 1, 13}, {22, 5, 22}};
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "line " << c.line_no << ", top " << c.top_line);
    open(80);
    lines = deep_list();
    use(13);
    test_line line = make_line(" \xC3\xC4"
                               "NAME",
                               3, 1, 1, 1.0f);
    expected_screen e(80, 25);
    e.put(6, c.row, "NAME", highlight);
    e.put(54, c.row, "     1        1b    1.00 ", highlight);
    con_set_bg(4);
    con_set_fg(14);
    draw_line_name(&line.line, &line.text, c.line_no, c.top_line);
    EXPECT_TRUE(screen_is(e));
  }
}

TEST_F(ListRows, NamesColumnIsCappedSoTheStatisticsKeepTheirPlace)
{
  struct {
    int cols, name_width, list_width;
  } cases[] = {{80, 31, 31}, {80, 49, 49}, {80, 60, 49}, {50, 25, 19},
               {40, 30, 9},  {31, 10, 0},  {20, 10, 0}};
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.cols << " columns, names " << c.name_width);
    open(c.cols);
    name_width = uword(c.name_width);
    prefix_width = uword(c.name_width);
    EXPECT_EQ(list_name_width(), uword(c.list_width));
  }
}

// The names' column ends after the longest text, but leaves the bars at
// least a third of the list's width (the screen but 4 columns); only a deep
// line's least room (its prefix and 4 columns of name) takes from that third.
TEST_F(ListRows, NamesColumnLeavesTheBarsAThirdOfTheList)
{
  struct {
    int cols, name_width, deepest, list_width;
  } cases[] = {
      {80, 24, 3, 24},  {80, 43, 3, 24},  {80, 93, 3, 24},   {64, 43, 3, 13},  {64, 13, 3, 13},
      {100, 37, 3, 37}, {100, 43, 3, 37}, {100, 93, 3, 37},  {200, 93, 3, 93}, {200, 255, 3, 104},
      {80, 43, 29, 33}, {80, 60, 47, 49}, {100, 43, 35, 39},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.cols << " columns, names " << c.name_width << ", prefix " << c.deepest);
    open(c.cols);
    name_width = uword(c.name_width);
    prefix_width = uword(c.deepest);
    EXPECT_EQ(list_name_width(), uword(c.list_width));
  }
}

// Names of 40 and 90 characters (as many as a DOS text holds there): cut
// after the column's last but one column with the mark, the largest
// directory's bar whole after them.
TEST_F(ListRows, LongNameIsCutAndTheBarKeepsItsThird)
{
  struct {
    int cols, name_chars, column;  // column: the names' column for a longer text
  } cases[] = {{64, 40, 13}, {80, 40, 24}, {100, 40, 37}, {100, 90, 37}, {200, 90, 93}};
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.cols << " columns, a name of " << c.name_chars);
    open(c.cols);
    const int chars = std::min(c.name_chars, int(text_size) - 4);
    const std::string text = "-\xC0\xC4" + std::string(size_t(chars), 'n');
    lines = {make_line(text, 3, 1, 100, 100.0f)};
    use(uword(text.size()), 100.0f, 3);
    const int column = std::min(int(text.size()), c.column);
    ASSERT_EQ(list_name_width(), uword(column));
    draw(5, 1, page_bar_width());
    const bool cut = int(text.size()) > column;
    EXPECT_EQ(mem_console_text(5, 3, 2 + column),
              cut ? text.substr(0, size_t(column - 1)) + mark : text);
    const int bar_cols = c.cols - 31 - column;
    EXPECT_GE(bar_cols, (c.cols - 4) / 3);
    EXPECT_EQ(mem_console_text(5, 3 + column, 3 + column), " ");
    EXPECT_EQ(mem_console_text(5, 4 + column, 3 + column + bar_cols), repeat(full, bar_cols));
  }
}

// On 50 columns the names' column holds 19 columns and the statistics start
// at column 24; texts wider than 19 columns are cut after 18 and marked.
TEST_F(ListRows, TextWiderThanTheNamesColumnIsCutWithAMark)
{
  const std::string wide = "-\xC0\xC4"
                           "ABCDEFGHIJKLMNOPQRSTUV";  // 25 columns
  struct {
    std::string text;
    std::string shown;  // columns 3 to 22
  } cases[] = {
      {wide, wide.substr(0, 18) + mark + " "},
      {"-\xC0\xC4"
       "ABCDEFGHIJKLMNOP",
       "-\xC0\xC4"
       "ABCDEFGHIJKLMNOP "},  // 19: fits
      {"-\xC0\xC4"
       "ABCDEFGHIJKLMNOPQ",
       "-\xC0\xC4"
       "ABCDEFGHIJKLMNO" +
           mark + " "},  // 20
      {" \xC0\xC4"
       "BIN",
       " \xC0\xC4"
       "BIN" +
           std::string(14, ' ')},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.text);
    open(50);
    lines = {make_line(wide, 3, 1, 1, 100.0f), make_line(c.text, 3, 7, 512, 50.0f)};
    use(25);
    ASSERT_EQ(list_name_width(), 19u);
    ASSERT_EQ(page_bar_width(), 0u);
    expected_screen e(50, 25);
    e.put(3, 6, c.shown + " ", row_attr);
    e.put(24, 6, "     7      512b   50.00 ", row_attr);
    draw(6, 2, page_bar_width());
    EXPECT_TRUE(screen_is(e));
  }
}

TEST_F(ListRows, BarWidthFromNegativeRoomDrawsNoBarArea)
{
  open(50);
  lines = {make_line("-\xC0\xC4"
                     "ABCDEFGHIJKLMNOPQRSTUV",
                     3, 1, 1, 100.0f)};
  use(25);
  uword unsigned_negative = uword(2 * (50 - 31 - 25));
  draw(5, 1, unsigned_negative);
  EXPECT_EQ(mem_console_text(5, 21, 23), mark + "  ");
  EXPECT_EQ(mem_console_text(5, 24, 48), "     1        1b  100.00 ");
  EXPECT_EQ(mem_console_cell(49, 5), (mem_cell{' ', 0x70}));
  EXPECT_EQ(mem_console_cell(50, 5), (mem_cell{' ', 0x70}));
}

TEST_F(ListRows, CutTextIsHighlightedUpToItsMark)
{
  open(50);
  lines = {make_line("-\xC0\xC4"
                     "ABCDEFGHIJKLMNOPQRSTUV",
                     3, 1, 1, 100.0f)};
  use(25);
  draw(5, 1, page_bar_width());
  expected_screen e(50, 25);
  e.put(6, 5, "ABCDEFGHIJKLMNO" + mark, highlight);
  e.put(24, 5, "     1        1b  100.00 ", highlight);
  con_set_bg(4);
  con_set_fg(14);
  draw_name(1, 1);
  EXPECT_TRUE(screen_is(e));
}

// A line too deep for its name's least room in the names' column keeps its
// fold mark, its connector and the guides of its nearest ancestors, whole
// pairs of them: the outer ancestors' guides give the name its room.
TEST_F(ListRows, DeepLineShortensItsTreeLinesSoItsNameKeepsItsRoom)
{
  // 40 columns: a names' column of 9; the name starts after 11 columns.
  const std::string deep = "-\xB3 \xB3 \xB3 \xB3 \xC3\xC4"
                           "DEEP";
  const std::string deeper = deep + "ER";
  struct {
    std::string text;
    std::string shown;  // columns 3 to 11
  } cases[] = {
      {deep, "-\xB3 \xC3\xC4"
             "DEEP"},
      {deeper, "-\xB3 \xC3\xC4"
               "DEE" +
                   mark},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.text);
    open(40);
    lines = {make_line(c.text, 11, 2, 300, 100.0f)};
    use(uword(c.text.size()), 100.0f, 11);
    ASSERT_EQ(list_name_width(), 9u);
    draw(5, 1, page_bar_width());
    EXPECT_EQ(mem_console_text(5, 3, 13), c.shown + "  ");
    EXPECT_EQ(mem_console_text(5, 14, 38), "     2      300b  100.00 ");
    expected_screen e(40, 25);
    e.put(8, 5, c.shown.substr(5), highlight);
    e.put(14, 5, "     2      300b  100.00 ", highlight);
    con_set_bg(4);
    con_set_fg(14);
    draw_name(1, 1);
    EXPECT_TRUE(screen_is(e));
  }
}

// A text that could not hold its whole name keeps the width it has: the
// mark takes its last column. (A DOS line at depth 15, whose text holds its
// prefix alone, shows its name from the directory table: see the browser's
// tests.)
TEST_F(ListRows, TextCutShortAlreadyShowsTheMarkInItsLastColumn)
{
  const std::string part = "-\xC0\xC4"
                           "ABCDEFGH.T";  // 13 of "ABCDEFGH.TXT"
  struct {
    const char *what;
    std::string text;
    uword name_col;
    std::string shown;  // columns 3 on
    int name_from;      // the first column the highlight covers
  } cases[] = {
      {"part of the name", part, 3, part.substr(0, 12) + mark, 6},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.what);
    open(80);
    lines = {make_line("-ROOT", 1, 1, 1, 100.0f), make_line(c.text, c.name_col, 2, 300, 50.0f, 1)};
    use(31);
    draw(6, 2, page_bar_width());
    const int end = 2 + int(c.shown.size());
    EXPECT_EQ(mem_console_text(6, 3, end), c.shown);
    EXPECT_EQ(mem_console_text(6, end + 1, 34), std::string(size_t(34 - end), ' '));
    EXPECT_EQ(mem_console_text(6, 54, 78), "     2      300b   50.00 ");

    con_set_bg(4);
    con_set_fg(14);
    draw_name(2, 1);
    for (int col = 3; col <= end; ++col)
      EXPECT_EQ(mem_console_cell(col, 6).attr, col >= c.name_from ? highlight : row_attr) << col;
  }
}

// A count of seven digits widens the Files column by two: the header and the
// statistics start two columns further left and still end at column 78, the
// bar area is two columns narrower, and so is the room for the names.
TEST_F(ListRows, WiderFilesColumnTakesItsRoomFromTheBarArea)
{
  open(80);
  files_width = 7;
  lines = {make_line("-ROOT", 1, 1234567, 2048, 100.0f)};
  use(31);
  ASSERT_EQ(stats_column(), 52);
  ASSERT_EQ(page_bar_width(), 32u);
  expected_screen e(80, 25);
  e.put(3, 5, "-ROOT" + std::string(27, ' '), row_attr);  // 32 columns, to 34
  e.put(35, 5, repeat(full, 16), 0x1C);
  e.put(51, 5, " ", row_attr);
  e.put(52, 5, " 1234567     2048b  100.00 ", row_attr);
  e.put(52, 4, "   Files  Dir Size  %Total ", 0x1F);
  draw(5, 1, page_bar_width());
  con_set_fg(15);
  con_goto(stats_column(), 4);
  print_list_header();
  EXPECT_TRUE(screen_is(e));

  name_width = 60;
  prefix_width = 60;
  EXPECT_EQ(list_name_width(), 47u);
}

// Characters of several bytes or of two columns: 'W' is one byte two columns
// wide, "\xC3\xA9" two bytes one column wide. The memory console shows each
// byte in a cell of its own, so the cells after a cut text lie further left
// or right than a real console puts them; the counts still show the columns.
uword test_char_size(const char *s, uword *cols)
{
  if (s[0] == 'W') {
    *cols = 2;
    return 1;
  }
  *cols = 1;
  return (uint8_t)s[0] == 0xC3 && (uint8_t)s[1] == 0xA9 ? 2 : 1;
}

TEST_F(ListRows, CutCountsScreenColumnsAndNeverSplitsACharacter)
{
  const std::string e_acute = "\xC3\xA9";
  struct {
    const char *name;
    int cols;
    std::string text;
    int name_cols;      // the text's width in columns
    std::string shown;  // the bytes before the mark
    int pad;            // blanks after the mark, up to the bar area
  } cases[] = {
      {"two columns a character", 50, "-" + std::string(12, 'W'), 25, "-" + std::string(8, 'W'), 2},
      {"two bytes a character", 40, "-ABCD" + repeat(e_acute, 5), 10, "-ABCD" + repeat(e_acute, 3),
       1},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    open(c.cols);
    fake_set_text_char_size(test_char_size);
    test_line line = make_line(c.text, 1, 3, 10, 100.0f);
    line.line.name_len = uword(c.name_cols - 1);
    lines = {line};
    use(uword(c.name_cols));
    draw(5, 1, page_bar_width());
    int after = 3 + int(c.shown.size());
    EXPECT_EQ(mem_console_text(5, 3, after - 1), c.shown);
    EXPECT_EQ(mem_console_text(5, after, after + c.pad + 1), mark + std::string(c.pad + 1, ' '));
    // Where the statistics begin; the rest of them may wrap on this console.
    EXPECT_EQ(mem_console_text(5, after + c.pad + 2, after + c.pad + 7), "     3");
  }
}

}  // namespace
