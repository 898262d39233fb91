// Code page 437 shown as Unicode, and Unicode typed as code page 437.
#include <gtest/gtest.h>

#include "platform/os2/terminal/cp437.h"

namespace {

// Holds cp437_to_unicode to known values, then checks that unicode_to_cp437 undoes it and gives -1
// for characters the code page lacks.
TEST(CodePage437, GraphicsShowAsTheirUnicodeForms)
{
  struct {
    uint8_t ch;
    uint32_t code;
  } cases[] = {
      {0xB3, 0x2502}, {0xC0, 0x2514}, {0xC3, 0x251C}, {0xC4, 0x2500}, {0xDB, 0x2588},
      {0xDC, 0x2584}, {0xDD, 0x258C}, {0xDF, 0x2580}, {0xAF, 0x00BB}, {0xB0, 0x2591},
      {0xC9, 0x2554}, {0x82, 0x00E9}, {0xE1, 0x00DF}, {0xFE, 0x25A0}, {0xFF, 0x00A0},
      {0x01, 0x263A}, {0x7F, 0x2302}, {0x00, 0x0020}, {'A', 'A'},     {' ', ' '},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.ch));
    EXPECT_EQ(cp437_to_unicode(c.ch), c.code);
  }
}

TEST(CodePage437, EveryCharacterHasItsOwnGlyphAndComesBack)
{
  // Starts at 1 because 0 shows as a space, which comes back as 0x20. The round trip also proves
  // that no two of these codes share a Unicode character.
  for (int ch = 1; ch < 256; ++ch) {
    SCOPED_TRACE(ch);
    EXPECT_EQ(unicode_to_cp437(cp437_to_unicode((uint8_t)ch)), ch);
  }
}

TEST(CodePage437, CharactersOutsideItHaveNone)
{
  EXPECT_EQ(unicode_to_cp437(0x65E5), -1);
  EXPECT_EQ(unicode_to_cp437(0x20AC), -1);  // euro sign
}

}  // namespace
