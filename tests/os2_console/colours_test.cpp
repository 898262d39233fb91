// PC attributes on terminals of 16, 8 and no colours.
#include <gtest/gtest.h>

#include "platform/os2/stand_in/colours.h"

namespace {

// Curses colour numbers.
enum : short { black, red, green, yellow, blue, magenta, cyan, white };
// Added to a curses number for the bright half, so yellow + bright is 11. PC attributes number red
// and blue the other way round: the background 4 in 0x4E is red, which is curses number 1.
constexpr short bright = 8;

TEST(TerminalColours, SixteenColoursShowEveryForegroundAndBackground) {
  struct {
    uint8_t attr;
    short fg, bg;
  } cases[] = {
      {0x70, black, white},                 // screen background
      {0x30, black, cyan},                  // title bar and status line
      {0x1F, white + bright, blue},         // list rows
      {0x4E, yellow + bright, red},         // highlight
      {0x78, black + bright, white},        // shadow
      {0x17, white, blue},
      {0x12, green, blue},
      {0x2D, magenta + bright, green},
      {0x56, yellow, magenta},              // brown
      {0x6C, red + bright, yellow},
      {0x0B, cyan + bright, black},
      {0x09, blue + bright, black},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.attr));
    const term_look look = look_of_attribute(c.attr, 256);
    EXPECT_EQ(look.fg, c.fg);
    EXPECT_EQ(look.bg, c.bg);
    // The foreground number already carries the brightness here, so bold must stay off.
    EXPECT_FALSE(look.bold);
    EXPECT_FALSE(look.reverse);
    EXPECT_FALSE(look.blink);
  }
}

// Only the numbers 0 to 7 are expected here, so the intensity bit 0x08 turns into bold: 0x4E gives
// yellow and bold, 0x78 black and bold instead of number 8.
TEST(TerminalColours, EightColoursShowBrightForegroundsBold) {
  struct {
    uint8_t attr;
    short fg, bg;
    int bold;
  } cases[] = {
      {0x1F, white, blue, 1}, {0x17, white, blue, 0}, {0x4E, yellow, red, 1},
      {0x78, black, white, 1}, {0x30, black, cyan, 0}, {0x06, yellow, black, 0},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.attr));
    const term_look look = look_of_attribute(c.attr, 8);
    EXPECT_EQ(look.fg, c.fg);
    EXPECT_EQ(look.bg, c.bg);
    EXPECT_EQ(look.bold, c.bold);
    EXPECT_FALSE(look.reverse);
  }
}

// The background decides: red, the 4 in the high digit, reverses with each foreground tried, while
// 0x1C with its red foreground and 0x70 with its light background do not.
TEST(TerminalColours, WithoutColoursOnlyTheHighlightIsReversed) {
  struct {
    uint8_t attr;
    int reverse;
  } cases[] = {
      {0x4E, 1},  // highlight: yellow on red
      {0x4F, 1}, {0x40, 1},
      {0x07, 0}, {0x70, 0},  // screen background
      {0x30, 0},             // title bar and status line
      {0x1F, 0}, {0x17, 0},  // list rows
      {0x1C, 0},             // a bar
      {0x78, 0},             // shadow
  };
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.attr));
    const term_look look = look_of_attribute(c.attr, 0);
    EXPECT_EQ(look.reverse, c.reverse);
    // The intensity bit has no effect either: 0x4E and 0x1F must not come out bold.
    EXPECT_FALSE(look.bold);
    EXPECT_EQ(look.fg, 0);
    EXPECT_EQ(look.bg, 0);
  }
}

// Bit 0x80 means blink and is no part of the background, so 0xF0 leaves background 7, white, and
// not a bright 15.
TEST(TerminalColours, TheBlinkBitBlinks) {
  EXPECT_TRUE(look_of_attribute(0x8E, 16).blink);
  EXPECT_EQ(look_of_attribute(0x8E, 16).fg, yellow + bright);
  EXPECT_TRUE(look_of_attribute(0xF0, 8).blink);
  EXPECT_EQ(look_of_attribute(0xF0, 8).bg, white);
}

}  // namespace
