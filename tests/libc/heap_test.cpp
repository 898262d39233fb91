// The heap over a region of its own, as the DOS program has it between its
// data and the stack, and over several regions, as a target's bottom layer
// adds them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "libc_under_test.h"

namespace {

constexpr size_t region_size = 60000;
alignas(16) unsigned char region[region_size];

// What the bottom layer gives when the heap asks for more: one region of
// extra_size bytes while more_left says so.
constexpr size_t extra_size = 20000;
alignas(16) unsigned char extra[extra_size];
int more_left = 0;
size_t asked_for = 0;

class Heap : public ::testing::Test {
protected:
  void SetUp() override
  {
    memset(region, 0xA5, sizeof region);
    more_left = 0;
    asked_for = 0;
    kel_heap_init(region, sizeof region);
  }
};

bool inside(const void *p, size_t n)
{
  return p >= region && (const unsigned char *)p + n <= region + region_size;
}

TEST_F(Heap, BlocksAreAlignedSeparateAndKeepTheirContents)
{
  std::vector<unsigned char *> blocks;
  for (size_t n = 1; n < 60; n += 3) {
    auto *p = (unsigned char *)kel_malloc(n);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(inside(p, n));
    EXPECT_EQ((uintptr_t)p % 8, 0u);
    memset(p, (int)n, n);
    blocks.push_back(p);
  }
  for (size_t i = 0; i < blocks.size(); i++) {
    size_t n = 1 + 3 * i;
    for (size_t k = 0; k < n; k++)
      ASSERT_EQ(blocks[i][k], (unsigned char)n) << i;
  }
}

TEST_F(Heap, FailsWhenFullAndReusesWhatWasFreed)
{
  std::vector<void *> blocks;
  for (void *p; (p = kel_malloc(1000)) != nullptr;)
    blocks.push_back(p);
  EXPECT_GE(blocks.size(), 55u);
  EXPECT_LE(blocks.size(), 60u);
  EXPECT_EQ(kel_malloc(1000), nullptr);
  kel_free(blocks[10]);
  void *again = kel_malloc(1000);
  EXPECT_EQ(again, blocks[10]);
  // Freed neighbours merge into one block large enough for both.
  kel_free(blocks[20]);
  kel_free(blocks[21]);
  EXPECT_NE(kel_malloc(1900), nullptr);
}

TEST_F(Heap, RequestsBeyondTheRegionFail)
{
  EXPECT_EQ(kel_malloc(region_size), nullptr);
  EXPECT_EQ(kel_malloc(SIZE_MAX), nullptr);
  EXPECT_EQ(kel_malloc(SIZE_MAX - 7), nullptr);
  EXPECT_NE(kel_malloc(region_size - 64), nullptr);
}

TEST_F(Heap, EverythingFreedMergesBackIntoOneBlock)
{
  std::vector<void *> blocks;
  for (void *p; (p = kel_malloc(37)) != nullptr;)
    blocks.push_back(p);
  for (void *p : blocks)
    kel_free(p);
  EXPECT_NE(kel_malloc(region_size - 64), nullptr);
}

TEST_F(Heap, ReallocKeepsTheContentsWhereverTheBlockGoes)
{
  auto *a = (unsigned char *)kel_malloc(100);
  auto *fence = (unsigned char *)kel_malloc(100);
  ASSERT_TRUE(a && fence);
  for (int i = 0; i < 100; i++)
    a[i] = (unsigned char)i;
  memset(fence, 'F', 100);
  auto *grown = (unsigned char *)kel_realloc(a, 5000);  // must move: fence is behind it
  ASSERT_NE(grown, nullptr);
  for (int i = 0; i < 100; i++)
    ASSERT_EQ(grown[i], i);
  for (int i = 0; i < 100; i++)
    ASSERT_EQ(fence[i], 'F');
  auto *longer = (unsigned char *)kel_realloc(grown, 9000);  // room behind it: in place
  EXPECT_EQ(longer, grown);
  for (int i = 0; i < 100; i++)
    ASSERT_EQ(longer[i], i);
  auto *shorter = (unsigned char *)kel_realloc(longer, 50);
  EXPECT_EQ(shorter, longer);
  for (int i = 0; i < 50; i++)
    ASSERT_EQ(shorter[i], i);
}

TEST_F(Heap, AFailedReallocLeavesTheBlockAsItWas)
{
  auto *a = (unsigned char *)kel_malloc(2000);
  ASSERT_NE(a, nullptr);
  memset(a, 'k', 2000);
  EXPECT_EQ(kel_realloc(a, region_size), nullptr);
  for (int i = 0; i < 2000; i++)
    ASSERT_EQ(a[i], 'k');
  // The room the attempt looked at is still free for others.
  EXPECT_NE(kel_malloc(region_size - 2100 - 64), nullptr);
}

TEST_F(Heap, ReallocOfNothingAllocatesAndToNothingFrees)
{
  void *p = kel_realloc(nullptr, 300);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(kel_realloc(p, 0), nullptr);
  EXPECT_EQ(kel_malloc(300), p);
  kel_free(nullptr);
}

// A table that grows step by step while smaller blocks come and go, as the
// directory table does during a scan, reaches nearly the whole region.
TEST_F(Heap, AGrowingTableCanFillNearlyTheWholeRegion)
{
  void *early = kel_malloc(3000);
  void *table = kel_malloc(32);
  ASSERT_TRUE(early && table);
  memset(table, 7, 32);
  kel_free(early);
  size_t size = 32;
  for (;;) {
    void *bigger = kel_realloc(table, size + 32 * 16);
    if (!bigger)
      break;
    table = bigger;
    size += 32 * 16;
  }
  EXPECT_GE(size, region_size - 600);
  for (size_t i = 0; i < 32; i++)
    ASSERT_EQ(((unsigned char *)table)[i], 7) << i;
}

TEST_F(Heap, CallocZeroesAndRefusesProductsThatOverflow)
{
  void *dirty = kel_malloc(4000);
  memset(dirty, 0xEE, 4000);
  kel_free(dirty);
  auto *z = (unsigned char *)kel_calloc(1000, 4);
  ASSERT_NE(z, nullptr);
  for (int i = 0; i < 4000; i++)
    ASSERT_EQ(z[i], 0) << i;
  EXPECT_EQ(kel_calloc(SIZE_MAX / 2, 3), nullptr);
  EXPECT_EQ(kel_calloc((size_t)1 << (sizeof(size_t) * 4), (size_t)1 << (sizeof(size_t) * 4)),
            nullptr);
  EXPECT_EQ(kel_calloc(region_size, 2), nullptr);
}

TEST(HeapRegion, TooSmallARegionGivesNothing)
{
  alignas(16) static unsigned char tiny[16];
  kel_heap_init(tiny, sizeof tiny);
  EXPECT_EQ(kel_malloc(1), nullptr);
}

TEST_F(Heap, WhenTheRegionsAreFullTheBottomLayerIsAskedForMore)
{
  void *big = kel_malloc(region_size - 200);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(kel_malloc(1000), nullptr);
  EXPECT_GE(asked_for, 1000u);
  more_left = 1;
  auto *p = (unsigned char *)kel_malloc(1000);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p >= extra && p + 1000 <= extra + extra_size);
  // Asked once: the new region serves the next blocks too.
  EXPECT_NE(kel_malloc(1000), nullptr);
  EXPECT_EQ(more_left, 0);
}

