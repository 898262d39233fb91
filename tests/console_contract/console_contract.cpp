// The text console's contract. Written only against platform/console.h and
// the two adapter functions, so that every console implementation is held to
// the same cases. Cells are read back through con_save_rect, and the cursor by
// writing a marker character and finding where it landed.
#include "tests/console_contract/console_contract.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "platform/console.h"

namespace {

constexpr uint8_t marker = 0xFE;  // never used as a fill character below

struct cell {
  uint8_t ch;
  uint8_t attr;
  bool operator==(const cell &) const = default;
};

std::ostream &operator<<(std::ostream &out, const cell &c)
{
  return out << "{0x" << std::hex << int(c.ch) << ", 0x" << int(c.attr) << std::dec << "}";
}

struct position {
  int col;
  int row;
  bool operator==(const position &) const = default;
};

std::ostream &operator<<(std::ostream &out, const position &p)
{
  return out << "(" << p.col << ", " << p.row << ")";
}

struct placed {
  int col, row;
  cell c;
};

class ConsoleContract : public ::testing::Test {
protected:
  int cols = 0;
  int rows = 0;
  cell fill{};

  void start(int c, int r, uint8_t ch = '.', uint8_t attr = 0x07, int col = 1, int row = 1)
  {
    cols = c;
    rows = r;
    fill = {ch, attr};
    contract_console_reset(c, r, ch, attr, col, row);
  }

  std::vector<cell> screen() const
  {
    std::vector<uint8_t> bytes(cols * rows * 2);
    EXPECT_EQ(con_save_rect(1, 1, cols, rows, bytes.data()), 1);
    std::vector<cell> cells(cols * rows);
    for (size_t i = 0; i < cells.size(); ++i)
      cells[i] = {bytes[2 * i], bytes[2 * i + 1]};
    return cells;
  }

  cell at(int col, int row) const
  {
    uint8_t bytes[2] = {0, 0};
    EXPECT_EQ(con_save_rect(col, row, col, row, bytes), 1) << "cell " << col << ", " << row;
    return {bytes[0], bytes[1]};
  }

  std::string text(int row, int from, int to) const
  {
    std::string s;
    for (int c = from; c <= to; ++c)
      s += static_cast<char>(at(c, row).ch);
    return s;
  }

  // Writes the marker at the cursor and reports where it landed; the marker
  // stays on the screen.
  position cursor() const
  {
    con_putc(marker);
    std::vector<cell> cells = screen();
    for (size_t i = 0; i < cells.size(); ++i)
      if (cells[i].ch == marker)
        return {int(i % cols) + 1, int(i / cols) + 1};
    ADD_FAILURE() << "the marker landed nowhere";
    return {0, 0};
  }

  // The screen as it was started, with the given cells written over it.
  std::vector<cell> expected(const std::vector<placed> &changes) const
  {
    std::vector<cell> cells(cols * rows, fill);
    for (const placed &p : changes)
      cells[(p.row - 1) * cols + (p.col - 1)] = p.c;
    return cells;
  }

  uint8_t current_attribute() const
  {
    screen_info info{};
    con_get_info(&info);
    return info.attribute;
  }
};

TEST_F(ConsoleContract, StartsWithTheAttributeOfTheCellUnderTheCursorBlinkCleared)
{
  struct {
    uint8_t fill_attr, expected;
  } cases[] = {{0x07, 0x07}, {0x70, 0x70}, {0x9E, 0x1E}, {0xFF, 0x7F}, {0x80, 0x00}};
  for (auto &c : cases) {
    SCOPED_TRACE(int(c.fill_attr));
    start(80, 25, '.', c.fill_attr, 10, 5);
    screen_info info{};
    con_get_info(&info);
    EXPECT_EQ(info.attribute, c.expected);
    EXPECT_EQ(info.normal_attribute, c.expected);
    con_putc('x');
    EXPECT_EQ(at(10, 5), (cell{'x', c.expected}));
  }
}

TEST_F(ConsoleContract, ReportsTheWholeScreenAsItsWindowAndTheCursor)
{
  struct {
    int cols, rows, col, row;
  } cases[] = {{80, 25, 1, 1}, {132, 43, 7, 9}, {40, 25, 40, 25}, {80, 50, 80, 1}};
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.cols << " x " << c.rows);
    start(c.cols, c.rows, ' ', 0x07, c.col, c.row);
    screen_info info{};
    con_get_info(&info);
    EXPECT_EQ(info.win_left, 1);
    EXPECT_EQ(info.win_top, 1);
    EXPECT_EQ(info.win_right, c.cols);
    EXPECT_EQ(info.win_bottom, c.rows);
    EXPECT_EQ(info.width, c.cols);
    EXPECT_EQ(info.height, c.rows);
    EXPECT_EQ(info.cursor_col, c.col);
    EXPECT_EQ(info.cursor_row, c.row);
    EXPECT_EQ(cursor(), (position{c.col, c.row}));
  }
}

