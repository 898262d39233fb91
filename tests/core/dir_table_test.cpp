#include <gtest/gtest.h>

#include <string.h>
#include <algorithm>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "heap_fault.h"
#include "tests/fakes/core_state.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fakes/scan_recorder.h"

namespace {

// C:
//   WIN             (2 files)
//   DOS, DOS\BIN    (1 file in DOS, 1 in BIN)
//   APPS\B, APPS\A
//   CONFIG.SYS      (a file of the root)
void make_small_drive()
{
  fake_add_file("C:\\WIN\\WIN.COM", 100);
  fake_add_file("C:\\WIN\\WIN.INI", 20);
  fake_add_file("C:\\CONFIG.SYS", 7);
  fake_add_dir("C:\\DOS\\BIN");
  fake_add_file("C:\\DOS\\COMMAND.COM", 5000);
  fake_add_file("C:\\DOS\\BIN\\X.EXE", 1);
  fake_add_dir("C:\\APPS\\B");
  fake_add_dir("C:\\APPS\\A");
}

TEST_F(CoreTest, ScanRecordsChildrenAsConsecutiveSortedBlocksInDepthFirstOrder)
{
  make_small_drive();
  scan_drive();
  expect_dir_table({
      {"C:", 0, 2, 3, 1, 7},
      {"APPS", 1, 5, 2, 0, 0},
      {"DOS", 1, 7, 1, 1, 5000},
      {"WIN", 1, 0, 0, 2, 120},
      {"A", 2, 0, 0, 0, 0},
      {"B", 2, 0, 0, 0, 0},
      {"BIN", 3, 0, 0, 1, 1},
  });
  EXPECT_EQ(grand_total, 5128u);
  EXPECT_EQ(scan_incomplete, 0u);
}

TEST_F(CoreTest, ScanReadsEachDirectoryOnceWithItsOwnPatternAndOneSearchAtATime)
{
  make_small_drive();
  scan_drive();
  std::vector<std::string> want = {"C:\\*.*",          "C:\\APPS\\*.*", "C:\\APPS\\A\\*.*",
                                   "C:\\APPS\\B\\*.*", "C:\\DOS\\*.*",  "C:\\DOS\\BIN\\*.*",
                                   "C:\\WIN\\*.*"};
  EXPECT_EQ(fake_patterns(), want);
  EXPECT_EQ(fake_overlapping_searches(), 0);
}

TEST_F(CoreTest, ProgressCountsEveryNewDirectoryStartingAtTwo)
{
  make_small_drive();
  scan_drive();
  std::vector<uword> want = {2, 3, 4, 5, 6, 7};
  EXPECT_EQ(scan_recorder_counts(), want);
}

// The small drive: the root's APPS, DOS and WIN, then A and B in APPS, BIN
// in DOS. The progress call for the fifth directory asks the scan to stop,
// which records no directory from then on.
TEST_F(CoreTest, ScanThatTheProgressCallStopsEndsWithWhatWasRead)
{
  make_small_drive();
  scan_recorder_stop_at(5);
  scan_drive();
  EXPECT_EQ(scan_stopped, 1u);
  EXPECT_EQ(scan_incomplete, 0u);
  EXPECT_EQ(scan_recorder_counts(), (std::vector<uword>{2, 3, 4, 5}));
  expect_dir_table({
      {"C:", 0, 2, 3, 1, 7},
      {"APPS", 1, 0, 0, 0, 0},
      {"DOS", 1, 0, 0, 0, 0},
      {"WIN", 1, 0, 0, 0, 0},
  });
  // APPS is read to its end; no directory is read after the stop.
  EXPECT_EQ(fake_patterns(), (std::vector<std::string>{"C:\\*.*", "C:\\APPS\\*.*"}));
  EXPECT_EQ(fake_overlapping_searches(), 0);
}

TEST_F(CoreTest, NamesSortAsUnsignedBytes)
{
  for (const char *name : {"b1", "B2", "\xE9t\xE9", "a3", "A4", "9z"})
    fake_add_dir(std::string("C:\\") + name);
  scan_drive();
  const char *want[] = {"9z", "A4", "B2", "a3", "b1", "\xE9t\xE9"};
  ASSERT_EQ(dir_count, 8u);
  for (uword k = 0; k < 6; ++k)
    EXPECT_STREQ(dir_name(2 + k), want[k]);
}

TEST_F(CoreTest, DirectoryThatCannotBeReadKeepsItsRecordWithZeroCounts)
{
  fake_add_file("C:\\LOCKED\\SECRET.TXT", 50);
  fake_add_dir("C:\\LOCKED\\INNER");
  fake_set_unreadable("C:\\LOCKED");
  fake_add_file("C:\\OPEN\\A.TXT", 3);
  scan_drive();
  expect_dir_table({
      {"C:", 0, 2, 2, 0, 0},
      {"LOCKED", 1, 0, 0, 0, 0},
      {"OPEN", 1, 0, 0, 1, 3},
  });
  EXPECT_EQ(grand_total, 3u);
}

// C:
//   A       can't be read
//   B       empty but for "." and ".."
//   C       fails after ".", "..", X.TXT and D
//   E\F     F can't be read
TEST_F(CoreTest, DirectoriesWhoseSearchFailsAreCountedAndEmptyOnesAreNot)
{
  fake_set_unreadable("C:\\A");
  fake_add_dir("C:\\B");
  fake_add_file("C:\\C\\X.TXT", 4);
  fake_add_dir("C:\\C\\D");
  fake_add_file("C:\\C\\Y.TXT", 8);
  fake_set_failing_after("C:\\C", 4);
  fake_set_unreadable("C:\\E\\F");
  scan_drive();
  EXPECT_EQ(unreadable_dirs, 3u);
  // What was read before a search failed still counts.
  expect_dir_table({
      {"C:", 0, 2, 4, 0, 0},
      {"A", 1, 0, 0, 0, 0},
      {"B", 1, 0, 0, 0, 0},
      {"C", 1, 6, 1, 1, 4},
      {"E", 1, 7, 1, 0, 0},
      {"D", 4, 0, 0, 0, 0},
      {"F", 5, 0, 0, 0, 0},
  });
}

// The directory the scan starts at is the drive: when it can't be read, the
// list shows its root alone, as for a letter that names no drive.
TEST_F(CoreTest, NeitherAnEmptyNorAMissingDriveCountsAsUnreadable)
{
  fake_add_dir("C:");
  scan_drive("C:");
  EXPECT_EQ(unreadable_dirs, 0u);
  reset_core();
  scan_drive("Q:");
  EXPECT_EQ(unreadable_dirs, 0u);
}

TEST_F(CoreTest, EmptyOrMissingDriveGivesTheRootAlone)
{
  fake_add_dir("C:");
  scan_drive("C:");
  expect_dir_table({{"C:", 0, 0, 0, 0, 0}});
  EXPECT_EQ(grand_total, 0u);
  reset_core();
  scan_drive("Q:");  // no such drive in the fake
  expect_dir_table({{"Q:", 0, 0, 0, 0, 0}});
  EXPECT_EQ(fake_patterns(), std::vector<std::string>{"Q:\\*.*"});
}

TEST_F(CoreTest, OnlyDotAndDotDotAreSkipped)
{
  fake_add_file("C:\\.cache\\blob", 40);
  fake_add_file("C:\\.profile", 2);
  fake_add_dir("C:\\...");
  fake_add_file("C:\\DATA\\.x", 1);
  scan_drive();
  expect_dir_table({
      {"C:", 0, 2, 3, 1, 2},
      {"...", 1, 0, 0, 0, 0},
      {".cache", 1, 0, 0, 1, 40},
      {"DATA", 1, 0, 0, 1, 1},
  });
  EXPECT_EQ(grand_total, 43u);
}

TEST_F(CoreTest, ControlCharactersStayInTheRecordSoTheDirectoryIsFound)
{
  fake_add_file("C:\\A\x01"
                "B\\F",
                9);
  scan_drive();
  ASSERT_EQ(dir_count, 3u);
  EXPECT_STREQ(dir_name(2), "A\x01"
                            "B");
  EXPECT_EQ(dir_table[2].byte_count, 9u);
  EXPECT_EQ(fake_patterns().back(), "C:\\A\x01"
                                    "B\\*.*");
}

TEST_F(CoreTest, GrandTotalIsTheSumOfAllByteCounts)
{
  fake_add_file("C:\\BIG\\HUGE.DAT", 3000000000ull);
  fake_add_file("C:\\BIG\\HUGE2.DAT", 3000000000ull);
  fake_add_file("C:\\SMALL\\S\\T", 5);
  fake_add_file("C:\\ROOT.TXT", 11);
  scan_drive();
  bytes64 sum = 0;
  for (uword i = 1; i < dir_count; ++i)
    sum += dir_table[i].byte_count;
  EXPECT_EQ(grand_total, sum);
  EXPECT_EQ(grand_total, 6000000016ull);
}

TEST_F(CoreTest, NewRecordIsZeroButItsNameCutToTheField)
{
  std::string longest(name_size - 1, 'N');
  std::string longer = longest + "XYZ";
  EXPECT_EQ(add_dir("C:"), 1u);
  EXPECT_EQ(add_dir(longest.c_str()), 2u);
  EXPECT_EQ(add_dir(longer.c_str()), 3u);
  EXPECT_EQ(dir_name(2), longest);
  EXPECT_EQ(dir_name(3), longest);
  EXPECT_EQ(dir_table[3].parent, 0u);
  EXPECT_EQ(dir_table[3].byte_count, 0u);
  EXPECT_EQ(dir_count, 4u);
  EXPECT_EQ(dir_capacity, 11u);
}

TEST_F(CoreTest, TableGrowsTenRecordsAtATimeAndKeepsItsRecords)
{
  add_dir("C:");
  for (int k = 0; k < 25; ++k)
    add_dir(("D" + std::to_string(k)).c_str());
  EXPECT_EQ(dir_count, 27u);
  EXPECT_EQ(dir_capacity, 31u);
  for (int k = 0; k < 25; ++k)
    EXPECT_EQ(dir_name(2 + k), "D" + std::to_string(k));
}

// Each growth adds 10 records, or in the OS/2 build half the table once that
// is more; the names' pool grows likewise, so that a large tree takes few
// moves of either.
TEST_F(CoreTest, TableGrowsByStepsInTheDosBuildAndByHalfItsSizeInTheOs2Build)
{
  const uword wanted = geometric_growth ? 100000 : 2000;
  uword growths = 0;
  uword name_growths = 0;
  ASSERT_EQ(add_dir("C:"), 1u);
  uword capacity = dir_capacity;
  uword names = name_capacity;
  while (dir_count <= wanted) {
    ASSERT_NE(add_dir("directory"), 0u);
    if (dir_capacity != capacity) {
      const uword step = geometric_growth && capacity / 2 > 10 ? capacity / 2 : 10;
      ASSERT_EQ(dir_capacity, capacity + step) << "growth from " << capacity;
      capacity = dir_capacity;
      ++growths;
    }
    if (name_capacity != names) {
      ASSERT_GT(name_capacity, names);
      names = name_capacity;
      ++name_growths;
    }
  }
  for (uword i = 2; i < dir_count; ++i)
    ASSERT_STREQ(dir_name(i), "directory") << i;
  if (geometric_growth) {
    EXPECT_LE(growths, 25u);
    EXPECT_LE(name_growths, 25u);
  } else {
    EXPECT_EQ(dir_capacity, 2001u);
    EXPECT_EQ(growths, 199u);  // from the first 11 slots
  }
}

TEST_F(CoreTest, SearchPatternIsEveryNameFromTheRootDown)
{
  add_dir("C:");
  add_children(1, {"DOS", "ABCDEFGH.TXT"});
  add_children(2, {"BIN"});
  struct {
    uword index;
    const char *pattern;
  } cases[] = {
      {1, "C:\\*.*"}, {2, "C:\\DOS\\*.*"}, {3, "C:\\ABCDEFGH.TXT\\*.*"}, {4, "C:\\DOS\\BIN\\*.*"}};
  for (auto &c : cases) {
    EXPECT_EQ(make_search_path(c.index), 1u);
    EXPECT_STREQ(search_path, c.pattern);
  }
}

// Builds a chain below the root whose pattern is exactly the longest that
// search_path holds, with room for a last name of extra characters.
uword chain_to_full_pattern(size_t extra)
{
  add_dir("C:");
  size_t len = strlen("C:\\*.*");
  uword parent = 1;
  for (;;) {
    size_t room = search_path_size - 1 - len;
    if (room < 2)
      break;
    size_t name = room - 1 < name_size - 1 ? room - 1 : name_size - 1;
    if (room - (name + 1) == 1)
      --name;  // never leave one character, which no name plus backslash fills
    add_children(parent, {std::string(name, 'a' + parent % 26)});
    parent = dir_count - 1;
    len += name + 1;
  }
  EXPECT_EQ(len, search_path_size - 1);
  if (extra) {
    add_children(parent, {std::string(extra, 'z')});
    parent = dir_count - 1;
  }
  return parent;
}

TEST_F(CoreTest, SearchPatternFillingTheBufferExactlyFits)
{
  uword deepest = chain_to_full_pattern(0);
  EXPECT_EQ(make_search_path(deepest), 1u);
  EXPECT_EQ(strlen(search_path), search_path_size - 1);
  EXPECT_EQ(std::string(search_path).substr(search_path_size - 5), "\\*.*");
}

const void *directory_table()
{
  return dir_table;
}

// 25 subdirectories of the root, each holding a file of 1 byte; the first of
// them also holds two subdirectories.
void add_25_with_two_below_the_first()
{
  char name[16];
  for (int k = 0; k < 25; ++k) {
    snprintf(name, sizeof name, "C:\\D%02d", k);
    fake_add_file(std::string(name) + "\\F", 1);
  }
  fake_add_dir("C:\\D00\\SUB1");
  fake_add_dir("C:\\D00\\SUB2");
}

// The table grows to 11 and 21 slots, then its third growth is refused.
TEST_F(CoreTest, TableThatCannotGrowEndsTheScanWithTheRecordsMade)
{
  char name[16];
  add_25_with_two_below_the_first();
  heap_refuse_growth_above(directory_table, 21 * sizeof(dir_record));
  scan_drive();
  EXPECT_EQ(scan_incomplete, 1u);
  EXPECT_EQ(dir_capacity, 21u);
  ASSERT_EQ(dir_count, 21u);
  EXPECT_EQ(dir_table[1].first_child, 2u);
  EXPECT_EQ(dir_table[1].child_count, 19u);
  for (uword i = 2; i < dir_count; ++i) {
    snprintf(name, sizeof name, "D%02d", i - 2);
    EXPECT_STREQ(dir_name(i), name);
    EXPECT_EQ(dir_table[i].parent, 1u);
    EXPECT_EQ(dir_table[i].child_count, 0u);
    EXPECT_EQ(dir_table[i].file_count, 1u);
  }
  EXPECT_EQ(grand_total, 19u);
}

TEST_F(CoreTest, LineTableWithoutMemoryIsRefused)
{
  fake_add_dir("C:\\A");
  scan_drive();
  heap_refuse_callocs(1);
  EXPECT_EQ(alloc_lines(), 0u);
  EXPECT_EQ(line_table, nullptr);
  EXPECT_EQ(alloc_lines(), 1u);
  EXPECT_NE(line_table, nullptr);
}

// The same tree scanned whole: D00's subdirectories are the last records
// of the walk.
void scan_25_with_two_below_the_first()
{
  add_25_with_two_below_the_first();
  scan_drive();
  ASSERT_EQ(dir_count, 29u);
  ASSERT_EQ(scan_incomplete, 0u);
}

#if defined(KELVORIT_TARGET_DOS)
// The first refusal packs the tables, each one after it leaves ten more
// directories out: the first 7 of the root's remain, and D00's block, the
// last of the walk, goes.
TEST_F(CoreTest, DosLinesThatDoNotFitLeaveTheLastDirectoriesOut)
{
  scan_25_with_two_below_the_first();
  heap_refuse_callocs(3);
  EXPECT_EQ(alloc_lines_leaving_dirs_out(), 1u);
  ASSERT_NE(line_table, nullptr);
  EXPECT_EQ(dir_count, 9u);
  EXPECT_EQ(dir_capacity, 9u);
  EXPECT_EQ(scan_incomplete, 1u);
  EXPECT_EQ(dir_table[1].child_count, 7u);
  EXPECT_EQ(dir_table[2].child_count, 0u);
  EXPECT_EQ(dir_table[2].first_child, 0u);
  EXPECT_STREQ(dir_name(8), "D06");
  EXPECT_EQ(name_bytes, strlen("C:") + 1 + 7 * 4);
  EXPECT_EQ(grand_total, 7u);
  fold_below_root();
  rebuild_lines(1);
  EXPECT_EQ(line_count, 8u);
}

// A block cut in the middle keeps its first records.
TEST_F(CoreTest, DosLeavingOutCutsABlockShort)
{
  scan_25_with_two_below_the_first();
  leave_out_dirs(28);
  EXPECT_EQ(dir_table[2].child_count, 1u);
  EXPECT_STREQ(dir_name(dir_table[2].first_child), "SUB1");
  EXPECT_EQ(grand_total, 25u);
}

TEST_F(CoreTest, DosLinesThatDoNotFitEvenForTheRootAreRefused)
{
  scan_25_with_two_below_the_first();
  heap_refuse_callocs(100);
  EXPECT_EQ(alloc_lines_leaving_dirs_out(), 0u);
  EXPECT_EQ(line_table, nullptr);
  EXPECT_EQ(dir_count, 2u);
}
#else
TEST_F(CoreTest, Os2LinesThatDoNotFitLeaveNoDirectoryOut)
{
  scan_25_with_two_below_the_first();
  heap_refuse_callocs(1);
  EXPECT_EQ(alloc_lines_leaving_dirs_out(), 0u);
  EXPECT_EQ(dir_count, 29u);
  EXPECT_EQ(scan_incomplete, 0u);
}
#endif

TEST_F(CoreTest, NoLineTableWithoutARootRecord)
{
  heap_refuse_reallocs(0, 1);
  EXPECT_EQ(add_dir("C:"), 0u);
  EXPECT_EQ(dir_count, 1u);
  EXPECT_EQ(dir_table, nullptr);
  EXPECT_EQ(alloc_lines(), 0u);
  EXPECT_EQ(line_table, nullptr);
}

#if defined(KELVORIT_TARGET_DOS)

TEST_F(CoreTest, SearchPatternTooLongForTheBufferIsRefused)
{
  uword deepest = chain_to_full_pattern(1);
  EXPECT_EQ(make_search_path(deepest), 0u);
  EXPECT_EQ(search_path[0], 0);
}

TEST_F(CoreTest, DirectoryWhosePatternDoesNotFitCountsAsUnreadable)
{
  std::string name(name_size - 1, 'N');
  std::string path = "C:";
  size_t pattern = strlen("C:\\*.*");
  int fitting = 0;
  while (pattern + name.size() + 1 <= search_path_size - 1) {
    pattern += name.size() + 1;
    ++fitting;
  }
  // Directories 1..fitting below the root can be read, each with one file;
  // the one below them can't, though it holds a file and a subdirectory.
  for (int level = 0; level <= fitting; ++level) {
    path += "\\" + name;
    fake_add_file(path + "\\F", 1);
  }
  fake_add_dir(path + "\\" + name);
  scan_drive();
  ASSERT_EQ(dir_count, (uword)(fitting + 3));
  uword deepest = dir_count - 1;
  EXPECT_EQ(dir_table[deepest].file_count, 0u);
  EXPECT_EQ(dir_table[deepest].child_count, 0u);
  EXPECT_EQ(dir_table[deepest - 1].file_count, 1u);
  EXPECT_EQ(grand_total, (bytes64)fitting);
  EXPECT_EQ(fake_patterns().size(), (size_t)fitting + 1);
  EXPECT_EQ(unreadable_dirs, 1u);
}

// Below a directory whose pattern leaves room for a short name only, the
// subdirectory with the long name is left unread and its short-named
// sibling after it is read.
TEST_F(CoreTest, OnlyTheSubdirectoriesWhosePatternIsTooLongAreLeftUnread)
{
  std::string path = "C:";
  while (path.size() + 9 + 6 <= search_path_size - 1)
    path += "\\ABCDEFGH";  // 9 characters a level
  // "\\" + name + "\\*.*" must fit beside path: a 12-character name doesn't.
  ASSERT_GT(path.size() + 1 + 12 + 4, search_path_size - 1);
  ASSERT_LE(path.size() + 1 + 1 + 4, search_path_size - 1);
  fake_add_file(path + "\\ABCDEFGH.TXT\\F", 5);
  fake_add_file(path + "\\Z\\F", 7);
  scan_drive();
  EXPECT_EQ(unreadable_dirs, 1u);
  EXPECT_EQ(grand_total, 7u);
  EXPECT_EQ(fake_patterns().back(), path + "\\Z\\*.*");
}

TEST_F(CoreTest, DosTableHoldsAtMost2519Directories)
{
  add_dir("C:");
  for (int k = 1; k < 2519; ++k)
    ASSERT_NE(add_dir("D"), 0u) << k;
  EXPECT_EQ(dir_count, 2520u);
  EXPECT_EQ(dir_capacity, 2520u);
  EXPECT_EQ(add_dir("ONEMORE"), 0u);
  EXPECT_EQ(dir_count, 2520u);
  EXPECT_EQ(dir_capacity, 2520u);
}

// 2517 subdirectories of the root, each holding a file of 1 byte; the first
// of them also holds three subdirectories, of which only one still fits.
TEST_F(CoreTest, DosScanStopsAddingDirectoriesWhenTheTableIsFullAndSaysSo)
{
  char name[16];
  for (int k = 0; k < 2517; ++k) {
    snprintf(name, sizeof name, "C:\\D%04d", k);
    fake_add_file(std::string(name) + "\\F", 1);
  }
  for (const char *sub : {"SUB1", "SUB2", "SUB3"})
    fake_add_file(std::string("C:\\D0000\\") + sub + "\\F", 1);
  scan_drive();
  EXPECT_EQ(scan_incomplete, 1u);
  EXPECT_EQ(dir_count, 2520u);
  EXPECT_EQ(dir_table[1].first_child, 2u);
  EXPECT_EQ(dir_table[1].child_count, 2517u);
  const dir_record &first = dir_table[2];
  EXPECT_EQ(first.first_child, 2519u);
  EXPECT_EQ(first.child_count, 1u);
  EXPECT_STREQ(dir_name(2519), "SUB1");
  EXPECT_EQ(dir_table[2519].parent, 2u);
  // Every recorded directory was still read and its file counted.
  bytes64 sum = 0;
  for (uword i = 2; i < dir_count; ++i) {
    ASSERT_EQ(dir_table[i].file_count, 1u) << i;
    sum += dir_table[i].byte_count;
  }
  for (uword i = 3; i < 2519; ++i) {
    snprintf(name, sizeof name, "D%04d", i - 2);
    ASSERT_STREQ(dir_name(i), name);
    ASSERT_EQ(dir_table[i].parent, 1u);
    ASSERT_EQ(dir_table[i].child_count, 0u);
  }
  EXPECT_EQ(grand_total, sum);
  EXPECT_EQ(grand_total, 2518u);
}

// The heap runs past the 64 KB data segment, and a line table with it.
TEST_F(CoreTest, DosLineTableAbove65535BytesIsAllocated)
{
  uword lines = (uword)(65535 / sizeof(report_line) + 1);
  dir_count = lines + 1;
  EXPECT_EQ(alloc_lines(), 1u);
  ASSERT_NE(line_table, nullptr);
  EXPECT_EQ(line_table[lines - 1].bytes, 0u);
}

#else

TEST_F(CoreTest, SearchPatternLongerThanItsFirstBufferIsFormedWhole)
{
  uword deepest = chain_to_full_pattern(1);
  EXPECT_EQ(make_search_path(deepest), 1u);
  std::string want = "*.*";
  for (uword r = deepest; r; r = dir_table[r].parent)
    want = std::string(dir_name(r)) + "\\" + want;
  EXPECT_EQ(std::string(search_path), want);
  EXPECT_EQ(strlen(search_path), search_path_size + 1);
}

// A chain of 200-character names whose path reaches 25,000 bytes, each
// directory holding a file and a subdirectory q with a file: every directory
// is read with its whole pattern.
TEST_F(CoreTest, PathsOfAnyLengthAreReadWhole)
{
  const std::string name(200, 'p');
  std::string path = "C:";
  uword levels = 0;
  while (path.size() < 25000) {
    path += "\\" + name;
    fake_add_file(path + "\\F", 1);
    fake_add_file(path + "\\q\\G", 2);
    ++levels;
  }
  scan_drive();
  EXPECT_EQ(dir_count, 2 * levels + 2);
  EXPECT_EQ(grand_total, 3 * (bytes64)levels);
  EXPECT_EQ(unreadable_dirs, 0u);
  EXPECT_EQ(fake_patterns().size(), 2 * (size_t)levels + 1);
  const std::vector<std::string> &patterns = fake_patterns();
  EXPECT_NE(std::find(patterns.begin(), patterns.end(), path + "\\q\\*.*"), patterns.end());
  EXPECT_EQ(patterns.back(), "C:\\" + name + "\\q\\*.*");
}

#endif

}  // namespace
