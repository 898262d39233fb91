// How the OS/2 console puts text into the cells of the logical video buffer:
// a valid UTF-8 sequence is one character, one cell or two for a wide one,
// and any other byte is its code page 437 character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/os2/doscalls.h"
#include "platform/os2/terminal/screen_session.h"
#include "platform/os2/viocalls.h"

// Checks what console output leaves in a 20 by 4 screen held in memory, where '.' in attribute
// 0x07 fills the untouched cells. The fixture opens a fresh screen for each test, text goes in
// through con_puts, con_putc or con_restore_rect, and the helpers turn the resulting host cells
// into small values that compare and print easily. Console calls count columns and rows from 1 and
// screen_cell from 0, so the helpers convert. A '.' in an expected list thus stands for a cell
// that no output reached.
os2_rc DosBeep(os2_ulong, os2_ulong)
{
  return os2_ok;
}

namespace {

// A cell as the test writes it down: a code page 437 character ('c'), a
// Unicode character ('u') or the right half of a wide one ('t').
struct shown {
  char form;
  uint32_t value;
  // Both fields count, so byte 0xE9 as a code page 437 character differs from U+00E9.
  bool operator==(const shown &) const = default;
};

std::ostream &operator<<(std::ostream &out, const shown &s)
{
  // A failed comparison reads like "u+65e5"; std::dec puts the stream back, as it is shared with
  // the rest of the message.
  return out << s.form << "+" << std::hex << s.value << std::dec;
}

shown cp(uint32_t ch)
{
  return {'c', ch};
}
shown uni(uint32_t code)
{
  return {'u', code};
}
// cell() returns this value for any right half, so whatever code that half holds is not compared.
const shown tail = {'t', 0};

class ConsoleCells : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The cursor starts at 0, 0, which is column 1 of row 1; tests that write without con_goto
    // first depend on it.
    screen_use_memory(20, 4, '.', 0x07, 0, 0);
    ASSERT_EQ(con_open(), 1);
  }

  static shown cell(int col, int row)
  {
    const host_cell c = screen_cell(col - 1, row - 1);
    if (c.form == cell_form_unicode)
      return uni(c.code);
    if (c.form == cell_form_wide_tail)
      return tail;
    return cp(c.ch);
  }

  static std::vector<shown> cells(int row, int from, int to)
  {
    std::vector<shown> out;
    for (int col = from; col <= to; ++col)
      out.push_back(cell(col, row));
    return out;
  }

  static int cursor_col()
  {
    screen_info info{};
    con_get_info(&info);
    return info.cursor_col;
  }

  // The first count cells of row 1 after text was written there on a fresh
  // screen.
  std::vector<shown> written(const char *text, size_t count)
  {
    // Starts over for each text, because table-driven tests call this many times within one test
    // and would otherwise find the previous case's cells.
    SetUp();
    con_goto(1, 1);
    con_puts(text);
    return cells(1, 1, (int)count);
  }
};

TEST_F(ConsoleCells, ValidUtf8IsOneCharacterAndOtherBytesAreCodePage437)
{
  struct {
    const char *name;
    const char *text;
    std::vector<shown> cells;  // from column 1 of row 1
  } cases[] = {
      {"ASCII", "ab", {cp('a'), cp('b'), cp('.')}},
      {"two-byte sequence",
       "a\xC3\xA9"
       "b",
       {cp('a'), uni(0xE9), cp('b'), cp('.')}},
      {"wide character takes two cells", "\xE6\x97\xA5x", {uni(0x65E5), tail, cp('x'), cp('.')}},
      {"wide emoji", "\xF0\x9F\x98\x80", {uni(0x1F600), tail, cp('.')}},
      {"tree and bar graphics",
       "\xB3\xC4\xC3\xC0\xDB\xDC\xDD\xDF",
       {cp(0xB3), cp(0xC4), cp(0xC3), cp(0xC0), cp(0xDB), cp(0xDC), cp(0xDD), cp(0xDF), cp('.')}},
      {"lead byte before a graphic", "\xC3\xC4x", {cp(0xC3), cp(0xC4), cp('x'), cp('.')}},
      {"cut sequence at the end", "a\xE6\x97", {cp('a'), cp(0xE6), cp(0x97), cp('.')}},
      {"overlong form", "\xC0\xAF", {cp(0xC0), cp(0xAF), cp('.')}},
      {"surrogate", "\xED\xA0\x80", {cp(0xED), cp(0xA0), cp(0x80), cp('.')}},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    // As many cells are read as the list holds, so the '.' that ends each list also shows that
    // nothing was written past the text.
    EXPECT_EQ(written(c.text, c.cells.size()), c.cells);
    // The closing '.' is the cell after the text, so the list's length is the cursor's column:
    // "ab" has three entries and leaves the cursor in column 3.
    EXPECT_EQ(cursor_col(), (int)c.cells.size());
  }
}

