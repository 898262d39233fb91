// The video calls the OS/2 console makes, recorded by a fake of the video
// subsystem: one call per run of text, the bell, clearing, rectangles and the
// cursor as the OS/2 mapping has them.
#include <gtest/gtest.h>
#include <locale.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/os2/doscalls.h"
#include "platform/os2/viocalls.h"

namespace {

// Deliberately tiny: a 20 x 5 screen makes 100 cells, so counts and edges in the expected calls
// can be checked by hand.
constexpr int cols = 20, rows = 5;
// Row by row from the top left: 0-based row r, column c starts at byte (r * 20 + c) * 2. Only the
// cell-string fakes and SetUp touch it; text, fill and scroll calls are recorded but leave it
// unchanged.
uint8_t cells[cols * rows * 2];  // (character, attribute) pairs
// The log in call order. Tests compare it whole, so an extra, missing or reordered call fails
// them.
std::vector<std::string> calls;

void record(const std::string &call)
{
  calls.push_back(call);
}

}  // namespace

// This and the Vio fakes stand outside the unnamed namespace, as they need external linkage for
// the console code to link to them.
os2_rc DosBeep(os2_ulong frequency, os2_ulong duration)
{
  record("beep " + std::to_string(frequency) + " " + std::to_string(duration));
  return os2_ok;
}

// Leaves no record, so asking for the mode never shows up in an expected list.
uint16_t VioGetMode(vio_mode *mode, vio_handle)
{
  mode->type = 1;
  mode->cols = cols;
  mode->rows = rows;
  return 0;
}

// Answers 0-based row 2, column 3 whatever VioSetCurPos was given, also without a record.
uint16_t VioGetCurPos(uint16_t *row, uint16_t *col, vio_handle)
{
  *row = 2;
  *col = 3;
  return 0;
}

uint16_t VioSetCurPos(uint16_t row, uint16_t col, vio_handle)
{
  record("pos " + std::to_string(row) + " " + std::to_string(col));
  return 0;
}

uint16_t VioSetCurType(const vio_cursor *cursor, vio_handle)
{
  record("cursor type " + std::to_string(cursor->attr));
  return 0;
}

uint16_t VioReadCellStr(uint8_t *out, uint16_t *length, uint16_t row, uint16_t col, vio_handle)
{
  // Recorded before the clamp below, so the log shows the length asked for, not the length
  // delivered.
  record("read " + std::to_string(*length) + " at " + std::to_string(row) + " " +
         std::to_string(col));
  // Row 4, column 19 gives (80 + 19) * 2 = 198, which leaves 2 of the 200 bytes: a longer read is
  // cut to one cell.
  const size_t at = ((size_t)row * cols + col) * 2;
  if (*length > sizeof cells - at)
    *length = (uint16_t)(sizeof cells - at);
  memcpy(out, cells + at, *length);
  return 0;
}

uint16_t VioWrtCellStr(const uint8_t *in, uint16_t length, uint16_t row, uint16_t col, vio_handle)
{
  record("cells " + std::to_string(length) + " at " + std::to_string(row) + " " +
         std::to_string(col));
  // Stored for real, so that a rectangle written by one call can be read back by another.
  memcpy(cells + ((size_t)row * cols + col) * 2, in, length);
  return 0;
}

uint16_t VioScrollUp(uint16_t top, uint16_t left, uint16_t bottom, uint16_t right, uint16_t lines,
                     const uint8_t *cell, vio_handle)
{
  char attribute[8];
  snprintf(attribute, sizeof attribute, "%02X", cell[1]);
  record("scroll " + std::to_string(top) + " " + std::to_string(left) + " " +
         std::to_string(bottom) + " " + std::to_string(right) + " by " + std::to_string(lines) +
         " fill '" + std::string(1, (char)cell[0]) + "' " + attribute);
  return 0;
}

uint16_t VioWrtCharStrAtt(const char *text, uint16_t length, uint16_t row, uint16_t col,
                          const uint8_t *attr, vio_handle)
{
  char attribute[8];
  snprintf(attribute, sizeof attribute, "%02X", *attr);
  // The length counts bytes, not columns, and bounds the copy, so the text needs no terminating
  // null.
  record("write \"" + std::string(text, length) + "\" at " + std::to_string(row) + " " +
         std::to_string(col) + " in " + attribute);
  return 0;
}

uint16_t VioWrtNCell(const uint8_t *cell, uint16_t times, uint16_t row, uint16_t col, vio_handle)
{
  char attribute[8];
  snprintf(attribute, sizeof attribute, "%02X", cell[1]);
  record("fill '" + std::string(1, (char)cell[0]) + "' " + attribute + " x" +
         std::to_string(times) + " at " + std::to_string(row) + " " + std::to_string(col));
  return 0;
}

