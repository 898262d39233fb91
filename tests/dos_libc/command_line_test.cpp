// Splitting a command line into argv's words, as DOS and OS/2 C run-times do:
// blanks separate, double quotes group and are removed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "libc_under_test.h"

namespace {

std::vector<std::string> words_of(const std::string &line) {
  std::vector<char> text(line.begin(), line.end());
  text.push_back(0);
  const int count = kel_split_command_line(text.data());
  std::vector<std::string> words;
  const char *p = text.data();
  for (int i = 0; i < count; i++, p += strlen(p) + 1) words.push_back(p);
  EXPECT_LE((size_t)(p - text.data()), line.size() + 1) << line;
  return words;
}

TEST(CommandLine, SplitsAtBlanksAndTakesQuotedBlanksIntoTheWord) {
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
  for (const auto &c : cases) EXPECT_EQ(words_of(c.line), c.words) << "[" << c.line << "]";
}

}  // namespace