TEST_F(Heap, BlocksOfTwoRegionsNeverMergeAcrossTheirEnds)
{
  kel_heap_add(extra, extra_size);
  void *a = kel_malloc(region_size - 200);
  void *b = kel_malloc(extra_size - 200);
  ASSERT_TRUE(a && b);
  kel_free(a);
  kel_free(b);
  // Each region is whole again, but no block spans both.
  EXPECT_EQ(kel_malloc(region_size + 1000), nullptr);
  EXPECT_NE(kel_malloc(region_size - 200), nullptr);
  EXPECT_NE(kel_malloc(extra_size - 200), nullptr);
}

TEST_F(Heap, ReallocMovesATableIntoANewRegionWithItsContents)
{
  auto *table = (unsigned char *)kel_malloc(10000);
  void *rest = kel_malloc(region_size - 10000 - 200);
  ASSERT_TRUE(table && rest);
  for (size_t i = 0; i < 10000; i++)
    table[i] = (unsigned char)(i * 7);
  EXPECT_EQ(kel_realloc(table, 15000), nullptr);  // no more memory yet
  for (size_t i = 0; i < 10000; i++)
    ASSERT_EQ(table[i], (unsigned char)(i * 7));
  more_left = 1;
  auto *grown = (unsigned char *)kel_realloc(table, 15000);
  ASSERT_NE(grown, nullptr);
  EXPECT_TRUE(grown >= extra && grown + 15000 <= extra + extra_size);
  for (size_t i = 0; i < 10000; i++)
    ASSERT_EQ(grown[i], (unsigned char)(i * 7));
  // The old place is free again.
  EXPECT_EQ(kel_malloc(9000), table);
}

TEST(HeapRegion, ARegionTooSmallToHoldABlockIsLeftUnused)
{
  alignas(16) static unsigned char tiny[48];
  kel_heap_init(region, sizeof region);
  kel_heap_add(tiny, sizeof tiny);
  void *p = kel_malloc(8);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p >= (void *)region && p < (void *)(region + region_size));
}

}  // namespace

int kel_heap_more(size_t size)
{
  asked_for = size;
  if (more_left == 0 || size > extra_size)
    return 0;
  more_left--;
  kel_heap_add(extra, extra_size);
  return 1;
}
