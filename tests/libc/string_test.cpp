// The string and memory functions against the host C library's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "libc_under_test.h"

namespace {

// Runs the kel_ functions beside their host counterparts or against fixed results. Comparison
// results first pass through sign, which folds them to -1, 0 or 1, because C fixes only the sign
// of what strcmp, strncmp and memcmp return, not the amount.
int sign(int v)
{
  return (v > 0) - (v < 0);
}

TEST(StringFunctions, LengthAndComparisons)
{
  // The pair a\x7F and a\x80 would swap order if bytes were compared as signed char.
  const char *texts[] = {"", "a", "ab", "abc", "abd", "ABC", "\xDB\xB3", "a\x7F", "a\x80", "zzz"};
  for (const char *a : texts) {
    EXPECT_EQ(kel_strlen(a), strlen(a)) << a;
    for (const char *b : texts) {
      EXPECT_EQ(sign(kel_strcmp(a, b)), sign(strcmp(a, b))) << a << " " << b;
      for (size_t n = 0; n < 5; n++)
        EXPECT_EQ(sign(kel_strncmp(a, b, n)), sign(strncmp(a, b, n))) << n;
    }
  }
}

TEST(StringFunctions, CopyingAndJoining)
{
  char to[16];
  memset(to, 'x', sizeof to);
  EXPECT_EQ(kel_strcpy(to, "C:\\DOS"), to);
  EXPECT_STREQ(to, "C:\\DOS");
  EXPECT_EQ(kel_strcat(to, "\\*.*"), to);
  EXPECT_STREQ(to, "C:\\DOS\\*.*");

  // strncpy fills up to n with zeros and leaves no terminator when the text
  // is n bytes or longer.
  memset(to, 'x', sizeof to);
  kel_strncpy(to, "ab", 6);
  // The length is given because std::string would otherwise stop at the first zero; the x at index
  // 6 shows that nothing was written past n.
  EXPECT_EQ(std::string(to, 7), std::string("ab\0\0\0\0x", 7));
  memset(to, 'x', sizeof to);
  kel_strncpy(to, "abcdef", 3);
  EXPECT_EQ(std::string(to, 4), "abcx");
}

TEST(StringFunctions, FindingACharacter)
{
  const char *s = "DIR.EXT";
  EXPECT_EQ(kel_strchr(s, '.'), s + 3);
  EXPECT_EQ(kel_strchr(s, 'D'), s);
  EXPECT_EQ(kel_strchr(s, 'q'), nullptr);
  EXPECT_EQ(kel_strchr(s, 0), s + 7);
  EXPECT_EQ(kel_strchr("\xDB", 0xDB), strchr("\xDB", 0xDB) ? kel_strchr("\xDB", 0xDB) : nullptr);
  EXPECT_NE(kel_strchr("\xDB", 0xDB), nullptr);
}

TEST(MemoryFunctions, CopyFillAndCompare)
{
  unsigned char a[32], b[32];
  for (int i = 0; i < 32; i++)
    a[i] = (unsigned char)(i * 9);
  EXPECT_EQ(kel_memcpy(b, a, 32), b);
  EXPECT_EQ(memcmp(a, b, 32), 0);
  EXPECT_EQ(kel_memset(b + 4, 0x1FF, 3), b + 4);
  EXPECT_EQ(b[3], a[3]);
  EXPECT_EQ(b[4], 0xFF);
  EXPECT_EQ(b[6], 0xFF);
  EXPECT_EQ(b[7], a[7]);
  EXPECT_EQ(kel_memcmp(a, b, 4), 0);
  // The first difference is at index 4, 36 against 255: negative, but positive if the bytes were
  // read as signed.
  EXPECT_EQ(sign(kel_memcmp(a, b, 8)), sign(memcmp(a, b, 8)));
  EXPECT_EQ(sign(kel_memcmp(b, a, 8)), sign(memcmp(b, a, 8)));
  EXPECT_EQ(kel_memcmp(a, b, 0), 0);
}

TEST(MemoryFunctions, MoveHandlesOverlapBothWays)
{
  // The offsets differ by at most 7, so the 12-byte ranges always overlap. With to above from, a
  // copy from the front would overwrite source bytes before reading them.
  for (int from = 0; from < 8; from++) {
    for (int to = 0; to < 8; to++) {
      char ours[24] = "abcdefghijklmnopqrstuvw";
      char theirs[24] = "abcdefghijklmnopqrstuvw";
      EXPECT_EQ(kel_memmove(ours + to, ours + from, 12), ours + to);
      memmove(theirs + to, theirs + from, 12);
      EXPECT_EQ(std::string(ours, 24), std::string(theirs, 24)) << from << " -> " << to;
    }
  }
}

}  // namespace