namespace {

class VioCalls : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The texts under test are UTF-8, with characters of two and three bytes.
    setlocale(LC_CTYPE, "C.UTF-8");
    memset(cells, 0, sizeof cells);
    cells[(2 * cols + 3) * 2] = 'x';  // under the cursor at start
    // The high bit is set on purpose: the start test expects 0x1E, which is 0x9E without 0x80.
    cells[(2 * cols + 3) * 2 + 1] = 0x9E;
    calls.clear();
    ASSERT_EQ(con_open(), 1);
    // Drops the read that con_open makes, so each test begins with an empty log.
    calls.clear();
  }
};

TEST_F(VioCalls, StartingReadsTheModeTheCursorAndTheCellUnderIt)
{
  calls.clear();
  ASSERT_EQ(con_open(), 1);
  // Two bytes are one cell. The console counts from 1, so this 0-based 2 3 comes back below as row
  // 3, column 4.
  EXPECT_EQ(calls, (std::vector<std::string>{"read 2 at 2 3"}));
  screen_info info{};
  con_get_info(&info);
  EXPECT_EQ(info.width, cols);
  EXPECT_EQ(info.height, rows);
  EXPECT_EQ(info.attribute, 0x1E);
  EXPECT_EQ(info.cursor_col, 4);
  EXPECT_EQ(info.cursor_row, 3);
}

// Expected positions count screen columns: "hello " and the two characters after it are 11 bytes
// but 6 + 1 + 2 = 9 columns, hence "pos 0 9". The cursor is set once, after the last run. The
// 22-character text continues on the same row, and the beep falls between the runs around it
// without taking a column.
TEST_F(VioCalls, TextGoesOutOneCallPerRun)
{
  struct {
    const char *name;
    const char *text;
    std::vector<std::string> calls;
  } cases[] = {
      {"one run",
       "hello \xC3\xA9\xE6\x97\xA5",
       {"write \"hello \xC3\xA9\xE6\x97\xA5\" at 0 0 in 1E", "pos 0 9"}},
      {"a run to the last column and on at column 1",
       "0123456789012345678901",
       {"write \"01234567890123456789\" at 0 0 in 1E", "write \"01\" at 0 0 in 1E", "pos 0 2"}},
      {"split by control characters",
       "ab\r\ncd",
       {"write \"ab\" at 0 0 in 1E", "write \"cd\" at 1 0 in 1E", "pos 1 2"}},
      {"the bell",
       "a\ab",
       {"write \"a\" at 0 0 in 1E", "beep 3000 100", "write \"b\" at 0 1 in 1E", "pos 0 2"}},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one console, so each starts from the top left, and the log is cleared after
    // the move.
    con_goto(1, 1);
    calls.clear();
    con_puts(c.text);
    EXPECT_EQ(calls, c.calls);
  }
}

TEST_F(VioCalls, ClearingIsOneFillOfTheWholeScreen)
{
  con_set_bg(1);
  con_set_fg(15);
  calls.clear();
  con_clear();
  // Background 1 and foreground 15 make attribute 0x1F; 20 * 5 cells make x100.
  EXPECT_EQ(calls, (std::vector<std::string>{"fill ' ' 1F x100 at 0 0", "pos 0 0"}));
}

TEST_F(VioCalls, RectanglesAreWrittenAndReadOneCallPerRow)
{
  // Row by row: a and b go to the upper row, c and d to the lower.
  const uint8_t saved[] = {'a', 0x07, 'b', 0x70, 'c', 0x1F, 'd', 0x4E};
  ASSERT_EQ(con_restore_rect(19, 4, 20, 5, saved), 1);
  // Corners are 1-based and inclusive: columns 19 to 20 are 2 cells, so 4 bytes a row, starting at
  // 0-based column 18.
  EXPECT_EQ(calls, (std::vector<std::string>{"cells 4 at 3 18", "cells 4 at 4 18"}));
  EXPECT_EQ(cells[(3 * cols + 18) * 2], 'a');
  // The very last byte of the screen, (80 + 19) * 2 + 1 = 199.
  EXPECT_EQ(cells[(4 * cols + 19) * 2 + 1], 0x4E);
  uint8_t again[8] = {};
  calls.clear();
  ASSERT_EQ(con_save_rect(19, 4, 20, 5, again), 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"read 4 at 3 18", "read 4 at 4 18"}));
  EXPECT_EQ(std::vector<uint8_t>(again, again + 8), std::vector<uint8_t>(saved, saved + 8));
}

TEST_F(VioCalls, ALineFeedOnTheBottomRowScrollsTheWholeScreenInOneCall)
{
  con_wrap_scroll = 0;
  con_set_bg(1);
  con_set_fg(15);
  con_goto(1, rows);
  calls.clear();
  con_puts("\n");
  // The cursor stays on the bottom row, and the new row is filled with blanks in the current
  // colours, 0x1F.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"scroll 0 0 65535 65535 by 1 fill ' ' 1F", "pos 4 0"}));
}

TEST_F(VioCalls, HidingTheCursorSetsItsAttributeToMinusOne)
{
  con_cursor_type(0);
  // Minus one in an unsigned 16-bit field reads as 65535.
  EXPECT_EQ(calls, (std::vector<std::string>{"cursor type 65535"}));
}

}  // namespace
