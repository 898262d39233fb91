// The program's formatted output against the host C library's, over the
// conversions the program uses and many values of each.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "libc_under_test.h"

namespace {

#pragma GCC diagnostic ignored "-Wformat-nonliteral"

// Formats each value twice, with kel_snprintf through ours and with the host's snprintf through
// theirs, and compares the two strings. expect_same crosses a list of formats with a list of
// values of one type, while tests with several arguments call both helpers directly. Some tests
// expect a literal text instead, such as those for null strings and short buffers. The random
// values come from a fixed seed, so that a failing value comes up again in the next run.
template <typename... Args> std::string ours(const char *format, Args... args)
{
  char buffer[1024];
  int n = kel_snprintf(buffer, sizeof buffer, format, args...);
  // The result must count the characters without the terminator. This holds only while the text
  // fits the buffer; the longest here, the largest double with 60 decimals, takes 309 + 1 + 60 =
  // 370 characters.
  EXPECT_EQ(n, (int)strlen(buffer)) << format;
  return buffer;
}

template <typename... Args> std::string theirs(const char *format, Args... args)
{
  char buffer[1024];
  snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

// ASSERT_EQ returns from this function at the first difference, which is why it returns void; the
// calling test then goes on with its next list.
template <typename T>
void expect_same(const std::vector<const char *> &formats, const std::vector<T> &values)
{
  for (const char *format : formats) {
    for (T v : values)
      ASSERT_EQ(ours(format, v), theirs(format, v)) << "format " << format;
  }
}

TEST(FormattedOutput, IntegersWithWidthsFlagsAndPrecisions)
{
  // "%.0d" of 0 gives no digits at all, and a precision switches the 0 flag off, so "%05.1d" pads
  // 42 with spaces. INT_MIN is here because its magnitude, 2147483648, does not fit an int.
  expect_same<int>({"%d", "%i", "%5d", "%-5d|", "%05d", "%+d", "% d", "%.3d", "%8.3d", "%-+6d|",
                    "%.0d", "%05.1d", "[%3d]", "%u", "%5u", "%x", "%X", "%#x", "%08X"},
                   {0, 1, -1, 7, 42, -42, 9999, 99999, 100000, -100000, 123456, INT_MIN, INT_MAX});
}

TEST(FormattedOutput, LongAndLongLongIntegers)
{
  expect_same<long>(
      {"%ld", "%5ld", "%-7ld|", "%lu", "%lx", "%012ld"},
      {0L, 5L, -5L, 12345L, 123456L, 2147483647L, -2147483647L - 1, LONG_MAX, LONG_MIN});
  // These values need both 32-bit halves: 10000000000 lies above 2^32, and -1 under "%llu" is
  // 18446744073709551615.
  expect_same<long long>({"%lld", "%llu", "%20lld", "%llx"},
                         {0LL, -1LL, LLONG_MAX, LLONG_MIN, 10000000000LL});
  expect_same<unsigned long long>({"%llu", "%llX"},
                                  {0ULL, ULLONG_MAX, 0x8000000000000000ULL, 1ULL << 32});
  expect_same<size_t>({"%zu", "%5zu"}, {(size_t)0, (size_t)65535, SIZE_MAX});
  // A short reaches the variable arguments as an int, so the h must cut it back to 16 bits: -1
  // prints as 65535 with "%hu". The hh formats below cut to 8 bits and give 255.
  expect_same<short>({"%hd", "%hu"}, {(short)-1, (short)32767, (short)-32768});
  expect_same<char>({"%hhd", "%hhu"}, {(char)-1, (char)127, (char)65});
}

TEST(FormattedOutput, CharactersStringsAndPercent)
{
  // No zero byte may stand in this list: it would end the string early and break the length check
  // in ours.
  expect_same<int>({"%c", "%3c|", "%-3c|", "%03c", "[%c]"}, {'A', 'z', ' ', 0xDB, 0xB3});
  const char *texts[] = {"", "b", "10kb", "exactly8", "longer than eight", "1023MB"};
  for (const char *t : texts) {
    for (const char *format :
         {"%s", "%8s", "%-8s|", "%.3s", "%8.3s", "%.0s", "[%s]", "%-12.5s|", "%08s"})
      ASSERT_EQ(ours(format, t), theirs(format, t)) << format << " " << t;
  }
  EXPECT_EQ(ours("100%%"), "100%");
  EXPECT_EQ(ours("%% %d%%", 5), theirs("%% %d%%", 5));
  EXPECT_EQ(ours("no conversion"), "no conversion");
  // With volatile the compiler cannot treat the null as a known constant. A plain "%s" prints
  // "(null)", but a precision of 3 is too short for that text, so nothing is printed rather than a
  // part of it.
  const char *volatile missing = nullptr;
  EXPECT_EQ(ours("%s|%.3s", missing, missing), "(null)|");
}

TEST(FormattedOutput, WidthAndPrecisionFromArguments)
{
  EXPECT_EQ(ours("%*d|%-*d|", 5, 42, 4, 7), theirs("%*d|%-*d|", 5, 42, 4, 7));
  // A negative width argument means left alignment in its magnitude, here "42   |".
  EXPECT_EQ(ours("%*d|", -5, 42), theirs("%*d|", -5, 42));
  EXPECT_EQ(ours("%.*f|%.*s", 3, 2.0 / 3, 2, "abc"), theirs("%.*f|%.*s", 3, 2.0 / 3, 2, "abc"));
  // A negative precision argument counts as none given, so the default of six decimals applies:
  // 0.100000.
  EXPECT_EQ(ours("%.*f", -1, 0.1), theirs("%.*f", -1, 0.1));
}

TEST(FormattedOutput, TheProgramsOwnFormats)
{
  EXPECT_EQ(ours(" %5ld  %8s  %6.2f ", 12345L, "1023kb", 100.0),
            theirs(" %5ld  %8s  %6.2f ", 12345L, "1023kb", 100.0));
  EXPECT_EQ(ours(" Drive %c is %.0f%% full (%s used from ", 'C', 68.5, "1422MB"),
            theirs(" Drive %c is %.0f%% full (%s used from ", 'C', 68.5, "1422MB"));
  EXPECT_EQ(ours("%ldb", 10239L), "10239b");
  // 10752 / 1024 is exactly 10.5, and an exact half goes to the even neighbour: 10.5 to 10, 2.5 to
  // 2, but 3.5 to 4.
  EXPECT_EQ(ours("%.0fkb", 10752 / 1024.0), "10kb");
  EXPECT_EQ(ours("%.0fMB", 2.5), "2MB");
  EXPECT_EQ(ours("%.0fMB", 3.5), "4MB");
  EXPECT_EQ(ours("%5d", 123456), "123456");
}

// The long precisions need the exact decimal value of the double: 0.1 has 55 decimals before only
// zeros follow. "%#.0f" keeps the point though no digit follows it.
const std::vector<const char *> fixed_formats = {
    "%.0f",  "%6.2f",   "%f",    "%.2f", "%.1f",  "%10.3f", "%-8.2f|", "%08.2f", "%+.2f",
    "% .1f", "% 07.1f", "%#.0f", "%.9f", "%.17f", "%.25f",  "%.60f",   "%F"};

TEST(FormattedOutput, FixedPointOfChosenValues)
{
  // Exact ties stand beside values that only look like ties. With "%.2f", 0.125 is a true half and
  // gives 0.12, while 2.675 is stored slightly below its half and gives 2.67. Others sit at the
  // ends of the range and around 2^32, 2^63 and 2^64.
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                -1.0,
                                0.5,
                                1.5,
                                2.5,
                                3.5,
                                -2.5,
                                0.125,
                                0.375,
                                10752 / 1024.0,
                                0.05,
                                0.005,
                                0.015625,
                                99.995,
                                99.5,
                                100.0,
                                12.345,
                                1e-5,
                                1e-300,
                                5e-324,
                                2.2250738585072014e-308,
                                1e15,
                                1e17,
                                1e22,
                                1e23,
                                1e300,
                                std::numeric_limits<double>::max(),
                                4294967295.0,
                                4294967296.0,
                                9223372036854775808.0,
                                18446744073709551615.0,
                                18446744073709549568.0,
                                0.1,
                                0.2,
                                0.3,
                                2.0 / 3,
                                1.0 / 3,
                                123456789.125,
                                0.45,
                                0.55,
                                1.005,
                                2.675};
  // The first value steps by 1/1024 from 0 to just under 2 and meets a half at k = 512 and 1536.
  // The second is k + 0.5, a tie for "%.0f" each time.
  for (uint64_t k = 0; k < 2048; k++) {
    values.push_back((double)k / 1024.0);                          // halves of kb texts
    values.push_back((double)(k * 1048576 + 524288) / 1048576.0);  // halves of MB texts
  }
  for (int i = 0; i <= 10000; i++)
    values.push_back((double)((float)i / 100.0f));  // float percents
  expect_same(fixed_formats, values);
}

TEST(FormattedOutput, FixedPointOfInfinitiesAndNotANumber)
{
  double inf = std::numeric_limits<double>::infinity();
  double nan = std::numeric_limits<double>::quiet_NaN();
  // The 0 flag must not put zeros before these words: "%06.2f" of infinity is padded with spaces.
  // "%F" writes them in capitals.
  expect_same<double>({"%f", "%6.2f", "%06.2f", "%-6.0f|", "%+f", "%F"}, {inf, -inf, nan, -nan});
}

TEST(FormattedOutput, FixedPointOfRandomValues)
{
  std::mt19937_64 random(20261222);
  std::vector<double> values;
  for (int i = 0; i < 20000; i++) {
    // Random bits spread the values evenly over the exponents, so most are huge or tiny. Patterns
    // with all exponent bits set are infinities or NaNs and are dropped.
    uint64_t bits = random();
    double v;
    memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v))
      values.push_back(v);
  }
  std::uniform_real_distribution<double> moderate(0.0, 1e7);
  std::uniform_int_distribution<uint64_t> whole(0, UINT64_MAX);
  // Three ranges that random bits seldom hit: ordinary sizes, whole numbers up to 2^64, and
  // multiples of 1/1024 below 2^34. The last have 44 significant bits at most, so the double holds
  // them exactly.
  for (int i = 0; i < 20000; i++) {
    values.push_back(moderate(random));
    values.push_back((double)whole(random));
    values.push_back((double)(whole(random) >> 20) / 1024.0);
  }
  expect_same<double>({"%.0f", "%6.2f", "%f", "%.3f", "%.17f"}, values);
}

TEST(FormattedOutput, TruncatesToTheBufferAndCountsTheWhole)
{
  char buffer[8];
  // The fill shows any byte written past the given size.
  memset(buffer, 'x', sizeof buffer);
  // Size 5 leaves room for four characters and the terminator, yet the result is 8, the length of
  // the whole text.
  EXPECT_EQ(kel_snprintf(buffer, 5, "%s", "abcdefgh"), 8);
  EXPECT_STREQ(buffer, "abcd");
  EXPECT_EQ(buffer[5], 'x');
  EXPECT_EQ(kel_snprintf(buffer, 1, "%d", 12345), 5);
  EXPECT_STREQ(buffer, "");
  // Size 0 only measures, so the buffer may be null. With a real buffer, as below, not even the
  // terminator may be written.
  EXPECT_EQ(kel_snprintf(nullptr, 0, "%6.2f", 1.0), 6);
  memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(kel_snprintf(buffer, 0, "%d", 1), 1);
  EXPECT_EQ(buffer[0], 'x');
}

}  // namespace
