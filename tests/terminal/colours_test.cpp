// PC attributes on terminals of 16, 8 and no colours, the colour pairs that
// show them, and the block characters' look.
#include <gtest/gtest.h>

#include <set>

#include "platform/os2/terminal/block_look.h"
#include "platform/os2/terminal/colours.h"

namespace {

// Curses colour numbers.
enum : short { black, red, green, yellow, blue, magenta, cyan, white };
// Added to a colour number for its bright version where there are 16 colours: yellow + bright is 3
// + 8 = 11.
constexpr short bright = 8;

// An attribute holds the foreground in bits 0 to 3, the background in bits 4 to 6 and blink in bit
// 7. PC colours have blue in bit 0 and red in bit 2, curses colours the other way round. So 0x4E
// has background 4, which is curses red (1), and foreground 0xE, which is 8 + 6: PC 6 is red and
// green, curses yellow (3), and the 8 makes it bright, 11.
TEST(TerminalColours, SixteenColoursShowEveryForegroundAndBackground)
{
  struct {
    uint8_t attr;
    short fg, bg;
  } cases[] = {
      {0x70, black, white},           // screen background
      {0x30, black, cyan},            // title bar and status line
      {0x1F, white + bright, blue},   // list rows
      {0x4E, yellow + bright, red},   // highlight
      {0x78, black + bright, white},  // shadow
      {0x17, white, blue},           {0x12, green, blue},          {0x2D, magenta + bright, green},
      {0x56, yellow, magenta},  // brown
      {0x6C, red + bright, yellow},  {0x0B, cyan + bright, black}, {0x09, blue + bright, black},
  };
  for (auto &c : cases) {
    // A stream prints a uint8_t as a character, so without int() the trace for 0x4E would read N.
    SCOPED_TRACE(testing::Message() << std::hex << int(c.attr));
    // The count passed is 256 though the colours expected stay below 16: a terminal with more
    // colours is used like one with 16.
    const term_look look = look_of_attribute(c.attr, 256);
    EXPECT_EQ(look.fg, c.fg);
    EXPECT_EQ(look.bg, c.bg);
    // The brightness is already in the colour number, so bold must not be added to it.
    EXPECT_FALSE(look.bold);
    EXPECT_FALSE(look.reverse);
    EXPECT_FALSE(look.blink);
  }
}

// Every attribute on 8 colours: its foreground (a bright one as bold) and
// background, in curses colours.
struct eight_colour_look {
  // The rows run from 0x00 to 0x7F in order. Bit 7 only adds blinking and has its own test below.
  uint8_t attr;
  short fg, bg;
  // Bit 3 of attr. 0x6C is 0x60 + 0x08 + 0x04: red on yellow, bold.
  int bold;
} const every_attribute[128] = {
    {0x00, black, black, 0},     {0x01, blue, black, 0},      {0x02, green, black, 0},
    {0x03, cyan, black, 0},      {0x04, red, black, 0},       {0x05, magenta, black, 0},
    {0x06, yellow, black, 0},    {0x07, white, black, 0},     {0x08, black, black, 1},
    {0x09, blue, black, 1},      {0x0A, green, black, 1},     {0x0B, cyan, black, 1},
    {0x0C, red, black, 1},       {0x0D, magenta, black, 1},   {0x0E, yellow, black, 1},
    {0x0F, white, black, 1},     {0x10, black, blue, 0},      {0x11, blue, blue, 0},
    {0x12, green, blue, 0},      {0x13, cyan, blue, 0},       {0x14, red, blue, 0},
    {0x15, magenta, blue, 0},    {0x16, yellow, blue, 0},     {0x17, white, blue, 0},
    {0x18, black, blue, 1},      {0x19, blue, blue, 1},       {0x1A, green, blue, 1},
    {0x1B, cyan, blue, 1},       {0x1C, red, blue, 1},        {0x1D, magenta, blue, 1},
    {0x1E, yellow, blue, 1},     {0x1F, white, blue, 1},      {0x20, black, green, 0},
    {0x21, blue, green, 0},      {0x22, green, green, 0},     {0x23, cyan, green, 0},
    {0x24, red, green, 0},       {0x25, magenta, green, 0},   {0x26, yellow, green, 0},
    {0x27, white, green, 0},     {0x28, black, green, 1},     {0x29, blue, green, 1},
    {0x2A, green, green, 1},     {0x2B, cyan, green, 1},      {0x2C, red, green, 1},
    {0x2D, magenta, green, 1},   {0x2E, yellow, green, 1},    {0x2F, white, green, 1},
    {0x30, black, cyan, 0},      {0x31, blue, cyan, 0},       {0x32, green, cyan, 0},
    {0x33, cyan, cyan, 0},       {0x34, red, cyan, 0},        {0x35, magenta, cyan, 0},
    {0x36, yellow, cyan, 0},     {0x37, white, cyan, 0},      {0x38, black, cyan, 1},
    {0x39, blue, cyan, 1},       {0x3A, green, cyan, 1},      {0x3B, cyan, cyan, 1},
    {0x3C, red, cyan, 1},        {0x3D, magenta, cyan, 1},    {0x3E, yellow, cyan, 1},
    {0x3F, white, cyan, 1},      {0x40, black, red, 0},       {0x41, blue, red, 0},
    {0x42, green, red, 0},       {0x43, cyan, red, 0},        {0x44, red, red, 0},
    {0x45, magenta, red, 0},     {0x46, yellow, red, 0},      {0x47, white, red, 0},
    {0x48, black, red, 1},       {0x49, blue, red, 1},        {0x4A, green, red, 1},
    {0x4B, cyan, red, 1},        {0x4C, red, red, 1},         {0x4D, magenta, red, 1},
    {0x4E, yellow, red, 1},      {0x4F, white, red, 1},       {0x50, black, magenta, 0},
    {0x51, blue, magenta, 0},    {0x52, green, magenta, 0},   {0x53, cyan, magenta, 0},
    {0x54, red, magenta, 0},     {0x55, magenta, magenta, 0}, {0x56, yellow, magenta, 0},
    {0x57, white, magenta, 0},   {0x58, black, magenta, 1},   {0x59, blue, magenta, 1},
    {0x5A, green, magenta, 1},   {0x5B, cyan, magenta, 1},    {0x5C, red, magenta, 1},
    {0x5D, magenta, magenta, 1}, {0x5E, yellow, magenta, 1},  {0x5F, white, magenta, 1},
    {0x60, black, yellow, 0},    {0x61, blue, yellow, 0},     {0x62, green, yellow, 0},
    {0x63, cyan, yellow, 0},     {0x64, red, yellow, 0},      {0x65, magenta, yellow, 0},
    {0x66, yellow, yellow, 0},   {0x67, white, yellow, 0},    {0x68, black, yellow, 1},
    {0x69, blue, yellow, 1},     {0x6A, green, yellow, 1},    {0x6B, cyan, yellow, 1},
    {0x6C, red, yellow, 1},      {0x6D, magenta, yellow, 1},  {0x6E, yellow, yellow, 1},
    {0x6F, white, yellow, 1},    {0x70, black, white, 0},     {0x71, blue, white, 0},
    {0x72, green, white, 0},     {0x73, cyan, white, 0},      {0x74, red, white, 0},
    {0x75, magenta, white, 0},   {0x76, yellow, white, 0},    {0x77, white, white, 0},
    {0x78, black, white, 1},     {0x79, blue, white, 1},      {0x7A, green, white, 1},
    {0x7B, cyan, white, 1},      {0x7C, red, white, 1},       {0x7D, magenta, white, 1},
    {0x7E, yellow, white, 1},    {0x7F, white, white, 1},
};

TEST(TerminalColours, EightColoursShowBrightForegroundsBold)
{
  for (const auto &c : every_attribute) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.attr));
    // A colour number below 8 can't carry brightness, so 0x04 and 0x0C both give red on black and
    // only bold tells them apart.
    const term_look look = look_of_attribute(c.attr, 8);
    EXPECT_EQ(look.fg, c.fg);
    EXPECT_EQ(look.bg, c.bg);
    EXPECT_EQ(look.bold, c.bold);
    EXPECT_FALSE(look.reverse);
  }
}

