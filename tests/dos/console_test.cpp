// What the DOS console does with the BIOS and video memory, beyond the
// contract every console keeps: screen size, start attribute, where cells go
// and which BIOS calls it makes.
#include <gtest/gtest.h>
#include <string.h>

#include "fake_gate.h"
#include "platform/console.h"

namespace {

// Drives the console against simulated BIOS and video memory, then looks at the cells, the cursor
// and the recorded interrupts it leaves behind. Each test resets the fake, arranges the mode, the
// screen contents or the cursor, and opens the console after that, because what the console finds
// on opening is part of what is tested. The fake and the console both keep their state in globals,
// so a test that skipped the reset would start from the leftovers of the one before.
screen_info open_console()
{
  EXPECT_EQ(con_open(), 1);
  screen_info info;
  // A field that con_get_info doesn't fill keeps its EEh bytes and fails the comparisons, where a
  // zeroed one might pass for a real answer.
  memset(&info, 0xEE, sizeof info);
  con_get_info(&info);
  return info;
}

TEST(DosConsole, ScreenSizeComesFromTheModeAndTheBiosRowCount)
{
  struct {
    const char *what;
    uint8_t mode, cols, rows;
    bool ega;
    uint8_t bios_byte;
    int expected_rows;
  } cases[] = {
      {"VGA 80 x 25", 3, 80, 25, true, 24, 25},
      {"VGA 80 x 50", 3, 80, 50, true, 49, 50},
      {"EGA 80 x 43", 3, 80, 43, true, 42, 43},
      {"132 columns", 3, 132, 25, true, 24, 25},
      {"CGA ignores the BIOS byte", 3, 80, 25, false, 42, 25},
      {"MDA", 7, 80, 25, false, 0, 25},
  };
  for (const auto &c : cases) {
    fake_gate_reset();
    fake_gate_set_video(c.mode, c.cols, c.rows, c.ega);
    uint8_t byte = c.bios_byte;
    // Has to follow fake_gate_set_video, which writes this same byte. The CGA case depends on it:
    // 42 here would mean 43 rows to a console that believed the byte, while 25 are expected.
    far_write(0x40, 0x84, &byte, 1);
    screen_info info = open_console();
    EXPECT_EQ(info.width, c.cols) << c.what;
    EXPECT_EQ(info.height, c.expected_rows) << c.what;
    EXPECT_EQ(info.display_mode, c.mode) << c.what;
    EXPECT_EQ(info.win_left, 1) << c.what;
    EXPECT_EQ(info.win_top, 1) << c.what;
    EXPECT_EQ(info.win_right, c.cols) << c.what;
    EXPECT_EQ(info.win_bottom, c.expected_rows) << c.what;
  }
}

TEST(DosConsole, StartsWithTheCursorAndTheAttributeUnderItBlinkCleared)
{
  fake_gate_reset();
  fake_gate_fill(' ', 0x07);
  fake_gate_set_cursor(12, 7);
  // 9Eh is blink (80h), blue background (10h) and yellow (0Eh); without the blink bit 1Eh remains.
  fake_gate_cell(12, 7)[1] = 0x9E;
  screen_info info = open_console();
  EXPECT_EQ(info.cursor_col, 12);
  EXPECT_EQ(info.cursor_row, 7);
  EXPECT_EQ(info.attribute, 0x1E);
  EXPECT_EQ(info.normal_attribute, 0x1E);
}

TEST(DosConsole, WritesARunOfCharactersWithOneFarWrite)
{
  fake_gate_reset();
  fake_gate_fill(' ', 0x07);
  open_console();
  con_goto(3, 4);
  con_set_bg(1);
  con_set_fg(14);
  // Counted from here, so that far writes made while opening or moving the cursor don't matter.
  int before = fake_gate_far_writes();
  con_puts("Scanning directories...");
  EXPECT_EQ(fake_gate_far_writes() - before, 1);
  for (int i = 0; i < 23; i++) {
    EXPECT_EQ(fake_gate_cell(3 + i, 4)[0], (uint8_t) "Scanning directories..."[i]);
    EXPECT_EQ(fake_gate_cell(3 + i, 4)[1], 0x1E);
  }
  // The run is 23 characters long, so from column 3 the cursor ends at 3 + 23 = 26.
  EXPECT_EQ(fake_gate_cursor_col(), 26);
  EXPECT_EQ(fake_gate_cursor_row(), 4);
}

TEST(DosConsole, MonochromeModeWritesToSegmentB000)
{
  fake_gate_reset();
  fake_gate_set_video(7, 80, 25, false);
  open_console();
  con_goto(1, 1);
  con_puts("M");
  uint8_t mono[2], colour[2];
  // Reads both segments directly, since fake_gate_cell follows the mode and would look at just one
  // of them. The reset zeroed the memory and nothing filled it, so a 0 at B800h means that no
  // character went there.
  far_read(0xB000, 0, mono, 2);
  far_read(0xB800, 0, colour, 2);
  EXPECT_EQ(mono[0], 'M');
  EXPECT_EQ(colour[0], 0);
}

// In mode 7 every attribute the program draws in becomes one a monochrome
// adapter shows plainly: normal, bright, reverse for the selection, nothing
// for the greys of edges and shadows; never an underline (foreground 1).
TEST(DosConsole, MonochromeModeShowsMonochromeAttributes)
{
  struct {
    const char *what;
    uint8_t fg, bg;
    uint8_t shown;
  } cases[] = {
      {"the list, white on blue", 15, 1, 0x0F},
      {"the selection, yellow on red", 14, 4, 0x70},
      {"the screen, black on grey", 0, 7, 0x07},
      {"the status line, black on cyan", 0, 3, 0x07},
      {"a box's edge, blue on grey", 1, 7, 0x07},
      {"a bar, light green on blue", 10, 1, 0x0F},
      {"a shadow, dark grey on blue", 8, 1, 0x00},
      {"a box's lower edge, grey on cyan", 7, 3, 0x00},
      {"blue on black", 1, 0, 0x07},
      {"light blue on black", 9, 0, 0x0F},
      {"grey on black", 7, 0, 0x07},
      {"blinking white on red", 0x8F, 4, 0xF0},
  };
  for (const auto &c : cases) {
    fake_gate_reset();
    fake_gate_set_video(7, 80, 25, false);
    open_console();
    // Blink travels as bit 7 of the foreground: 8Fh on 4 is shown as F0h, which is reverse (70h)
    // with that bit set.
    con_set_fg(c.fg);
    con_set_bg(c.bg);
    con_goto(1, 1);
    con_puts("M");
    EXPECT_EQ(fake_gate_cell(1, 1)[1], c.shown) << c.what;
    // The mask drops the intensity bit, so 09h would count as an underline as well as 01h.
    EXPECT_NE(fake_gate_cell(1, 1)[1] & 0x07, 0x01) << c.what << ": an underline";
    // Clearing gets its attribute to the screen by another way than con_puts, so the far corner,
    // which the "M" never touched, is checked too.
    con_clear();
    EXPECT_EQ(fake_gate_cell(80, 25)[1], c.shown) << c.what << ", cleared";
  }
  // In a colour mode the attributes are the program's own.
  fake_gate_reset();
  // The reset brought back mode 3 and put the cursor at the top left, which is why the "M" lands
  // in cell 1, 1 without con_goto.
  open_console();
  con_set_fg(15);
  con_set_bg(1);
  con_puts("M");
  EXPECT_EQ(fake_gate_cell(1, 1)[1], 0x1F);
}

// A user who switched to page 1 (or a program that left it shown): drawing,
// saving, clearing, restoring and the cursor all act on page 1, and page 0 is
// left as it was.
TEST(DosConsole, DrawsOnTheDisplayPageThatIsShown)
{
  fake_gate_reset();
  fake_gate_fill('A', 0x07);
  // From here the fake's fill, cursor and cell functions mean page 1; the A's written before stay
  // on page 0 for the check at the end.
  fake_gate_show_page(1);
  fake_gate_fill('B', 0x17);
  fake_gate_set_cursor(5, 6);
  fake_gate_cell(5, 6)[1] = 0x1E;
  screen_info info = open_console();
  EXPECT_EQ(info.cursor_col, 5);
  EXPECT_EQ(info.cursor_row, 6);
  EXPECT_EQ(info.attribute, 0x1E);

  static uint8_t saved[80 * 25 * 2];
  ASSERT_EQ(con_save_rect(1, 1, 80, 25, saved), 1);
  EXPECT_EQ(saved[0], 'B');
  // The last of the 4000 bytes is the attribute of cell 80, 25, as each cell is saved as
  // character, then attribute.
  EXPECT_EQ(saved[sizeof saved - 1], 0x17);
  con_set_bg(1);
  con_clear();
  EXPECT_EQ(fake_gate_cell(80, 25)[0], ' ');
  con_goto(3, 4);
  con_puts("xy");
  EXPECT_EQ(fake_gate_cell(3, 4)[0], 'x');
  EXPECT_EQ(fake_gate_cursor_col(), 5);
  EXPECT_EQ(fake_gate_cursor_row(), 4);
  ASSERT_EQ(con_restore_rect(1, 1, 80, 25, saved), 1);
  EXPECT_EQ(fake_gate_cell(3, 4)[0], 'B');
  EXPECT_EQ(fake_gate_cell(80, 25)[1], 0x17);
  for (int row = 1; row <= 25; row++)
    for (int col = 1; col <= 80; col++)
      ASSERT_EQ(fake_gate_page_cell(0, col, row)[0], 'A') << col << ", " << row;
}

TEST(DosConsole, ClearsThroughTheBiosScrollOfTheWholeScreen)
{
  fake_gate_reset();
  fake_gate_set_video(3, 80, 50, true);
  fake_gate_fill('x', 0x07);
  open_console();
  con_set_bg(7);
  con_set_fg(0);
  fake_gate_clear_calls();
  con_clear();
  // The list was emptied just before con_clear, so entry 0 is the first interrupt it made. The
  // reference points into a vector that grows with each interrupt; use it before making another.
  const gate_call &scroll = fake_gate_calls()[0];
  EXPECT_EQ(scroll.number, 0x10);
  // Function 06h with a count of 0 blanks the window instead of moving it. Its corners are 0-based
  // and inclusive, so 80 x 50 ends at row 49, column 79.
  EXPECT_EQ(scroll.in.ax, 0x0600);
  EXPECT_EQ(scroll.in.bx >> 8, 0x70);
  EXPECT_EQ(scroll.in.cx, 0x0000);
  EXPECT_EQ(scroll.in.dx, (49 << 8) | 79);
  EXPECT_EQ(fake_gate_cell(80, 50)[0], ' ');
  EXPECT_EQ(fake_gate_cell(80, 50)[1], 0x70);
  EXPECT_EQ(fake_gate_cursor_col(), 1);
  EXPECT_EQ(fake_gate_cursor_row(), 1);
}

TEST(DosConsole, BellGoesThroughTeletypeOutputAndLeavesTheScreen)
{
  fake_gate_reset();
  fake_gate_fill('.', 0x07);
  open_console();
  con_goto(5, 5);
  con_puts("\a");
  EXPECT_EQ(fake_gate_bells(), 1);
  // The fake's teletype call draws nothing, so a changed cell would mean that the console had
  // written character 7 itself.
  EXPECT_EQ(fake_gate_cell(5, 5)[0], '.');
  EXPECT_EQ(fake_gate_cursor_col(), 5);
}

TEST(DosConsole, HidingTheCursorSetsShape2000h)
{
  fake_gate_reset();
  open_console();
  con_cursor_type(0);
  EXPECT_EQ(fake_gate_cursor_shape(), 0x2000);
  EXPECT_EQ(fake_gate_calls().back().in.ax >> 8, 0x01);
}

TEST(DosConsole, PrintfFormatsIntoTheRunAtTheCursor)
{
  fake_gate_reset();
  fake_gate_fill(' ', 0x07);
  open_console();
  con_goto(50, 13);
  con_printf("%5d", 7);
  const char *expected = "    7";
  for (int i = 0; i < 5; i++)
    EXPECT_EQ(fake_gate_cell(50 + i, 13)[0], (uint8_t)expected[i]);
}

TEST(DosConsole, WithWrapScrollOutputPastTheLastColumnGoesOnTheNextRow)
{
  fake_gate_reset();
  fake_gate_set_video(3, 10, 3, true);
  fake_gate_fill('.', 0x07);
  open_console();
  con_wrap_scroll = 1;
  con_goto(9, 2);
  // "ab" fills columns 9 and 10 of row 2 and "c" goes to the start of row 3. Later "x" takes the
  // last cell of the screen, so "y" moves everything up a row: old row 2 becomes row 1, and "y"
  // starts a blanked row 3.
  con_puts("abc");
  con_goto(10, 3);
  con_puts("xy");
  // This is the console's own global, which fake_gate_reset doesn't touch; left at 1 it would
  // change how later tests write.
  con_wrap_scroll = 0;
  const char *rows[] = {"........ab", "c........x", "y         "};
  for (int row = 1; row <= 3; row++)
    for (int col = 1; col <= 10; col++)
      EXPECT_EQ(fake_gate_cell(col, row)[0], (uint8_t)rows[row - 1][col - 1]) << col << ", " << row;
  EXPECT_EQ(fake_gate_cursor_col(), 2);
  EXPECT_EQ(fake_gate_cursor_row(), 3);
}

}  // namespace