TEST_F(ConsoleContract, InfoFollowsTheCursor)
{
  start(80, 25);
  con_goto(33, 17);
  screen_info info{};
  con_get_info(&info);
  EXPECT_EQ(info.cursor_col, 33);
  EXPECT_EQ(info.cursor_row, 17);
}

TEST_F(ConsoleContract, ColourCallsFollowTheAttributeArithmetic)
{
  // Each step is fg or bg with its argument; the attribute after the steps.
  struct step {
    char which;
    uword colour;
  };
  struct {
    uint8_t start;
    std::vector<step> steps;
    uint8_t expected;
  } cases[] = {
      {0x07, {{'f', 15}}, 0x0F},
      {0x17, {{'f', 14}}, 0x1E},              // background kept
      {0x07, {{'f', 0x1F}}, 0x0F},            // bit 4 of the colour dropped
      {0x07, {{'f', 0x8C}}, 0x8C},            // bit 7 sets blink
      {0x07, {{'f', 0x8C}, {'f', 2}}, 0x02},  // and the next foreground clears it
      {0x07, {{'b', 1}}, 0x17},
      {0x1E, {{'b', 4}}, 0x4E},
      {0x07, {{'b', 15}}, 0x77},  // background modulo 8
      {0x07, {{'b', 8}}, 0x07},
      {0x07, {{'f', 0x8E}, {'b', 4}}, 0xCE},  // blink and foreground kept
      {0x70, {{'b', 15}, {'f', 0}}, 0x70},
      {0x4E, {{'b', 0}}, 0x0E},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "start 0x" << std::hex << int(c.start) << ", case expects 0x"
                                    << int(c.expected));
    start(20, 5, '.', c.start, 3, 2);
    for (const step &s : c.steps) {
      if (s.which == 'f')
        con_set_fg(s.colour);
      else
        con_set_bg(s.colour);
    }
    EXPECT_EQ(current_attribute(), c.expected);
    con_putc('x');
    EXPECT_EQ(at(3, 2), (cell{'x', c.expected}));
  }
}

TEST_F(ConsoleContract, WritesAtTheCursorInTheCurrentAttributeAndMovesOn)
{
  start(20, 5);
  con_goto(5, 3);
  con_set_bg(1);
  con_set_fg(14);
  con_puts("abc");
  EXPECT_EQ(screen(), expected({{5, 3, {'a', 0x1E}}, {6, 3, {'b', 0x1E}}, {7, 3, {'c', 0x1E}}}));
  EXPECT_EQ(cursor(), (position{8, 3}));
}

TEST_F(ConsoleContract, EmptyTextWritesNothing)
{
  start(20, 5);
  con_goto(5, 3);
  con_puts("");
  con_printf("%s", "");
  EXPECT_EQ(screen(), expected({}));
  EXPECT_EQ(cursor(), (position{5, 3}));
}

TEST_F(ConsoleContract, PutcWritesOneCharacterOfTheWholeCodePage)
{
  start(20, 5);
  con_goto(1, 2);
  con_putc(0xDB);
  con_putc('A');
  con_puts("\xDC\xDF\xB3");
  EXPECT_EQ(screen(), expected({{1, 2, {0xDB, 0x07}},
                                {2, 2, {'A', 0x07}},
                                {3, 2, {0xDC, 0x07}},
                                {4, 2, {0xDF, 0x07}},
                                {5, 2, {0xB3, 0x07}}}));
  EXPECT_EQ(cursor(), (position{6, 2}));
}

