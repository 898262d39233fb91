// Splitting a command line into argv's words, as DOS and OS/2 C run-times do:
// blanks separate, double quotes group and are removed; argv made of the
// words; and the real programs' answer to a directory argument.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "libc_under_test.h"

namespace {

std::vector<std::string> words_of(const std::string &line)
{
  std::vector<char> text(line.begin(), line.end());
  text.push_back(0);
  const int count = kel_split_command_line(text.data());
  std::vector<std::string> words;
  const char *p = text.data();
  for (int i = 0; i < count; i++, p += strlen(p) + 1)
    words.push_back(p);
  EXPECT_LE((size_t)(p - text.data()), line.size() + 1) << line;
  return words;
}

TEST(CommandLine, SplitsAtBlanksAndTakesQuotedBlanksIntoTheWord)
{
  struct {
    const char *line;
    std::vector<std::string> words;
  } cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"d", {"d"}},
      {"  c:  ", {"c:"}},
      {"one two\tthree", {"one", "two", "three"}},
      {"\"d\"", {"d"}},
      {"\"C:\\\"", {"C:\\"}},
      {"\"a b\" c", {"a b", "c"}},
      {"x\"y z\"w", {"xy zw"}},
      {"\"\"", {""}},
      {"a \"\" b", {"a", "", "b"}},
      {"\"open to the end", {"open to the end"}},
      {"/? -V", {"/?", "-V"}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(words_of(c.line), c.words) << "[" << c.line << "]";
}

TEST(CommandLine, ArgvIsTheNameThenTheWordsUpToTheMostItTakesThenNull)
{
  struct {
    const char *line;
    int max_words;
    std::vector<std::string> args;
  } cases[] = {
      {"", 16, {"KELVORIT"}},
      {"d: /?", 16, {"KELVORIT", "d:", "/?"}},
      {"\"a b\" \"\" c", 16, {"KELVORIT", "a b", "", "c"}},
      {"a b c", 3, {"KELVORIT", "a", "b", "c"}},
      {"a b c d", 2, {"KELVORIT", "a", "b"}},
      {"a b", 0, {"KELVORIT"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<char> text(c.line, c.line + strlen(c.line) + 1);
    const int count = kel_split_command_line(text.data());
    char name[] = "KELVORIT";
    std::vector<char *> argv((size_t)c.max_words + 2, (char *)"unset");
    const int argc = kel_argv_from_words(name, text.data(), count, c.max_words, argv.data());
    ASSERT_EQ(argc, (int)c.args.size());
    EXPECT_EQ(argv[0], name);
    for (int i = 0; i < argc; i++)
      EXPECT_EQ(argv[(size_t)i], c.args[(size_t)i]) << i;
    EXPECT_EQ(argv[(size_t)argc], nullptr);
  }
}

}  // namespace
