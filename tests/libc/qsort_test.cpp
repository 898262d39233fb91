// The sort against the host's stable sort: random arrays, equal keys, and
// records of odd sizes, whose equal keys must keep their order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "libc_under_test.h"

namespace {

// Sorts arrays with kel_qsort and compares them with the host's result: std::sort for plain ints,
// where equal values cannot be told apart, and std::stable_sort for records, where the order of
// equal keys shows. The comparison here avoids x - y, which could overflow.
int compare_ints(const void *a, const void *b)
{
  int x = *(const int *)a, y = *(const int *)b;
  return (x > y) - (x < y);
}

TEST(Sort, RandomArraysOfEverySmallSizeAndSomeLargeOnes)
{
  std::mt19937 random(7);
  std::vector<size_t> sizes;
  for (size_t n = 0; n <= 70; n++)
    sizes.push_back(n);
  for (size_t n : {127, 128, 129, 1000, 4099})
    sizes.push_back(n);
  for (size_t n : sizes) {
    // A range of 3 gives only -1, 0 and 1, so nearly everything is a duplicate; the wide range
    // gives few.
    for (int range : {3, 1000000}) {
      std::vector<int> v(n);
      for (int &x : v)
        x = (int)(random() % range) - range / 2;
      std::vector<int> expected = v;
      std::sort(expected.begin(), expected.end());
      kel_qsort(v.data(), v.size(), sizeof(int), compare_ints);
      ASSERT_EQ(v, expected) << n << " elements in a range of " << range;
    }
  }
}

TEST(Sort, SortedReversedAndAllEqualInput)
{
  for (size_t n : {2, 17, 33, 500}) {
    std::vector<int> up(n), down(n), same(n, 4);
    // down holds n to 1, so each element starts on the wrong side of all others.
    for (size_t i = 0; i < n; i++)
      up[i] = (int)i, down[i] = (int)(n - i);
    std::vector<int> expected_down = down;
    std::sort(expected_down.begin(), expected_down.end());
    std::vector<int> sorted = up;
    kel_qsort(up.data(), n, sizeof(int), compare_ints);
    kel_qsort(down.data(), n, sizeof(int), compare_ints);
    kel_qsort(same.data(), n, sizeof(int), compare_ints);
    EXPECT_EQ(up, sorted);
    EXPECT_EQ(down, expected_down);
    EXPECT_EQ(same, std::vector<int>(n, 4));
  }
}

// A record of size bytes: a key byte, then its position before the sort.
int compare_keys(const void *a, const void *b)
{
  return *(const unsigned char *)a - *(const unsigned char *)b;
}

TEST(Sort, RecordsOfOddSizesKeepTheOrderOfEqualKeys)
{
  std::mt19937 random(11);
  for (size_t size : {1, 3, 7, 13, 33}) {
    for (size_t n : {5, 40, 300}) {
      std::vector<unsigned char> data(n * size);
      std::vector<std::vector<unsigned char>> records(n);
      for (size_t i = 0; i < n; i++) {
        unsigned char *r = &data[i * size];
        // Six keys, 200 to 205, so that many of the 300 records share one.
        r[0] = (unsigned char)(random() % 6 + 200);
        // Odd k takes the low byte of i and even k the next one, each plus k. Record 258 gets 2 +
        // 1 = 3 and then 1 + 2 = 3. From size 3 on this tells all records apart; with size 1 there
        // is only the key, and order cannot show.
        for (size_t k = 1; k < size; k++)
          r[k] = (unsigned char)((i >> (8 * ((k - 1) % 2))) + k);
        records[i].assign(r, r + size);
      }
      std::stable_sort(records.begin(), records.end(),
                       [](const auto &a, const auto &b) { return a[0] < b[0]; });
      kel_qsort(data.data(), n, size, compare_keys);
      for (size_t i = 0; i < n; i++)
        ASSERT_EQ(std::vector<unsigned char>(&data[i * size], &data[i * size] + size), records[i])
            << "record " << i << " of " << n << ", size " << size;
    }
  }
}

}  // namespace