// The pair an attribute's look is given shows its colours: on 8 colours the
// bright foregrounds share the pairs of the others, and grey on grey, whose
// text can't be seen (and white on grey, which nothing draws), has the pair
// of black on grey.
TEST(TerminalColours, EveryAttributeGetsThePairOfItsColours)
{
  for (int colours : {8, 16}) {
    for (const auto &c : every_attribute) {
      SCOPED_TRACE(testing::Message() << colours << " colours, " << std::hex << int(c.attr));
      const term_look look = look_of_attribute(c.attr, colours);
      const short pair = pair_of_colours(look.fg, look.bg, colours);
      // Pair 0 is the terminal's default pair in curses and can't be given colours, so usable
      // pairs start at 1. These two checks are ASSERTs so that colours_of_pair is only asked about
      // a pair in range.
      ASSERT_GE(pair, 1);
      ASSERT_LE(pair, colour_pair_count(colours));
      // No colour is -1, so an output left unset fails the comparisons.
      short fg = -1, bg = -1;
      colours_of_pair(pair, colours, &fg, &bg);
      EXPECT_EQ(bg, c.bg);
      if (colours == 16) {
        // The table is written for 8 colours; adding 8 to a bold row gives its number on 16, so
        // 0x1F expects 7 + 8 = 15.
        EXPECT_EQ(fg, c.fg + (c.bold ? bright : 0));
      } else {
        // 0x77 and 0x7F have the same colour numbers on 8 colours, white on white, and differ only
        // in bold, so both land on the pair of black on white. Dropping that one combination
        // leaves 8 * 8 - 1 = 63 pairs, which fits the limit checked in the next test.
        EXPECT_EQ(fg, c.attr == 0x77 || c.attr == 0x7F ? (short)black : c.fg);
      }
    }
  }
}

