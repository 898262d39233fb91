// Taking subtrees out and reading them again in place, and deleting them on
// the drive, on random trees of the in-memory drive: the table afterwards
// is exactly, record for record and name for name, the one a fresh scan of
// the changed drive gives.
#include <gtest/gtest.h>

#include <string.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/tree_change.h"
#include "core/tree_delete.h"
#include "core_fixture.h"
#include "heap_fault.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fakes/scan_recorder.h"

namespace {

struct drive_layout {
  std::vector<std::string> dirs;  // "C:" first
  std::vector<std::pair<std::string, bytes64>> files;
};

// A random tree of up to most directories below top (which the layout holds
// already), with names from a few letters so that siblings share
// beginnings, and files of any size.
void grow_random(drive_layout *s, const std::string &top, int most, std::mt19937 &rng)
{
  static const char letters[] = "abAB.~";
  std::vector<std::string> made = {top};
  const int wanted = std::uniform_int_distribution<int>(0, most)(rng);
  for (int n = 0; n < wanted; ++n) {
    const std::string &parent = made[rng() % 2 ? made.size() - 1 : rng() % made.size()];
    std::string name;
    for (int k = std::uniform_int_distribution<int>(1, 3)(rng); k > 0; --k)
      name += letters[rng() % (sizeof letters - 1)];
    if (name == "." || name == "..")
      continue;
    const std::string path = parent + "\\" + name;
    bool taken = false;
    for (const std::string &d : s->dirs)
      taken = taken || d == path;
    if (taken)
      continue;
    s->dirs.push_back(path);
    made.push_back(path);
  }
  for (const std::string &d : made)
    for (int f = std::uniform_int_distribution<int>(0, 2)(rng); f > 0; --f)
      s->files.push_back({d + "\\f" + std::to_string(f), (bytes64)(rng() % 100000)});
}

bool is_below(const std::string &path, const std::string &dir)
{
  return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 &&
         path[dir.size()] == '\\';
}

// The layout without what lies below dir, and without dir itself unless keep.
drive_layout cut(const drive_layout &s, const std::string &dir, bool keep)
{
  drive_layout out;
  for (const std::string &d : s.dirs)
    if (!is_below(d, dir) && (keep || d != dir))
      out.dirs.push_back(d);
  for (const auto &f : s.files)
    if (!is_below(f.first, dir))
      out.files.push_back(f);
  return out;
}

void load(const drive_layout &s)
{
  fake_reset();
  for (const std::string &d : s.dirs)
    fake_add_dir(d);
  for (const auto &f : s.files)
    fake_add_file(f.first, f.second);
}

std::string path_of(uword i)
{
  std::string path = dir_name(i);
  for (uword p = dir_table[i].parent; p; p = dir_table[p].parent)
    path = std::string(dir_name(p)) + "\\" + path;
  return path;
}

// Everything of the table a change may touch, as text, so that a
// difference shows where it is.
std::string table_text()
{
  std::string text = "total " + std::to_string(grand_total) + "\n";
  for (uword i = 1; i < dir_count; ++i) {
    const dir_record &r = dir_table[i];
    text += std::to_string(i) + " " + dir_name(i) + " p" + std::to_string(r.parent) + " c" +
            std::to_string(r.first_child) + "+" + std::to_string(r.child_count) + " f" +
            std::to_string(r.file_count) + " b" + std::to_string(r.byte_count) + " @" +
            std::to_string(r.name) + "\n";
  }
  return text + "names " + std::string(name_pool, name_bytes) + "\n";
}

std::string fresh_scan_of(const drive_layout &s)
{
  load(s);
  dir_table_reset();
  scan_drive();
  return table_text();
}

enum class change { remove, reread };

void check_random_changes(change what, unsigned seed_base)
{
  for (unsigned seed = seed_base; seed < seed_base + 150; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    drive_layout before;
    before.dirs.push_back("C:");
    grow_random(&before, "C:", 40, rng);
    load(before);
    dir_table_reset();
    scan_drive();
    if (what == change::remove && dir_count < 3)
      continue;
    const uword d = what == change::remove ? (uword)(2 + rng() % (dir_count - 2))
                                           : (uword)(1 + rng() % (dir_count - 1));
    const std::string dir = path_of(d);
    drive_layout after = cut(before, dir, what == change::reread);
    if (what == change::reread)
      grow_random(&after, dir, 12, rng);
    load(after);
    if (what == change::remove)
      remove_subtree(d);
    else
      ASSERT_EQ(reread_subtree(d), 1u);
    const std::string changed = table_text();
    ASSERT_EQ(changed, fresh_scan_of(after)) << "changed at " << dir;
  }
}

TEST_F(CoreTest, RemovingASubtreeLeavesTheTableOfAFreshScan)
{
  check_random_changes(change::remove, 1);
}

TEST_F(CoreTest, ReadingASubtreeAgainLeavesTheTableOfAFreshScan)
{
  check_random_changes(change::reread, 1000);
}

// C: holds a (with a1, a2), b and c (with c1); the run below each
// directory, and the place a block would take where there is none.
TEST_F(CoreTest, TheRecordsBelowADirectoryAreOneRun)
{
  load({{"C:", "C:\\a", "C:\\a\\a1", "C:\\a\\a2", "C:\\b", "C:\\c", "C:\\c\\c1"}, {}});
  scan_drive();
  // 1 C:, 2 a, 3 b, 4 c, 5 a1, 6 a2, 7 c1
  struct {
    uword dir, first, end;
  } cases[] = {{1, 2, 8}, {2, 5, 7}, {3, 7, 7}, {4, 7, 8}, {5, 7, 7}, {6, 7, 7}, {7, 8, 8}};
  for (const auto &c : cases) {
    uword first = 0, end = 0;
    subtree_range(c.dir, &first, &end);
    EXPECT_EQ(first, c.first) << dir_name(c.dir);
    EXPECT_EQ(end, c.end) << dir_name(c.dir);
  }
}

TEST_F(CoreTest, AReadingThatIsStoppedLeavesTheOldOneAsItWas)
{
  drive_layout before = {{"C:", "C:\\a", "C:\\a\\x", "C:\\b"}, {{"C:\\a\\f", 10}, {"C:\\b\\g", 5}}};
  load(before);
  scan_drive();
  const std::string old = table_text();
  drive_layout after = before;
  after.dirs.insert(after.dirs.end(), {"C:\\a\\y", "C:\\a\\z", "C:\\a\\z\\deep"});
  load(after);
  scan_recorder_stop_at(6);
  EXPECT_EQ(reread_subtree(2), 0u);
  EXPECT_EQ(table_text(), old);
  EXPECT_EQ(scan_stopped, 0u);
}

// With the table unable to hold the old and the new reading at once, the
// old one makes way and the result is still that of a fresh scan.
TEST_F(CoreTest, ATableWithoutRoomForBothReadingsReadsAgainAfterTheOldGoes)
{
  drive_layout before = {{"C:", "C:\\a", "C:\\a\\p", "C:\\a\\q", "C:\\b"}, {{"C:\\b\\g", 5}}};
  load(before);
  scan_drive();
  drive_layout after = cut(before, "C:\\a", true);
  after.dirs.insert(after.dirs.end(), {"C:\\a\\r", "C:\\a\\s"});
  after.files.push_back({"C:\\a\\r\\h", 7});
  load(after);
  heap_refuse_growth_above([] { return (const void *)dir_table; },
                           (size_t)dir_capacity * sizeof(dir_record));
  EXPECT_EQ(reread_subtree(2), 1u);
  heap_fault_clear();
  const std::string changed = table_text();
  EXPECT_EQ(scan_incomplete, 0u);
  EXPECT_EQ(changed, fresh_scan_of(after));
}

// The entries of the drive now, directories and files, as paths.
std::vector<std::string> drive_entries(const drive_layout &s)
{
  std::vector<std::string> out;
  for (const std::string &d : s.dirs)
    if (fake_has(d))
      out.push_back(d);
  for (const auto &f : s.files)
    if (fake_has(f.first))
      out.push_back(f.first);
  return out;
}

std::vector<std::string> spec_entries(const drive_layout &s)
{
  std::vector<std::string> out = s.dirs;
  for (const auto &f : s.files)
    out.push_back(f.first);
  return out;
}

// A delete takes exactly the directory and what is below it off the drive,
// asks the system for nothing outside it, and each directory only after
// everything below it.
TEST_F(CoreTest, DeletingATreeTakesItOffTheDriveAndOutOfTheTable)
{
  for (unsigned seed = 3000; seed < 3150; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    drive_layout before;
    before.dirs.push_back("C:");
    grow_random(&before, "C:", 40, rng);
    load(before);
    dir_table_reset();
    scan_drive();
    if (dir_count < 3)
      continue;
    const uword d = (uword)(2 + rng() % (dir_count - 2));
    const std::string dir = path_of(d);
    delete_result result;
    delete_tree(d, &result);
    EXPECT_EQ(result.files_stayed + result.dirs_stayed, 0u);
    const drive_layout after = cut(before, dir, false);
    EXPECT_EQ(drive_entries(before), spec_entries(after)) << "deleted " << dir;
    const std::vector<std::string> asked = fake_deletes();
    for (size_t k = 0; k < asked.size(); ++k) {
      EXPECT_TRUE(asked[k] == dir || is_below(asked[k], dir)) << asked[k];
      for (size_t j = k + 1; j < asked.size(); ++j)
        EXPECT_FALSE(is_below(asked[j], asked[k])) << asked[j] << " after " << asked[k];
    }
    const std::string changed = table_text();
    ASSERT_EQ(changed, fresh_scan_of(after)) << "deleted " << dir;
  }
}

// C:\a holds a file the system refuses and a subdirectory with another
// file: everything else goes, the refused file and the directories on its
// way stay, and the table shows what is there.
TEST_F(CoreTest, WhatTheSystemRefusesStaysAndTheRestGoes)
{
  drive_layout before = {{"C:", "C:\\a", "C:\\a\\sub", "C:\\a\\sub\\deep", "C:\\b"},
                         {{"C:\\a\\sub\\held", 30},
                          {"C:\\a\\sub\\loose", 40},
                          {"C:\\a\\sub\\deep\\x", 50},
                          {"C:\\a\\f", 60},
                          {"C:\\b\\g", 5}}};
  load(before);
  scan_drive();
  fake_set_refusal("C:\\a\\sub\\held", 32);
  delete_result result;
  delete_tree(2, &result);
  EXPECT_EQ(result.files_stayed, 1u);
  EXPECT_EQ(result.dirs_stayed, 2u);  // sub and a, not empty
  EXPECT_EQ(result.first_error, 32u);
  const drive_layout left = {{"C:", "C:\\a", "C:\\a\\sub", "C:\\b"},
                             {{"C:\\a\\sub\\held", 30}, {"C:\\b\\g", 5}}};
  EXPECT_EQ(drive_entries(before), spec_entries(left));
  const std::string changed = table_text();
  EXPECT_EQ(changed, fresh_scan_of(left));
}

TEST_F(CoreTest, DeletingAListedFileCountsItsDirectoryAgain)
{
  drive_layout before = {{"C:", "C:\\a"}, {{"C:\\a\\f", 10}, {"C:\\a\\g", 20}}};
  load(before);
  scan_drive();
  struct {
    const char *name;
    uword refusal;
    uint32_t stayed;
  } cases[] = {{"g", 5, 1}, {"g", 0, 0}, {"g", 0, 0}, {"..", 0, 0}};
  drive_layout now = before;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    fake_set_refusal(std::string("C:\\a\\") + c.name, c.refusal);
    delete_result result;
    delete_listed_file(2, c.name, &result);
    EXPECT_EQ(result.files_stayed, c.stayed);
    if (!c.refusal && std::string(c.name) == "g")
      now.files = {{"C:\\a\\f", 10}};
    const std::string changed = table_text();
    EXPECT_EQ(changed, fresh_scan_of(now));
    load(now);
  }
}

}  // namespace
