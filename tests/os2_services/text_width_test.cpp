// The width of a character of a name: strict UTF-8, columns from the C
// library, 0 for anything that can't be shown.
#include <gtest/gtest.h>
#include <locale.h>

#include "platform/services.h"

namespace {

struct char_case {
  const char *what;
  const char *text;
  uword size;  // 0: no character that can be shown
  uword cols;
};

const char_case cases[] = {
    {"letter", "A", 1, 1},
    {"space", " ", 1, 1},
    {"tilde, the last printable ASCII", "~", 1, 1},
    {"only the first character counts", "ab", 1, 1},
    {"control character", "\x01", 0, 0},
    {"escape", "\x1B[0m", 0, 0},
    {"delete", "\x7F", 0, 0},
    {"two bytes: e acute", "\xC3\xA9x", 2, 1},
    {"two bytes: the lowest, U+0080 (a control)", "\xC2\x80", 0, 0},
    {"two bytes: U+00A0", "\xC2\xA0", 2, 1},
    {"three bytes: euro sign", "\xE2\x82\xAC", 3, 1},
    {"three bytes: box line U+2502", "\xE2\x94\x82", 3, 1},
    {"three bytes, lead 0xED below the surrogates: U+D55C", "\xED\x95\x9C", 3, 2},
    {"wide: CJK U+65E5", "\xE6\x97\xA5", 3, 2},
    {"wide: fullwidth A U+FF21", "\xEF\xBC\xA1", 3, 2},
    {"four bytes: U+10000", "\xF0\x90\x80\x80", 4, 1},
    {"four bytes, wide: emoji U+1F600", "\xF0\x9F\x98\x80", 4, 2},
    {"combining accent has no width", "\xCC\x81", 0, 0},
    {"lone continuation byte", "\x80", 0, 0},
    {"code page 437 graphic byte", "\xB3", 0, 0},
    {"byte 0xFF", "\xFF", 0, 0},
    {"sequence cut by the terminator", "\xE2\x82", 0, 0},
    {"sequence cut by an ASCII byte", "\xE2\x82x", 0, 0},
    {"two-byte lead then a lead", "\xC3\xC3\xA9", 0, 0},
    {"overlong two bytes (0xC0)", "\xC0\xAF", 0, 0},
    {"overlong two bytes (0xC1)", "\xC1\xBF", 0, 0},
    {"overlong three bytes", "\xE0\x80\xAF", 0, 0},
    {"overlong three bytes, highest", "\xE0\x9F\xBF", 0, 0},
    {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0, 0},
    {"surrogate U+D800", "\xED\xA0\x80", 0, 0},
    {"surrogate U+DFFF", "\xED\xBF\xBF", 0, 0},
    {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
    {"lead byte 0xF5", "\xF5\x80\x80\x80", 0, 0},
};

class TextWidthTest : public ::testing::TestWithParam<char_case> {
 protected:
  static void SetUpTestSuite() { ASSERT_NE(setlocale(LC_CTYPE, "C.UTF-8"), nullptr); }
};

TEST_P(TextWidthTest, CharacterHasItsSizeAndColumns)
{
  const char_case &c = GetParam();
  uword cols = 99;
  EXPECT_EQ(text_char_size(c.text, &cols), c.size) << c.what;
  if (c.size != 0) {
    EXPECT_EQ(cols, c.cols) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Utf8, TextWidthTest, ::testing::ValuesIn(cases));

}  // namespace