TEST(TerminalColours, NoTwoPairsShowTheSameColoursAndBlanksHaveEveryBackground)
{
  EXPECT_LE(colour_pair_count(8), 63) << "terminals of 8 colours may have 64 pairs, pair 0 fixed";
  for (int colours : {8, 16}) {
    SCOPED_TRACE(colours);
    // Colours already handed out by an earlier pair; insert reports false in second when the same
    // two come up again.
    std::set<std::pair<short, short>> seen;
    for (short pair = 1; pair <= colour_pair_count(colours); ++pair) {
      short fg = -1, bg = -1;
      colours_of_pair(pair, colours, &fg, &bg);
      EXPECT_TRUE(seen.insert({fg, bg}).second) << "pair " << pair;
      // Together with the line before, this makes the two functions inverses over the whole range
      // of pairs: a pair leads to its colours and these lead back to the same pair.
      EXPECT_EQ(pair_of_colours(fg, bg, colours), pair);
    }
    // A blank shows only its background, so black is just a foreground to ask with and shown_fg
    // isn't checked. Attributes reach only backgrounds 0 to 7, but on 16 colours a block shown as
    // a blank needs its bright foreground as background, such as black + bright, 8, for the
    // shadow. The 128 attributes and these 8 blanks together need at least 136 pairs.
    for (short bg = 0; bg < (colours == 16 ? 16 : 8); ++bg) {
      short shown_fg = -1, shown_bg = -1;
      colours_of_pair(pair_of_colours(black, bg, colours), colours, &shown_fg, &shown_bg);
      EXPECT_EQ(shown_bg, bg);
    }
  }
}

// In these rows the background decides: 0x4E, 0x4F and 0x40 have red behind the text and are
// reversed, while 0x1C, with red only as its foreground, is not.
TEST(TerminalColours, WithoutColoursOnlyTheHighlightIsReversed)
{
  struct {
    uint8_t attr;
    int reverse;
  } cases[] = {
      {0x4E, 1},                                   // highlight: yellow on red
      {0x4F, 1}, {0x40, 1}, {0x07, 0}, {0x70, 0},  // screen background
      {0x30, 0},                                   // title bar and status line
      {0x1F, 0}, {0x17, 0},                        // list rows
      {0x1C, 0},                                   // a bar
      {0x78, 0},                                   // shadow
  };
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.attr));
    const term_look look = look_of_attribute(c.attr, 0);
    EXPECT_EQ(look.reverse, c.reverse);
    // Brightness is dropped too: 0x4E and 0x1F have bright foregrounds, yet neither is shown bold.
    EXPECT_FALSE(look.bold);
    EXPECT_EQ(look.fg, 0);
    EXPECT_EQ(look.bg, 0);
  }
}

