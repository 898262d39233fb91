// The width of a character of the console's text: strict UTF-8, columns
// from the C library, 0 for anything that can't be shown; and how a name's
// character, in the locale's character set, shows in that text.
#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/services.h"

namespace {

// One row of the table: the bytes handed to text_char_size and the answer expected for the first
// character in them.
struct char_case {
  const char *what;
  const char *text;
  uword size;  // 0: no character that can be shown
  // Compared only when size is not 0; the 0 in the other rows is a filler.
  uword cols;
};

// A hex escape runs on through any hex digits after it, so the text behind a byte must not start
// with one: the x in "\xC3\xA9x" ends the escape, while an a would join it. The overlong rows
// encode values that have a shorter form: 0xC0 0xAF gives 0x2F, and 0xE0 0x9F 0xBF gives 0x7FF,
// the last value two bytes can hold. 0xF4 0x90 0x80 0x80 gives 0x110000, one past the last code
// point.
const char_case text_cases[] = {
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
    {"combining accent joins the character before it", "\xCC\x81", 2, 0},
    {"variation selector joins too", "\xEF\xB8\x8F", 3, 0},
    {"zero width joiner is no character to show", "\xE2\x80\x8D", 0, 0},
    {"right-to-left override likewise", "\xE2\x80\xAE", 0, 0},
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
  static void SetUpTestSuite()
  {
    // The columns depend on LC_CTYPE, which belongs to the whole process, so it is set before the
    // first case runs.
    ASSERT_NE(setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  }
};

TEST_P(TextWidthTest, CharacterHasItsSizeAndColumns)
{
  const char_case &c = GetParam();
  // No row expects 99 columns, so a call that returns a size without storing the columns fails the
  // comparison below.
  uword cols = 99;
  EXPECT_EQ(text_char_size(c.text, &cols), c.size) << c.what;
  if (c.size != 0) {
    EXPECT_EQ(cols, c.cols) << c.what;
  }
}

// Each row becomes a test of its own, named by its index from 0, so a row put in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Utf8, TextWidthTest, ::testing::ValuesIn(text_cases));

struct name_case {
  const char *what;
  const char *name;
  // Bytes taken from name, which can differ from the length of shown: a zero width joiner takes 3
  // and shows as the single byte of a ?.
  uword size;         // 0: no character that can be shown
  const char *shown;  // the text, UTF-8
  uword cols;
};

// Runs in whatever locale the caller has set. A failed ASSERT here leaves only this helper,
// skipping the rest of its table; the calling test goes on to its own clean-up.
void expect_name_chars(const name_case *table, size_t count)
{
  for (size_t k = 0; k < count; ++k) {
    const name_case &c = table[k];
    SCOPED_TRACE(c.what);
    shown_char shown = {};
    ASSERT_EQ(show_name_char(c.name, &shown), c.size != 0 ? 1u : 0u);
    if (c.size == 0)
      continue;
    EXPECT_EQ(shown.size, c.size);
    // Built from the length, so the comparison doesn't rely on a terminator after the text.
    EXPECT_EQ(std::string(shown.text, shown.length), c.shown);
    EXPECT_EQ(shown.cols, c.cols);
  }
}

// The joiner and the override, which text_char_size turns down in the table above, count as
// characters here: their three bytes are taken together and show as one ? of one column. C1
// controls and broken sequences still give no character.
TEST(NameChars, InAUtf8LocaleNamesShowAsTheyAreButFormatCharacters)
{
  ASSERT_NE(setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  const name_case cases[] = {
      {"letter", "a", 1, "a", 1},
      {"e acute", "\xC3\xA9", 2, "\xC3\xA9", 1},
      {"wide", "\xE6\x97\xA5", 3, "\xE6\x97\xA5", 2},
      {"combining acute, no columns", "\xCC\x81", 2, "\xCC\x81", 0},
      {"zero width joiner: one ?", "\xE2\x80\x8D", 3, "?", 1},
      {"zero width space", "\xE2\x80\x8B", 3, "?", 1},
      {"left-to-right mark", "\xE2\x80\x8E", 3, "?", 1},
      {"right-to-left override", "\xE2\x80\xAE", 3, "?", 1},
      {"first strong isolate", "\xE2\x81\xA8", 3, "?", 1},
      {"byte order mark", "\xEF\xBB\xBF", 3, "?", 1},
      {"C1 control", "\xC2\x85", 0, "", 0},
      {"invalid byte", "\xFF", 0, "", 0},
      {"lone lead byte", "\xC3", 0, "", 0},
  };
  expect_name_chars(cases, sizeof cases / sizeof cases[0]);
}

TEST(NameChars, InTheCLocaleOnlyAsciiIsACharacter)
{
  ASSERT_NE(setlocale(LC_CTYPE, "C"), nullptr);
  const name_case cases[] = {
      {"letter", "a", 1, "a", 1},
      {"a byte of e acute in UTF-8", "\xC3\xA9", 0, "", 0},
      {"a Latin-1 byte", "\xE9", 0, "", 0},
  };
  expect_name_chars(cases, sizeof cases / sizeof cases[0]);
  // Later tests in the same process expect the UTF-8 locale.
  setlocale(LC_CTYPE, "C.UTF-8");
}

// The directory search hands out a host name's backslash as '/', so a '/'
// in a name is a backslash on the host, whatever the locale.
TEST(NameChars, TheSearchsSlashShowsAsTheBackslashItStandsFor)
{
  const name_case cases[] = {
      {"the slash alone", "/", 1, "\\", 1},
      {"a slash before a letter", "/x", 1, "\\", 1},
      {"a backslash, were one handed out", "\\", 1, "\\", 1},
  };
  for (const char *locale : {"C.UTF-8", "C"}) {
    SCOPED_TRACE(locale);
    ASSERT_NE(setlocale(LC_CTYPE, locale), nullptr);
    expect_name_chars(cases, sizeof cases / sizeof cases[0]);
  }
  setlocale(LC_CTYPE, "C.UTF-8");
}

// A Latin-1 locale compiled for this test alone, where localedef and the
// locale sources are installed.
TEST(NameChars, InALatin1LocaleEachByteIsItsLatin1Character)
{
  // The process number keeps test processes that run at the same time out of each other's
  // directory.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kelvorit-locale-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // The output name contains a slash, so localedef writes a directory there instead of adding to
  // the system's locale archive.
  const std::string command =
      "localedef -i en_US -f ISO-8859-1 '" + (dir / "latin1").string() + "' >/dev/null 2>&1";
  // GTEST_SKIP returns at once, so the directory has to be removed before it.
  if (system(command.c_str()) != 0 || !std::filesystem::exists(dir / "latin1")) {
    std::filesystem::remove_all(dir);
    GTEST_SKIP() << "localedef can't make an ISO-8859-1 locale here (package locales)";
  }
  // LOCPATH is where the C library looks for the name "latin1". It is needed only while setlocale
  // loads the locale, and is unset so that later calls search the usual places.
  setenv("LOCPATH", dir.c_str(), 1);
  // Kept in a variable and asserted on the last line, because an ASSERT here would return before
  // the locale and the directory are cleaned up.
  const bool set = setlocale(LC_CTYPE, "latin1") != nullptr;
  unsetenv("LOCPATH");
  if (set) {
    // A Latin-1 byte is its own code point, so 0xC3 is U+00C3, which UTF-8 writes as 0xC3 0x83;
    // the 0xA9 after it is left for the next call.
    const name_case cases[] = {
        {"e acute", "\xE9", 1, "\xC3\xA9", 1},
        {"A diaeresis, a box line's byte in code page 437", "\xC4", 1, "\xC3\x84", 1},
        {"the two bytes of e acute in UTF-8 are two letters", "\xC3\xA9", 1, "\xC3\x83", 1},
        {"no-break space", "\xA0", 1, "\xC2\xA0", 1},
        {"C1 control", "\x85", 0, "", 0},
    };
    expect_name_chars(cases, sizeof cases / sizeof cases[0]);
  }
  setlocale(LC_CTYPE, "C.UTF-8");
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(set);
}

}  // namespace