// The marks a cell holds besides its character.
std::vector<uint32_t> marks_of(int col, int row)
{
  const host_cell c = screen_cell(col - 1, row - 1);
  // Only the first c.marks entries of the array are in use.
  return std::vector<uint32_t>(c.mark, c.mark + c.marks);
}

TEST_F(ConsoleCells, AMarkOfNoWidthJoinsTheCharacterBeforeIt)
{
  struct {
    const char *name;
    const char *text;
    std::vector<shown> cells;  // from column 1 of row 1
    // Entry k belongs to column k + 1. The marks of a wide character sit on its left half, and the
    // tail has none.
    std::vector<std::vector<uint32_t>> marks;
  } cases[] = {
      {"acute on a letter", "e\xCC\x81x", {cp('e'), cp('x'), cp('.')}, {{0x301}, {}, {}}},
      {"two marks on a Unicode letter",
       "\xC3\xA9\xCC\xA3\xCC\x82",
       {uni(0xE9), cp('.')},
       {{0x323, 0x302}, {}}},
      {"on a wide character",
       "\xE6\x97\xA5\xCC\x81y",
       {uni(0x65E5), tail, cp('y')},
       {{0x301}, {}, {}}},
      {"no more than a cell holds",
       "a\xCC\x81\xCC\x82\xCC\x83\xCC\x84\xCC\x85",
       {cp('a'), cp('.')},
       {{0x301, 0x302, 0x303, 0x304}, {}}},
      {"a variation selector is left out",
       "\xE2\x9D\xA4\xEF\xB8\x8Fz",
       {uni(0x2764), cp('z')},
       {{}, {}}},
      {"after a code page 437 graphic its bytes are graphics too",
       "\xC4\xCC\x81",
       {cp(0xC4), cp(0xCC), cp(0x81), cp('.')},
       {{}, {}, {}, {}}},
      {"at the start of the text likewise",
       "\xCC\x81",
       {cp(0xCC), cp(0x81), cp('.')},
       {{}, {}, {}}},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(written(c.text, c.cells.size()), c.cells);
    for (size_t k = 0; k < c.marks.size(); ++k)
      EXPECT_EQ(marks_of((int)k + 1, 1), c.marks[k]) << k;
    // Counts the cells up to the first untouched one. The list's length won't do here, since the
    // wide character's list has no closing '.': its three cells are all used and the cursor stands
    // in column 4.
    int width = 0;
    while (width < (int)c.cells.size() && !(cell(width + 1, 1) == cp('.')))
      ++width;
    EXPECT_EQ(cursor_col(), width + 1);
  }
}

TEST_F(ConsoleCells, WritingOverACellTakesItsMarksAway)
{
  con_puts("e\xCC\x81");
  con_goto(1, 1);
  // The mark took no column, so column 1 holds both the letter and its accent, and one write
  // replaces them together.
  con_putc('f');
  EXPECT_TRUE(marks_of(1, 1).empty());
}

TEST_F(ConsoleCells, NamesOfEqualWidthEndInTheSameColumn)
{
  // Each name takes six columns: "| " and four more, be they four letters, two wide characters, or
  // two letters and a wide one. From column 3 the '#' therefore lands in column 9.
  const char *names[] = {"| cafe", "| caf\xC3\xA9", "| \xE6\x97\xA5\xE6\x9C\xAC",
                         "| ab\xE6\x97\xA5", "| cafe\xCC\x81"};
  for (const char *name : names) {
    SCOPED_TRACE(name);
    con_goto(3, 2);
    con_puts(name);
    con_putc('#');
    EXPECT_EQ(cell(9, 2), cp('#'));
  }
}