// Bit 7 is never read as a bright background: 0xF0 is 0x80 + 0x70, so it blinks on white, 7, and
// not on 15.
TEST(TerminalColours, TheBlinkBitBlinks)
{
  EXPECT_TRUE(look_of_attribute(0x8E, 16).blink);
  EXPECT_EQ(look_of_attribute(0x8E, 16).fg, yellow + bright);
  EXPECT_TRUE(look_of_attribute(0xF0, 8).blink);
  EXPECT_EQ(look_of_attribute(0xF0, 8).bg, white);
}

// How the block characters of the frame and the bars are shown: the
// shadow column (0xDB in 0x18), a bar (0xDB in 0x1C, or 0x4C on the
// selected line) and its half-cell end (0xDD), the title bar's shadow (0xDC,
// 0xDF in 0x78), the box's top edge (0xDC in 0x71), its bottom edge (0xDC in
// 0x17) and the bottom shadow (0xDC in 0x18).
TEST(BlockLook, BlocksAreBlanksOnTheirColourWhereTheTerminalHasItAsABackground)
{
  // The first value is the number of colours. In the rows below a half block keeps its own glyph
  // only where the second value is true, and where that is false a full block is drawn as a block
  // only if the third is true.
  constexpr block_terminal sixteen = {16, true, false}, sixteen_c = {16, false, false};
  constexpr block_terminal eight = {8, true, false}, eight_c = {8, false, false},
                           eight_c_solid = {8, false, true};
  constexpr block_terminal mono = {0, true, false}, mono_c = {0, false, false},
                           mono_c_solid = {0, false, true};
  // Marks a foreground that isn't compared, since a blank doesn't show it.
  const short any = -1;
  struct {
    const char *what;
    block_terminal terminal;
    uint8_t ch, attr;
    // A full block is all foreground, so a blank with that colour as its background looks the
    // same. On 16 colours this works for 0xDB in 0x1C, with background 1 + 8 = 9. On 8 colours it
    // works for 0x14, plain red, but bright red is no background there, so 0x1C is drawn as a
    // block in bold red. With no block to draw, the blank takes plain red and loses the
    // brightness. A half block without its own glyph becomes a blank of its foreground over the
    // whole cell.
    block_glyph glyph;
    short fg, bg;
    // Without colours, a block drawn normally and a reversed blank both fill the cell with the
    // text colour, which is how a bar shows. On the selected line, itself reversed, the bar has to
    // be the opposite: a reversed block, or a blank that isn't reversed. The shadow column is a
    // plain blank, so it can't be taken for a bar, and the box's edges become lines.
    int bold, reverse;
  } cases[] = {
      {"16: shadow", sixteen, 0xDB, 0x18, block_glyph_blank, any, black + bright, 0, 0},
      {"16: bar", sixteen, 0xDB, 0x1C, block_glyph_blank, any, red + bright, 0, 0},
      {"16: title shadow", sixteen, 0xDF, 0x78, block_glyph_own, black + bright, white, 0, 0},
      {"16: bar end", sixteen, 0xDD, 0x1C, block_glyph_own, red + bright, blue, 0, 0},
      {"16 C: shadow", sixteen_c, 0xDB, 0x18, block_glyph_blank, any, black + bright, 0, 0},
      {"16 C: title shadow", sixteen_c, 0xDC, 0x78, block_glyph_blank, any, black + bright, 0, 0},
      {"16 C: top edge", sixteen_c, 0xDC, 0x71, block_glyph_blank, any, blue, 0, 0},
      {"16 C: bottom edge", sixteen_c, 0xDC, 0x17, block_glyph_blank, any, white, 0, 0},
      {"16 C: bar end", sixteen_c, 0xDD, 0x1A, block_glyph_blank, any, green + bright, 0, 0},
      {"8: a dark block", eight, 0xDB, 0x14, block_glyph_blank, any, red, 0, 0},
      {"8: shadow", eight, 0xDB, 0x18, block_glyph_block, black, blue, 1, 0},
      {"8: bar", eight, 0xDB, 0x1C, block_glyph_block, red, blue, 1, 0},
      {"8: title shadow", eight, 0xDF, 0x78, block_glyph_own, black, white, 1, 0},
      {"8 C: shadow", eight_c, 0xDB, 0x18, block_glyph_blank, any, black, 0, 0},
      {"8 C: bar", eight_c, 0xDB, 0x1C, block_glyph_blank, any, red, 0, 0},
      {"8 C: title shadow", eight_c, 0xDC, 0x78, block_glyph_blank, any, black, 0, 0},
      {"8 C: top edge", eight_c, 0xDC, 0x71, block_glyph_blank, any, blue, 0, 0},
      {"8 C with a solid block: bar", eight_c_solid, 0xDB, 0x1C, block_glyph_block, red, blue, 1,
       0},
      {"mono: shadow", mono, 0xDB, 0x18, block_glyph_blank, 0, 0, 0, 0},
      {"mono: bar", mono, 0xDB, 0x1C, block_glyph_block, 0, 0, 0, 0},
      {"mono: bar selected", mono, 0xDB, 0x4C, block_glyph_block, 0, 0, 0, 1},
      {"mono: bar end", mono, 0xDD, 0x1C, block_glyph_own, 0, 0, 0, 0},
      {"mono: title shadow", mono, 0xDC, 0x78, block_glyph_blank, 0, 0, 0, 0},
      {"mono: title shadow below", mono, 0xDF, 0x78, block_glyph_blank, 0, 0, 0, 0},
      {"mono: top edge", mono, 0xDC, 0x71, block_glyph_hline, 0, 0, 0, 0},
      {"mono: bottom edge", mono, 0xDC, 0x17, block_glyph_hline, 0, 0, 0, 0},
      {"mono: bottom shadow", mono, 0xDC, 0x18, block_glyph_hline, 0, 0, 0, 0},
      {"mono: a side edge", mono, 0xDE, 0x71, block_glyph_vline, 0, 0, 0, 0},
      {"mono C: bar", mono_c, 0xDB, 0x1C, block_glyph_blank, 0, 0, 0, 1},
      {"mono C: bar selected", mono_c, 0xDB, 0x4C, block_glyph_blank, 0, 0, 0, 0},
      {"mono C: bar end", mono_c, 0xDD, 0x1C, block_glyph_blank, 0, 0, 0, 1},
      {"mono C: shadow", mono_c, 0xDB, 0x18, block_glyph_blank, 0, 0, 0, 0},
      {"mono C with a solid block: bar", mono_c_solid, 0xDB, 0x1C, block_glyph_block, 0, 0, 0, 0},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.what);
    // look_of_block is asked only about characters that is_block_character accepts.
    ASSERT_TRUE(is_block_character(c.ch));
    const block_shown shown = look_of_block(c.ch, c.attr, c.terminal);
    EXPECT_EQ(shown.glyph, c.glyph);
    if (c.fg != any) {
      EXPECT_EQ(shown.look.fg, c.fg);
    }
    EXPECT_EQ(shown.look.bg, c.bg);
    EXPECT_EQ(shown.look.bold, c.bold);
    EXPECT_EQ(shown.look.reverse, c.reverse);
  }
}

TEST(BlockLook, OnlyTheFullAndHalfBlocksAreBlocks)
{
  // An int, because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int ch = 0; ch < 256; ++ch) {
    const bool block = ch == 0xDB || ch == 0xDC || ch == 0xDD || ch == 0xDE || ch == 0xDF;
    EXPECT_EQ(is_block_character((uint8_t)ch), block) << std::hex << ch;
  }
}

}  // namespace