TEST_F(ConsoleContract, OutputPastTheLastColumnGoesOnAtColumnOneOfTheSameRow)
{
  start(20, 5);
  con_goto(1, 1);
  con_putc('T');
  con_goto(18, 2);
  con_puts("wxyz");
  EXPECT_EQ(screen(), expected({{1, 1, {'T', 0x07}},
                                {18, 2, {'w', 0x07}},
                                {19, 2, {'x', 0x07}},
                                {20, 2, {'y', 0x07}},
                                {1, 2, {'z', 0x07}}}));
  EXPECT_EQ(cursor(), (position{2, 2}));
}

TEST_F(ConsoleContract, WritingTheBottomRightCellDoesNotScroll)
{
  start(20, 5);
  con_goto(1, 1);
  con_putc('T');
  con_goto(20, 5);
  con_putc('Q');
  EXPECT_EQ(screen(), expected({{1, 1, {'T', 0x07}}, {20, 5, {'Q', 0x07}}}));
  EXPECT_EQ(cursor(), (position{1, 5}));
}

TEST_F(ConsoleContract, AWholeRowOfTextOnTheBottomRowWrapsOntoItself)
{
  start(10, 3);
  con_goto(1, 3);
  con_puts("0123456789ab");
  EXPECT_EQ(text(3, 1, 10), "ab23456789");
  EXPECT_EQ(text(1, 1, 10), "..........");
  EXPECT_EQ(text(2, 1, 10), "..........");
  EXPECT_EQ(cursor(), (position{3, 3}));
}

TEST_F(ConsoleContract, ControlCharactersMoveTheCursorOrRingTheBell)
{
  // Each case starts at column 5 of row 3 on a 20 × 6 screen.
  struct {
    const char *name;
    const char *output;
    std::vector<placed> written;
    position cursor;
    int bells;
  } cases[] = {
      {"bell", "\a", {}, {5, 3}, 1},
      {"bell among text", "a\ab", {{5, 3, {'a', 7}}, {6, 3, {'b', 7}}}, {7, 3}, 1},
      {"backspace", "ab\bc", {{5, 3, {'a', 7}}, {6, 3, {'c', 7}}}, {7, 3}, 0},
      {"backspace stops at column 1", "\b\b\b\b\b\b\bx", {{1, 3, {'x', 7}}}, {2, 3}, 0},
      {"carriage return",
       "ab\rc",
       {{5, 3, {'a', 7}}, {6, 3, {'b', 7}}, {1, 3, {'c', 7}}},
       {2, 3},
       0},
      {"line feed keeps the column", "a\nb", {{5, 3, {'a', 7}}, {6, 4, {'b', 7}}}, {7, 4}, 0},
      {"both", "a\r\nb", {{5, 3, {'a', 7}}, {1, 4, {'b', 7}}}, {2, 4}, 0},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    start(20, 6, '.', 0x07, 5, 3);
    con_puts(c.output);
    EXPECT_EQ(contract_console_bells(), c.bells);
    EXPECT_EQ(screen(), expected(c.written));
    EXPECT_EQ(cursor(), c.cursor);
  }
}

TEST_F(ConsoleContract, ControlCharactersActTheSameThroughPutcAndPrintf)
{
  start(20, 6, '.', 0x07, 5, 3);
  con_putc('a');
  con_putc(7);
  con_putc(8);
  con_putc('b');
  con_printf("%c%c%s", 13, 10, "c");
  EXPECT_EQ(contract_console_bells(), 1);
  EXPECT_EQ(screen(), expected({{5, 3, {'b', 0x07}}, {1, 4, {'c', 0x07}}}));
  EXPECT_EQ(cursor(), (position{2, 4}));
}

