// The soft-float helpers against the host's SSE arithmetic, bit for bit:
// special values, the edges of each format, and many random operands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "libc_under_test.h"

namespace {

// Runs each helper and the host's own operator on the same operands and compares the results.
// Arithmetic and conversions to floating point go through same, which compares bit patterns, while
// comparisons are judged only by how the result relates to zero. The operands come from doubles,
// which joins chosen edge values with random ones from a fixed seed, so the runs repeat.
uint64_t bits(double d)
{
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

uint32_t bits(float x)
{
  uint32_t u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}

double from_bits(uint64_t u)
{
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

// A NaN matches any NaN; everything else its bits.
template <typename T>::testing::AssertionResult same(T got, T want)
{
  // Comparing bits tells 0.0 from -0.0, which == would call equal. NaNs are let through as a group
  // because their sign and payload may differ.
  if ((std::isnan(got) && std::isnan(want)) || bits(got) == bits(want))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << std::hexfloat << got << " for " << want;
}

std::vector<double> doubles()
{
  const double inf = std::numeric_limits<double>::infinity();
  // The last four lie at the edges of float: halfway past its largest value, where narrowing gives
  // infinity; its smallest normal value; its smallest subnormal; and half of that, a tie that goes
  // to zero. The from_bits value is the largest subnormal double.
  std::vector<double> v = {0.0,
                           -0.0,
                           1.0,
                           -1.0,
                           100.0,
                           1024.0,
                           1048576.0,
                           1073741824.0,
                           0.1,
                           1.5,
                           999999.5,
                           3.0,
                           7.0,
                           1e300,
                           1e-300,
                           inf,
                           -inf,
                           std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::denorm_min(),
                           from_bits(0x000FFFFFFFFFFFFFu),
                           std::numeric_limits<double>::epsilon(),
                           1.0 + 1e-16,
                           4294967295.0,
                           4294967296.0,
                           18446744073709551615.0,
                           3.4028235677973366e38,
                           1.1754943508222875e-38,
                           1.401298464324817e-45,
                           7.006492321624085e-46};
  std::mt19937_64 random(11);
  for (int i = 0; i < 400; i++) {
    // Raw bits reach every kind of double, NaNs and subnormals included.
    v.push_back(from_bits(random()));
    // Sizes and shares as the program has them: whole numbers and their
    // quotients.
    v.push_back((double)(random() >> (random() % 64)));
  }
  return v;
}

TEST(SoftFloat, ProductsAndQuotientsMatchTheHost)
{
  // 31 chosen and 800 random values make 831, so about 690,000 pairs are tried, among them
  // divisions by zero.
  const auto values = doubles();
  for (double a : values)
    for (double b : values) {
      ASSERT_TRUE(same(kel_muldf3(a, b), a * b)) << std::hexfloat << a << " * " << b;
      ASSERT_TRUE(same(kel_divdf3(a, b), a / b)) << std::hexfloat << a << " / " << b;
      // Narrowing turns many of the large doubles into infinity and many small ones into zero, so
      // these cases come up often in the float division.
      const float fa = (float)a, fb = (float)b;
      ASSERT_TRUE(same(kel_divsf3(fa, fb), fa / fb)) << std::hexfloat << fa << " / " << fb;
    }
}

TEST(SoftFloat, ComparisonsMatchTheHost)
{
  const auto values = doubles();
  for (double a : values)
    for (double b : values) {
      // With a NaN operand each comparison must be false, so each helper has to answer on its own
      // failing side: not above zero for >, above zero for <=, and not below zero for <. One
      // helper therefore cannot stand in for another.
      ASSERT_EQ(kel_gtdf2(a, b) > 0, a > b) << a << " > " << b;
      ASSERT_EQ(kel_ledf2(a, b) <= 0, a <= b) << a << " <= " << b;
      ASSERT_EQ(kel_ltdf2(a, b) < 0, a < b) << a << " < " << b;
      const float fa = (float)a, fb = (float)b;
      ASSERT_EQ(kel_gtsf2(fa, fb) > 0, fa > fb) << fa << " > " << fb;
    }
}

TEST(SoftFloat, ConversionsMatchTheHost)
{
  for (double a : doubles()) {
    ASSERT_TRUE(same(kel_truncdfsf2(a), (float)a)) << std::hexfloat << a;
    const float f = (float)a;
    ASSERT_TRUE(same(kel_extendsfdf2(f), (double)f)) << std::hexfloat << f;
    // Outside this range, and for NaN, which fails the test too, the host's conversion is
    // undefined and gives nothing to compare with.
    if (a >= 0 && a < 4294967296.0) {
      ASSERT_EQ(kel_fixunsdfsi(a), (uint32_t)a) << a;
    }
  }
  // From 2^53 on, doubles skip integers and rounding shows. 2^53 + 1 is a tie and goes down to
  // 2^53. Above 2^54 the step is 4, so 2^54 + 2 goes down to 2^54 and 2^54 + 6 up to 2^54 + 8.
  // UINT64_MAX rounds up to 2^64, while UINT64_MAX - 1024 is just below the halfway point and goes
  // down to 2^64 - 2048.
  std::vector<uint64_t> integers = {0,
                                    1,
                                    2,
                                    3,
                                    1023,
                                    1024,
                                    0xFFFFFFFFu,
                                    0x100000000u,
                                    (1ull << 53) - 1,
                                    1ull << 53,
                                    (1ull << 53) + 1,
                                    (1ull << 54) + 2,
                                    (1ull << 54) + 6,
                                    0x7FFFFFFFFFFFFFFFu,
                                    0x8000000000000000u,
                                    UINT64_MAX,
                                    UINT64_MAX - 1024};
  std::mt19937_64 random(3);
  // The random shift spreads the integers over all lengths from 64 bits down to 1 or none.
  for (int i = 0; i < 2000; i++)
    integers.push_back(random() >> (random() % 64));
  for (uint64_t u : integers) {
    // The same bits are read as four integer types, so values with the top bit set also test
    // negative input.
    ASSERT_TRUE(same(kel_floatundidf(u), (double)u)) << u;
    ASSERT_TRUE(same(kel_floatunsidf((uint32_t)u), (double)(uint32_t)u)) << u;
    ASSERT_TRUE(same(kel_floatdidf((int64_t)u), (double)(int64_t)u)) << (int64_t)u;
    ASSERT_TRUE(same(kel_floatsisf((int32_t)u), (float)(int32_t)u)) << (int32_t)u;
  }
}

}  // namespace
