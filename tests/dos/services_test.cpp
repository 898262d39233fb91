// The DOS services over the fake gate: current drive, drive size and the
// directory search.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "fake_gate.h"
#include "platform/dos/real/break_handlers.h"
#include "platform/services.h"

namespace {

// Patterns live in static data, as the program's own search path does, so
// that the fake gate finds them by their offset in the data segment.
char pattern[80];
find_entry entry;

const char *pattern_of(const char *text)
{
  strcpy(pattern, text);
  return pattern;
}

class DosServices : public ::testing::Test {
protected:
  void SetUp() override
  {
    fake_gate_reset();
    memset(&entry, 0, sizeof entry);
  }
};

TEST_F(DosServices, FakeGateFindsStaticDataByItsOffset)
{
  static char buffer[16];
  EXPECT_EQ(fake_gate_data_address((uint16_t)(uintptr_t)buffer), (void *)buffer);
}

TEST_F(DosServices, CurrentDriveIsAlOfFunction19h)
{
  fake_gate_set_current_drive(3);
  EXPECT_EQ(get_current_drive(), 3);
  ASSERT_EQ(fake_gate_calls().size(), 1u);
  EXPECT_EQ(fake_gate_calls()[0].number, 0x21);
  EXPECT_EQ(fake_gate_calls()[0].in.ax >> 8, 0x19);
}

struct space_case {
  const char *what;
  uint16_t sectors, available, sector_bytes, clusters;
  bytes64 total, used;
};

TEST_F(DosServices, DriveSizeIsClustersTimesClusterBytes)
{
  const space_case cases[] = {
      {"2 GB drive", 64, 20000, 512, 65518, 2146893824ull, 1491533824ull},
      {"full drive", 4, 0, 512, 1000, 2048000ull, 2048000ull},
      {"empty drive", 1, 2000, 512, 2000, 1024000ull, 0},
      {"largest counts", 0xFFFE, 0, 0xFFFF, 0xFFFF, 0xFFFEull * 0xFFFF * 0xFFFF,
       0xFFFEull * 0xFFFF * 0xFFFF},
  };
  for (const space_case &c : cases) {
    fake_gate_reset();
    fake_gate_set_allocation(4, c.sectors, c.available, c.sector_bytes, c.clusters);
    bytes64 used = 7;
    EXPECT_EQ(get_disk_space(3, &used), c.total) << c.what;
    EXPECT_EQ(used, c.used) << c.what;
    EXPECT_EQ(fake_gate_calls().back().in.dx & 0xFF, 4) << c.what;
  }
}

TEST_F(DosServices, DriveSizeFailsWithoutStoringUsed)
{
  struct {
    const char *what;
    bool known;
    uint16_t sectors, clusters;
  } cases[] = {
      {"no such drive (AX = FFFFh)", false, 0, 0},
      {"no clusters", true, 64, 0},
      {"no sectors", true, 0, 100},
  };
  for (const auto &c : cases) {
    fake_gate_reset();
    if (c.known)
      fake_gate_set_allocation(1, c.sectors, 0, 512, c.clusters);
    bytes64 used = 12345;
    EXPECT_EQ(get_disk_space(0, &used), 0u) << c.what;
    EXPECT_EQ(used, 12345u) << c.what;
  }
}

struct extended_case {
  const char *what;
  uint32_t sectors, sector_bytes, available, clusters;
  bytes64 total, used;
};

TEST_F(DosServices, DriveSizeOfFunction7303hReachesPast2GB)
{
  const extended_case cases[] = {
      // 6 GiB of FAT32 in 4 KB clusters, 2,100,557,824 bytes in use.
      {"6 GiB FAT32 drive", 8, 512, 1059520, 1572351, 6440349696ull, 2100555776ull},
      {"empty drive", 64, 512, 1000, 1000, 32768000ull, 0},
      {"largest counts", 0xFFFFFFFF, 0xFFFFFFFF, 0, 0xFFFFFFFF,
       0xFFFFFFFFull * 0xFFFFFFFF * 0xFFFFFFFF, 0xFFFFFFFFull * 0xFFFFFFFF * 0xFFFFFFFF},
      {"more free than there is", 1, 512, 3000, 2000, 1024000ull, 0},
  };
  for (const extended_case &c : cases) {
    fake_gate_reset();
    fake_gate_set_extended_space(4, c.sectors, c.sector_bytes, c.available, c.clusters);
    // What function 36h says of the same drive, cut at 16 bits, must not count.
    fake_gate_set_allocation(4, 64, 0, 512, 0xFFFF);
    bytes64 used = 7;
    EXPECT_EQ(get_disk_space(3, &used), c.total) << c.what;
    EXPECT_EQ(used, c.used) << c.what;
    ASSERT_EQ(fake_gate_calls().size(), 1u) << c.what;
    const gate_call &call = fake_gate_calls()[0];
    EXPECT_EQ(call.in.ax, 0x7303) << c.what;
    EXPECT_EQ(call.pattern, "D:\\") << c.what;
    EXPECT_EQ(call.in.cx, 44) << c.what;
    EXPECT_EQ(call.in.es, fake_data_segment) << c.what;
  }
}

// Without function 7303h, or with a record it didn't fill in, the size is
// function 36h's.
TEST_F(DosServices, DriveSizeFallsBackToFunction36h)
{
  struct {
    const char *what;
    no_extended_space answer;
    bool record;
    uint32_t sectors, sector_bytes, clusters;
  } cases[] = {
      {"record left as it was", no_extended_space::unchanged, false, 0, 0, 0},
      {"carry set", no_extended_space::carry, false, 0, 0, 0},
      {"no sector size", no_extended_space::unchanged, true, 8, 0, 100},
      {"no sectors per cluster", no_extended_space::unchanged, true, 0, 512, 100},
      {"no clusters", no_extended_space::unchanged, true, 8, 512, 0},
  };
  for (const auto &c : cases) {
    fake_gate_reset();
    fake_gate_set_no_extended_space(c.answer);
    if (c.record)
      fake_gate_set_extended_space(3, c.sectors, c.sector_bytes, 0, c.clusters);
    fake_gate_set_allocation(3, 4, 1000, 512, 3000);
    bytes64 used = 7;
    EXPECT_EQ(get_disk_space(2, &used), 6144000u) << c.what;
    EXPECT_EQ(used, 4096000u) << c.what;
    ASSERT_EQ(fake_gate_calls().size(), 2u) << c.what;
    EXPECT_EQ(fake_gate_calls()[0].in.ax, 0x7303) << c.what;
    EXPECT_EQ(fake_gate_calls()[0].pattern, "C:\\") << c.what;
    EXPECT_EQ(fake_gate_calls()[1].in.ax >> 8, 0x36) << c.what;
  }
}

// The calls around one search step: get the transfer area, set the find
// record as transfer area, the search call, put the old area back.
void expect_search_call(size_t first, uint8_t function)
{
  const std::vector<gate_call> &calls = fake_gate_calls();
  ASSERT_GE(calls.size(), first + 4);
  for (size_t i = first; i < first + 4; i++)
    EXPECT_EQ(calls[i].number, 0x21);
  EXPECT_EQ(calls[first].in.ax >> 8, 0x2F);
  EXPECT_EQ(calls[first + 1].in.ax >> 8, 0x1A);
  EXPECT_EQ(calls[first + 1].in.ds, fake_data_segment);
  EXPECT_EQ(calls[first + 2].in.ax >> 8, function);
  EXPECT_EQ(calls[first + 3].in.ax >> 8, 0x1A);
  EXPECT_EQ(calls[first + 3].in.ds, calls[first].out.es);
  EXPECT_EQ(calls[first + 3].in.dx, calls[first].out.bx);
}

TEST_F(DosServices, SearchSetsFindRecordAsTransferAreaAndPutsTheOldOneBack)
{
  fake_gate_add_entry("C:\\*.*", "ONE.TXT", 0x20, 10);
  fake_gate_add_entry("C:\\*.*", "TWO.TXT", 0x20, 20);
  ASSERT_EQ(find_first_entry(pattern_of("C:\\*.*"), &entry), 0u);
  expect_search_call(0, 0x4E);
  const gate_call &first = fake_gate_calls()[2];
  EXPECT_EQ(first.in.cx, 0x16);
  EXPECT_EQ(first.in.ds, fake_data_segment);
  EXPECT_EQ(first.pattern, "C:\\*.*");

  ASSERT_EQ(find_next_entry(&entry), 0u);
  expect_search_call(4, 0x4F);
  EXPECT_STREQ(entry.name, "TWO.TXT");
  find_close();

  dos_regs regs = {};
  regs.ax = 0x2F00;
  dos_int(0x21, &regs);
  EXPECT_EQ(regs.es, fake_psp_segment);
  EXPECT_EQ(regs.bx, fake_psp_dta);
}

TEST_F(DosServices, SearchGivesNameSizeAndDirectoryFlagOfEachEntry)
{
  const char *dir = "C:\\GAMES\\*.*";
  fake_gate_add_entry(dir, ".", 0x10, 0);
  fake_gate_add_entry(dir, "..", 0x10, 0);
  fake_gate_add_entry(dir, "EMPTY.DAT", 0x00, 0);
  fake_gate_add_entry(dir, "README.TXT", 0x21, 1234567);
  fake_gate_add_entry(dir, "HIDDEN.SYS", 0x06, 4000000000u);
  fake_gate_add_entry(dir, "SAVES", 0x12, 0);
  struct {
    const char *name;
    bytes64 size;
    uword is_dir;
  } expected[] = {{".", 0, 1},
                  {"..", 0, 1},
                  {"EMPTY.DAT", 0, 0},
                  {"README.TXT", 1234567, 0},
                  {"HIDDEN.SYS", 4000000000u, 0},
                  {"SAVES", 0, 1}};
  uword result = find_first_entry(pattern_of(dir), &entry);
  for (const auto &e : expected) {
    ASSERT_EQ(result, 0u) << e.name;
    EXPECT_STREQ(entry.name, e.name);
    EXPECT_EQ(entry.size, e.size) << e.name;
    EXPECT_EQ(entry.is_dir, e.is_dir) << e.name;
    result = find_next_entry(&entry);
  }
  EXPECT_NE(result, 0u);
  EXPECT_NE(find_next_entry(&entry), 0u);
}

TEST_F(DosServices, SearchFailureIsNonZeroAndStillPutsTheTransferAreaBack)
{
  fake_gate_add_entry("C:\\EMPTY\\*.*", "VOLUME", 0x08, 0);
  const char *patterns[] = {"C:\\NOWHERE\\*.*", "C:\\EMPTY\\*.*"};
  for (const char *p : patterns) {
    fake_gate_clear_calls();
    EXPECT_NE(find_first_entry(pattern_of(p), &entry), 0u) << p;
    expect_search_call(0, 0x4E);
    EXPECT_TRUE(fake_gate_calls()[2].out.flags & carry_flag) << p;
  }
}

// A root with no entry at all is no failure: whatever DOS answers for it,
// the search gives "no more files"; a directory that is missing stays one.
TEST_F(DosServices, SearchOfADirectoryWithoutEntriesGivesNoMoreEntries)
{
  struct {
    const char *what;
    const char *pattern;
    uint16_t dos_error;
    uword result;
  } cases[] = {
      {"no more files (12h)", "C:\\*.*", 0x12, no_more_entries},
      {"file not found (02h)", "C:\\*.*", 0x02, no_more_entries},
      {"path not found (03h)", "C:\\GONE\\*.*", 0x12, 0x03},
      {"a subdirectory: no more files is a refusal", "C:\\DEEP\\*.*", 0x12, 0x12},
      {"a subdirectory: file not found is a refusal", "C:\\DEEP\\*.*", 0x02, 0x02},
  };
  for (const auto &c : cases) {
    fake_gate_reset();
    fake_gate_add_entry("C:\\*.*", "VOLUME", 0x08, 0);
    fake_gate_add_entry("C:\\DEEP\\*.*", "VOLUME", 0x08, 0);
    fake_gate_set_no_entry_error(c.dos_error);
    EXPECT_EQ(find_first_entry(pattern_of(c.pattern), &entry), c.result) << c.what;
  }
}

TEST_F(DosServices, SearchContinuesFromTheFindRecordNotFromTheTransferAreaInForce)
{
  fake_gate_add_entry("C:\\*.*", "A", 0x10, 0);
  fake_gate_add_entry("C:\\*.*", "B", 0x10, 0);
  ASSERT_EQ(find_first_entry(pattern_of("C:\\*.*"), &entry), 0u);
  // Something else points the transfer area elsewhere between two steps.
  dos_regs regs = {};
  regs.ax = 0x1A00;
  regs.ds = 0x3000;
  regs.dx = 0x0100;
  dos_int(0x21, &regs);
  ASSERT_EQ(find_next_entry(&entry), 0u);
  EXPECT_STREQ(entry.name, "B");
  regs = {};
  regs.ax = 0x2F00;
  dos_int(0x21, &regs);
  EXPECT_EQ(regs.es, 0x3000);
  EXPECT_EQ(regs.bx, 0x0100);
}

// A drive that isn't ready: its root's search fails, whatever DOS gives
// back, with one question; its size is then not asked for, which would ask
// again; the root is named as the first directory that failed.
TEST_F(DosServices, AnUnreadyDriveAsksOneQuestionAndIsNamed)
{
  fake_gate_set_unready_drive(0);
  EXPECT_NE(find_first_entry(pattern_of("A:\\*.*"), &entry), 0u);
  EXPECT_NE(find_first_entry(pattern_of("A:\\*.*"), &entry), no_more_entries);
  EXPECT_EQ(fake_gate_questions(), 2) << "one question a search";
  fake_gate_clear_calls();
  bytes64 used = 7;
  EXPECT_EQ(get_disk_space(0, &used), 0u);
  EXPECT_EQ(used, 7u);
  EXPECT_TRUE(fake_gate_calls().empty()) << "the drive's size was asked for";
  EXPECT_EQ(fake_gate_questions(), 2);
  ASSERT_NE(first_failed_dir(), nullptr);
  EXPECT_STREQ(first_failed_dir(), "A:\\");
}

// The size of a drive that isn't ready is asked for once: 7303h's question
// answered Fail, function 36h is not tried.
TEST_F(DosServices, AnUnreadyDrivesSizeIsAskedForOnce)
{
  fake_gate_set_unready_drive(0);
  fake_gate_set_allocation(1, 4, 100, 512, 1000);
  bytes64 used = 0;
  EXPECT_EQ(get_disk_space(0, &used), 0u);
  EXPECT_EQ(get_disk_space(0, &used), 0u);
  EXPECT_EQ(fake_gate_questions(), 1);
  EXPECT_EQ(first_failed_dir(), nullptr) << "no search failed";
}

// A missing drive's root and an empty one are not named: they show as the
// root alone. A subdirectory DOS refuses is, the first one only.
TEST_F(DosServices, TheFirstSubdirectoryRefusedIsNamed)
{
  EXPECT_NE(find_first_entry(pattern_of("Q:\\*.*"), &entry), 0u);
  EXPECT_EQ(first_failed_dir(), nullptr);
  EXPECT_NE(find_first_entry(pattern_of("C:\\GAMES\\SAVES\\*.*"), &entry), 0u);
  EXPECT_NE(find_first_entry(pattern_of("C:\\DOS\\*.*"), &entry), 0u);
  ASSERT_NE(first_failed_dir(), nullptr);
  EXPECT_STREQ(first_failed_dir(), "C:\\GAMES\\SAVES");
  EXPECT_EQ(fake_gate_questions(), 0);
}

}  // namespace