TEST_F(ConsoleCells, AWideCharacterThatMissesTheLastColumnGoesOnAtColumnOne)
{
  // Column 20 is the last, with no room for the right half. The character moves whole to column 1
  // of the same row, and column 20 keeps its old content.
  con_goto(20, 2);
  con_puts("\xE6\x97\xA5");
  EXPECT_EQ(cells(2, 1, 3), (std::vector<shown>{uni(0x65E5), tail, cp('.')}));
  EXPECT_EQ(cell(20, 2), cp('.'));
  EXPECT_EQ(cursor_col(), 3);
}

TEST_F(ConsoleCells, WritingOverHalfOfAWideCharacterBlanksTheOtherHalf)
{
  // The two characters fill columns 1 to 4. The 'x' hits the right half of the first and blanks
  // column 1; the 'y' hits the left half of the second and blanks column 4. The blanks are spaces,
  // not the '.' of the fresh screen.
  con_puts("\xE6\x97\xA5\xE6\x9C\xAC");
  con_goto(2, 1);
  con_putc('x');
  con_goto(3, 1);
  con_putc('y');
  EXPECT_EQ(cells(1, 1, 5), (std::vector<shown>{cp(' '), cp('x'), cp('y'), cp(' '), cp('.')}));
}

TEST_F(ConsoleCells, AUnicodeCellSavesAsAQuestionMarkInItsAttribute)
{
  con_set_bg(1);
  con_puts("\xC3\xA9");
  // A saved cell is two bytes, the character and then its attribute. Background 1 over the initial
  // foreground 7 gives 0x17.
  uint8_t saved[2] = {0, 0};
  ASSERT_EQ(con_save_rect(1, 1, 1, 1, saved), 1);
  EXPECT_EQ(saved[0], '?');
  EXPECT_EQ(saved[1], 0x17);
  // The saved form has no room for a Unicode character, so restoring brings back the '?' and not
  // the letter.
  ASSERT_EQ(con_restore_rect(1, 1, 1, 1, saved), 1);
  EXPECT_EQ(cell(1, 1), cp('?'));
}

TEST_F(ConsoleCells, RestoringOverAWideCharacterLeavesNoHalfBehind)
{
  con_puts("\xE6\x97\xA5");
  const uint8_t cells_in[] = {'z', 0x07};
  // Replaces the left half only, and the right half in column 2 becomes a space.
  ASSERT_EQ(con_restore_rect(1, 1, 1, 1, cells_in), 1);
  EXPECT_EQ(cells(1, 1, 3), (std::vector<shown>{cp('z'), cp(' '), cp('.')}));
  con_goto(1, 2);
  con_puts("a\xE6\x97\xA5");
  // The same from the other side: the character stands in columns 2 and 3, its right half is
  // replaced, and column 2 becomes a space.
  ASSERT_EQ(con_restore_rect(3, 2, 3, 2, cells_in), 1);
  EXPECT_EQ(cells(2, 1, 4), (std::vector<shown>{cp('a'), cp(' '), cp('z'), cp('.')}));
}

TEST_F(ConsoleCells, WithWrapScrollOutputGoesOnOnTheNextRowAndScrollsAtTheBottom)
{
  // A global that outlives the test, so it is set back to 0 below, before the checks that follow
  // the scroll.
  con_wrap_scroll = 1;
  con_goto(19, 3);
  con_puts("abc");
  EXPECT_EQ(cells(3, 19, 20), (std::vector<shown>{cp('a'), cp('b')}));
  EXPECT_EQ(cell(1, 4), cp('c'));
  con_goto(20, 4);
  // The 'd' fills the last cell of row 4 and the 'e' needs a fifth row, so the screen moves up by
  // one: 'a' goes from row 3 to 2, 'c' and 'd' from row 4 to 3, and 'e' starts the new row 4.
  con_puts("de");
  con_wrap_scroll = 0;
  EXPECT_EQ(cell(19, 2), cp('a'));
  EXPECT_EQ(cell(1, 3), cp('c'));
  EXPECT_EQ(cell(20, 3), cp('d'));
  EXPECT_EQ(cell(1, 4), cp('e'));
  EXPECT_EQ(cursor_col(), 2);
}

}  // namespace
