#include <gtest/gtest.h>

#include <stdint.h>
#include <string>

#include "core/size_text.h"

namespace {

struct size_case {
  bytes64 count;
  const char *text;
};

const size_case size_cases[] = {
    {0, "0b"},
    {1, "1b"},
    {10239, "10239b"},
    {10240, "10kb"},
    {10752, "10kb"},      // 10.5 kb: halfway goes to the even number
    {11776, "12kb"},      // 11.5 kb
    {1047040, "1022kb"},  // 1022.5 kb
    {1048575, "1024kb"},
    {1048576, "1MB"},
    {1572864, "2MB"},  // 1.5 MB
    {2621440, "2MB"},  // 2.5 MB
    {4294967295ull, "4096MB"},
    {4294967296ull, "4GB"},
    {5905580032ull, "6GB"},  // 5.5 GB
    {6979321856ull, "6GB"},  // 6.5 GB
    {1099511627776ull, "1024GB"},
    // From where the GB text would reach 1000000GB: 999999.5 GiB rounds to
    // the even 1000000, so it is the first count in TB.
    {999999ull * 1073741824 + 536870911, "999999GB"},
    {999999ull * 1073741824 + 536870912, "977TB"},
    {1000000ull * 1073741824, "977TB"},
    {1ull << 50, "1024TB"},
    // Likewise from 999999.5 TiB on in PB (the largest count below it that a
    // double holds): no text passes 8 characters.
    {999999ull * 1099511627776 + 549755813632, "999999TB"},
    {999999ull * 1099511627776 + 549755813888, "977PB"},
    {1ull << 63, "8192PB"},
    {UINT64_MAX, "16384PB"},
};

TEST(SizeText, GivesBytesKilobytesMegabytesGigabytesAndLargerUnitsRoundedHalfToEven)
{
  for (const size_case &c : size_cases)
    EXPECT_STREQ(format_size(c.count), c.text) << "count " << c.count;
}

TEST(SizeText, EveryCallOverwritesTheOneSharedBuffer)
{
  const char *first = format_size(1000);
  EXPECT_STREQ(first, "1000b");
  const char *second = format_size(1048576);
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "1MB");
}

}  // namespace