// A file takes whole clusters of the drive searched: its disk use is its
// length rounded up to the cluster the drive's summary call gives, 7303h
// before 36h.
TEST_F(DosServices, DiskUseIsTheLengthInWholeClustersOfTheDrive)
{
  struct cluster_case {
    const char *what;
    bool extended;
    uint16_t sectors, sector_bytes;
    bytes64 cluster;
  } cases[] = {
      {"512 bytes from 36h", false, 1, 512, 512},      {"4 KB from 36h", false, 8, 512, 4096},
      {"2 KB sectors from 36h", false, 1, 2048, 2048}, {"32 KB from 7303h", true, 64, 512, 32768},
      {"64 KB from 7303h", true, 128, 512, 65536},
  };
  const uint32_t lengths[] = {0, 1, 511, 512, 513, 32767, 32769, 65536, 65537, 4000000000u};
  for (const cluster_case &c : cases) {
    SCOPED_TRACE(c.what);
    fake_gate_reset();
    if (c.extended) {
      fake_gate_set_extended_space(3, c.sectors, c.sector_bytes, 10, 1000);
      fake_gate_set_allocation(3, 1, 10, 512, 1000);  // not asked when 7303h answers
    } else {
      fake_gate_set_allocation(3, c.sectors, 10, c.sector_bytes, 1000);
    }
    for (uint32_t length : lengths)
      fake_gate_add_entry("C:\\*.*", "F" + std::to_string(length), 0x20, length);
    learn_drive_unit(2);
    uword result = find_first_entry(pattern_of("C:\\*.*"), &entry);
    for (uint32_t length : lengths) {
      ASSERT_EQ(result, 0u) << length;
      const bytes64 clusters = ((bytes64)length + c.cluster - 1) / c.cluster;
      EXPECT_EQ(entry.size, length);
      EXPECT_EQ(entry.alloc, clusters * c.cluster) << length;
      result = find_next_entry(&entry);
    }
  }
}

TEST_F(DosServices, DiskUseIsTheLengthWhereTheDriveGivesNoCluster)
{
  fake_gate_add_entry("C:\\*.*", "ODD.DAT", 0x20, 1234567);
  learn_drive_unit(2);
  ASSERT_EQ(find_first_entry(pattern_of("C:\\*.*"), &entry), 0u);
  EXPECT_EQ(entry.alloc, 1234567u);
}
