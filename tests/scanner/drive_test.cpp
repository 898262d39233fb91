// Drives of the stand-in: which letters are drives, the current drive, and
// a drive's size and use from its file system.
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>

#include "platform/os2/scanner/dos_calls.h"
#include "platform/os2/scanner/drives.h"
#include "tree_fixture.h"

namespace {

using DriveTest = TreeTest;

// A letter whose /mnt directory doesn't exist here; 0 when every one does.
char letter_without_mount()
{
  for (char c = 'z'; c > 'c'; c--) {
    char path[] = "/mnt/?";
    path[5] = c;
    struct stat st;
    if (stat(path, &st) != 0)
      return c;
  }
  return 0;
}

TEST_F(DriveTest, CurrentDriveIsC)
{
  EXPECT_EQ(get_current_drive(), 2);
}

TEST_F(DriveTest, LetterWithoutADirectoryIsNoDrive)
{
  char c = letter_without_mount();
  ASSERT_NE(c, 0);
  make_file("f", 1);
  char pattern[] = "?:\\*.*";
  pattern[0] = (char)(c - 'a' + 'A');
  find_entry entry;
  EXPECT_NE(find_first_entry(pattern, &entry), 0u) << pattern;
  bytes64 used = 12345;
  EXPECT_EQ(get_disk_space((uword)(c - 'a'), &used), 0u);
  EXPECT_EQ(used, 12345u);
  EXPECT_EQ(get_disk_space(26, &used), 0u) << "beyond Z";
  EXPECT_EQ(used, 12345u);
}

TEST_F(DriveTest, LogicalDriveMapHasC)
{
  os2_ulong disk = 0, map = 0;
  ASSERT_EQ(DosQueryCurrentDisk(&disk, &map), os2_ok);
  EXPECT_EQ(disk, 3u);
  EXPECT_TRUE(map & 4u);
  char c = letter_without_mount();
  ASSERT_NE(c, 0);
  EXPECT_FALSE(map & (1u << (c - 'a')));
}

// Used is blocks less free blocks, as df counts it: on a file system that
// keeps blocks in reserve, less than blocks less the blocks available.
TEST_F(DriveTest, SizeAndUseAreThoseOfTheFileSystem)
{
  make_file("some", 0);
  // Retries until no other writer changed the file system during the query.
  for (int attempt = 0; attempt < 200; attempt++) {
    struct statvfs before, after;
    ASSERT_EQ(statvfs(root_.c_str(), &before), 0);
    bytes64 used = 0;
    bytes64 total = get_disk_space(2, &used);
    ASSERT_EQ(statvfs(root_.c_str(), &after), 0);
    if (before.f_bfree != after.f_bfree || before.f_blocks != after.f_blocks)
      continue;
    // Another writer may have taken blocks and given them back between the
    // two looks: the query then saw other figures, and it is asked again.
    const bytes64 want_used = (bytes64)(before.f_blocks - before.f_bfree) * before.f_frsize;
    if (used != want_used && attempt + 1 < 200)
      continue;
    ASSERT_LT(before.f_blocks, 1ull << 32) << "exact only below 2^32 blocks";
    EXPECT_EQ(total, (bytes64)before.f_blocks * before.f_frsize);
    EXPECT_EQ(used, want_used);
    EXPECT_GT(total, 0u);
    return;
  }
  FAIL() << "the file system never held still";
}

// /proc reports no blocks at all: such a drive has no size to show.
TEST(DriveSizeTest, DriveOfNoBlocksHasNoSize)
{
  struct statvfs fs;
  ASSERT_EQ(statvfs("/proc", &fs), 0);
  if (fs.f_blocks != 0)
    GTEST_SKIP() << "/proc reports blocks here";
  std::string old_cwd = std::filesystem::current_path();
  ASSERT_EQ(chdir("/proc"), 0);
  dos_calls_reset();
  bytes64 used = 12345;
  EXPECT_EQ(get_disk_space(2, &used), 0u);
  EXPECT_EQ(used, 12345u);
  EXPECT_EQ(chdir(old_cwd.c_str()), 0);
  dos_calls_reset();
}

struct allocation_case {
  const char *what;
  uint64_t block_size, blocks, free_blocks;
  bool exact;  // else scaled, off by at most half a unit
};

const allocation_case allocation_cases[] = {
    {"4 KiB blocks, small drive", 4096, 1000, 250, true},
    {"4 KiB blocks, just below 16 TiB", 4096, 0xFFFFFFFFull, 0x12345678ull, true},
    {"512-byte blocks", 512, 65518ull * 64, 20000ull * 64, true},
    {"1 KiB blocks", 1024, 3000000, 1, true},
    {"block size not a multiple of 512", 1000, 77, 7, true},
    {"1 MiB blocks", 1 << 20, 500000, 100000, true},
    {"empty file system", 4096, 0, 0, true},
    {"full file system", 4096, 1 << 20, 0, true},
    {"4 KiB blocks, 16 TiB", 4096, 1ull << 32, 1ull << 31, false},
    {"4 KiB blocks, 1 PiB and a little", 4096, (1ull << 38) + 12345, (1ull << 37) + 999, false},
    {"odd block count beyond 2^32", 4096, (1ull << 33) + 1, 3, false},
};

class AllocationTest : public ::testing::TestWithParam<allocation_case> {};

TEST_P(AllocationTest, UnitsGiveTheTrueSize)
{
  const allocation_case &c = GetParam();
  fs_allocation a;
  describe_allocation(c.block_size, c.blocks, c.free_blocks, &a);
  ASSERT_LE(a.free_units, a.total_units) << c.what;
  __extension__ typedef unsigned __int128 wide;
  uint64_t unit = (uint64_t)a.sectors_per_unit * a.bytes_per_sector;
  wide total = (wide)a.total_units * unit;
  wide used = (wide)(a.total_units - a.free_units) * unit;
  wide true_total = (wide)c.blocks * c.block_size;
  wide true_used = (wide)(c.blocks - c.free_blocks) * c.block_size;
  if (c.exact) {
    EXPECT_TRUE(total == true_total) << c.what << ": " << (uint64_t)total;
    EXPECT_TRUE(used == true_used) << c.what << ": " << (uint64_t)used;
  } else {
    ASSERT_TRUE(total <= true_total) << c.what;
    uint64_t total_off = (uint64_t)(true_total - total);
    uint64_t used_off = (uint64_t)(used > true_used ? used - true_used : true_used - used);
    EXPECT_LT(total_off, unit) << c.what;
    EXPECT_LE(2 * used_off, unit + 2 * total_off) << c.what;
    EXPECT_GE(a.total_units, 1ull << 31) << c.what << ": scaled no more than needed";
  }
}

INSTANTIATE_TEST_SUITE_P(FileSystems, AllocationTest, ::testing::ValuesIn(allocation_cases));

}  // namespace