TEST_F(ConsoleContract, LineFeedOnTheBottomRowScrollsTheScreenUpOneRow)
{
  start(10, 4, '.', 0x07, 1, 1);
  con_puts("A");
  con_goto(1, 2);
  con_puts("B");
  con_goto(1, 4);
  con_puts("D");
  con_goto(3, 4);
  con_puts("\n");
  EXPECT_EQ(text(1, 1, 10), "B.........");
  EXPECT_EQ(text(2, 1, 10), "..........");
  EXPECT_EQ(text(3, 1, 10), "D.........");
  EXPECT_EQ(text(4, 1, 10), "          ");
  EXPECT_EQ(cursor(), (position{3, 4}));
}

TEST_F(ConsoleContract, LineFeedAboveTheBottomRowDoesNotScroll)
{
  start(10, 4, '.', 0x07, 1, 1);
  con_puts("A");
  con_goto(4, 3);
  con_puts("\n");
  EXPECT_EQ(screen(), expected({{1, 1, {'A', 0x07}}}));
  EXPECT_EQ(cursor(), (position{4, 4}));
}

TEST_F(ConsoleContract, PrintfWritesStandardFormattedOutputAtTheCursor)
{
  struct {
    const char *name;
    void (*write)();
    const char *shown;
  } cases[] = {
      {"padded", [] { con_printf("%5d", 7); }, "    7"},
      {"wider than its field", [] { con_printf("%5d", 123456); }, "123456"},
      {"statistics", [] { con_printf(" %5ld  %8s  %6.2f ", 42L, "12kb", 3.14159); },
       "    42      12kb    3.14 "},
      {"left-aligned, hex", [] { con_printf("%-4s|%x", "ab", 255); }, "ab  |ff"},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    start(40, 3, '.', 0x07, 2, 2);
    c.write();
    int width = int(strlen(c.shown));
    EXPECT_EQ(text(2, 1, 2 + width), "." + std::string(c.shown) + ".");
    EXPECT_EQ(cursor(), (position{2 + width, 2}));
  }
}

TEST_F(ConsoleContract, PrintfWrapsLikePuts)
{
  start(10, 3);
  con_goto(8, 1);
  con_printf("%05d", 42);
  EXPECT_EQ(text(1, 1, 10), "42.....000");
  EXPECT_EQ(text(2, 1, 10), "..........");
  EXPECT_EQ(cursor(), (position{3, 1}));
}

// 300 characters, longer than any buffer a console might format into: 80 a,
// 80 b, 80 c and 60 d, all of them written on row 2.
TEST_F(ConsoleContract, PrintfWritesLongTextWhole)
{
  start(80, 3);
  con_goto(1, 2);
  con_printf("%s%s%s%s", std::string(80, 'a').c_str(), std::string(80, 'b').c_str(),
             std::string(80, 'c').c_str(), std::string(60, 'd').c_str());
  EXPECT_EQ(text(2, 1, 80), std::string(60, 'd') + std::string(20, 'c'));
  EXPECT_EQ(text(1, 1, 80), std::string(80, '.'));
  EXPECT_EQ(text(3, 1, 80), std::string(80, '.'));
  EXPECT_EQ(cursor(), (position{61, 2}));
}

TEST_F(ConsoleContract, GotoOffTheScreenIsIgnored)
{
  struct {
    sword col, row;
    position after;
  } cases[] = {
      {0, 1, {10, 10}},  {81, 1, {10, 10}},  {1, 0, {10, 10}},   {1, 26, {10, 10}},
      {-3, 5, {10, 10}}, {5, -3, {10, 10}},  {81, 26, {10, 10}}, {0, 0, {10, 10}},
      {1, 1, {1, 1}},    {80, 25, {80, 25}}, {80, 1, {80, 1}},   {1, 25, {1, 25}},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "goto " << c.col << ", " << c.row);
    start(80, 25, '.', 0x07, 10, 10);
    con_goto(c.col, c.row);
    EXPECT_EQ(cursor(), c.after);
  }
}

TEST_F(ConsoleContract, ClearBlanksEveryCellInTheCurrentAttributeAndHomesTheCursor)
{
  start(40, 12, '.', 0x07, 20, 6);
  con_set_bg(1);
  con_set_fg(14);
  con_clear();
  EXPECT_EQ(screen(), std::vector<cell>(40 * 12, cell{' ', 0x1E}));
  EXPECT_EQ(cursor(), (position{1, 1}));
}

