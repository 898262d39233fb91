// The 64-bit division helpers against the host's own division.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "libc_under_test.h"

namespace {

std::vector<uint64_t> operands()
{
  std::vector<uint64_t> v = {1,
                             2,
                             3,
                             7,
                             10,
                             1000,
                             1024,
                             0xFFFFFFFFu,
                             0x100000000u,
                             0x100000001u,
                             1000000007u,
                             0x7FFFFFFFFFFFFFFFu,
                             0x8000000000000000u,
                             0x8000000000000001u,
                             UINT64_MAX,
                             UINT64_MAX - 1};
  std::mt19937_64 random(5);
  for (int i = 0; i < 300; i++) {
    uint64_t r = random();
    v.push_back(r);
    v.push_back(r >> (random() % 64));
  }
  return v;
}

TEST(DivisionHelpers, UnsignedQuotientsAndRemaindersMatchTheHost)
{
  auto values = operands();
  for (uint64_t n : values) {
    for (uint64_t d : values) {
      if (d == 0)
        continue;
      ASSERT_EQ(kel_udivdi3(n, d), n / d) << n << " / " << d;
      ASSERT_EQ(kel_umoddi3(n, d), n % d) << n << " % " << d;
      uint64_t rest = 0;
      ASSERT_EQ(kel_udivmoddi4(n, d, &rest), n / d);
      ASSERT_EQ(rest, n % d);
    }
  }
}

TEST(DivisionHelpers, SignedQuotientsTruncateTowardZero)
{
  auto values = operands();
  for (uint64_t un : values) {
    for (uint64_t ud : values) {
      for (int signs = 0; signs < 4; signs++) {
        int64_t n = (int64_t)(un >> 1) * (signs & 1 ? -1 : 1);
        int64_t d = (int64_t)(ud >> 1) * (signs & 2 ? -1 : 1);
        if (d == 0)
          continue;
        ASSERT_EQ(kel_divdi3(n, d), n / d) << n << " / " << d;
        ASSERT_EQ(kel_moddi3(n, d), n % d) << n << " % " << d;
        int64_t rest = 0;
        ASSERT_EQ(kel_divmoddi4(n, d, &rest), n / d);
        ASSERT_EQ(rest, n % d);
      }
    }
  }
  EXPECT_EQ(kel_divdi3(INT64_MIN, 1), INT64_MIN);
  EXPECT_EQ(kel_moddi3(INT64_MIN, -1), 0);
  EXPECT_EQ(kel_divdi3(INT64_MIN, 2), INT64_MIN / 2);
}

}  // namespace