TEST_F(ConsoleContract, RectanglesOutsideTheScreenCopyNothing)
{
  struct {
    sword left, top, right, bottom;
  } cases[] = {
      {0, 1, 1, 1},  {1, 0, 1, 1},   {2, 1, 1, 1},   {1, 2, 1, 1},   {1, 1, 81, 1},
      {1, 1, 1, 26}, {-1, -1, 1, 1}, {81, 1, 81, 1}, {1, 26, 1, 26}, {1, 1, 81, 26},
  };
  start(80, 25);
  std::vector<cell> before = screen();
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.left << ", " << c.top << ", " << c.right << ", " << c.bottom);
    std::vector<uint8_t> buffer(81 * 26 * 2, 0xA5);
    EXPECT_EQ(con_save_rect(c.left, c.top, c.right, c.bottom, buffer.data()), 0);
    EXPECT_EQ(buffer, std::vector<uint8_t>(81 * 26 * 2, 0xA5));
    EXPECT_EQ(con_restore_rect(c.left, c.top, c.right, c.bottom, buffer.data()), 0);
    EXPECT_EQ(screen(), before);
  }
}

TEST_F(ConsoleContract, SaveRectCopiesRowsFromTheTopEachFromTheLeft)
{
  start(20, 6);
  con_goto(3, 2);
  con_set_fg(14);
  con_puts("ab");
  con_goto(3, 3);
  con_set_bg(4);
  con_puts("cd");
  std::vector<uint8_t> buffer(12, 0xA5);
  EXPECT_EQ(con_save_rect(3, 2, 4, 3, buffer.data()), 1);
  EXPECT_EQ(buffer, (std::vector<uint8_t>{'a', 0x0E, 'b', 0x0E, 'c', 0x4E, 'd', 0x4E, 0xA5, 0xA5,
                                          0xA5, 0xA5}));
}

TEST_F(ConsoleContract, RectanglesOnTheScreenEdgesFit)
{
  struct {
    sword left, top, right, bottom;
  } cases[] = {{1, 1, 80, 25}, {5, 5, 5, 5}, {80, 25, 80, 25}, {1, 25, 80, 25}, {80, 1, 80, 25}};
  start(80, 25);
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.left << ", " << c.top << ", " << c.right << ", " << c.bottom);
    size_t size = (c.right - c.left + 1) * (c.bottom - c.top + 1) * 2;
    std::vector<uint8_t> buffer(size + 2, 0xA5);
    EXPECT_EQ(con_save_rect(c.left, c.top, c.right, c.bottom, buffer.data()), 1);
    for (size_t i = 0; i < size; i += 2) {
      EXPECT_EQ(buffer[i], '.');
      EXPECT_EQ(buffer[i + 1], 0x07);
    }
    EXPECT_EQ(buffer[size], 0xA5);
    EXPECT_EQ(buffer[size + 1], 0xA5);
  }
}

TEST_F(ConsoleContract, RestoreRectPutsCellsBackAsSaved)
{
  start(20, 6);
  con_goto(2, 2);
  con_puts("hello");
  std::vector<uint8_t> saved(20 * 6 * 2);
  ASSERT_EQ(con_save_rect(1, 1, 20, 6, saved.data()), 1);
  std::vector<cell> before = screen();
  con_set_bg(4);
  con_clear();
  EXPECT_EQ(con_restore_rect(1, 1, 20, 6, saved.data()), 1);
  EXPECT_EQ(screen(), before);
}

TEST_F(ConsoleContract, RestoreRectWritesOnlyItsRectangleWithAnyAttribute)
{
  start(20, 6);
  const uint8_t cells[] = {'p', 0xCE, 'q', 0x1F, 'r', 0x00, 's', 0xFF};
  EXPECT_EQ(con_restore_rect(19, 5, 20, 6, cells), 1);
  EXPECT_EQ(screen(), expected({{19, 5, {'p', 0xCE}},
                                {20, 5, {'q', 0x1F}},
                                {19, 6, {'r', 0x00}},
                                {20, 6, {'s', 0xFF}}}));
}

}  // namespace
