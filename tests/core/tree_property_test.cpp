// Random trees on the in-memory drive, scanned and listed under random fold
// states, checked against a model of the tree kept by the test itself.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "tests/fakes/fake_platform.h"

namespace {

struct model_dir {
  std::string path;
  std::string name;
  std::vector<int> kids;  // sorted by name as unsigned bytes
  uint32_t files = 0;
  bytes64 bytes = 0;
  uword record = 0;
  bool folded = false;
};

struct model_tree {
  std::vector<model_dir> dirs;  // dirs[0] is the root
  bytes64 total = 0;
};

bool name_less(const std::string &a, const std::string &b)
{
  return strcmp(a.c_str(), b.c_str()) < 0;
}

model_tree random_tree(std::mt19937 &rng)
{
  static const char letters[] = "aAbBzZ09._~\xE9";
  model_tree t;
  t.dirs.push_back({});
  t.dirs[0].path = "C:";
  t.dirs[0].name = "C:";
  int wanted = std::uniform_int_distribution<int>(0, 60)(rng);
  while ((int)t.dirs.size() <= wanted) {
    // Half of the new directories go below the last one, so trees get deep.
    int parent = rng() % 2 ? (int)t.dirs.size() - 1
                           : std::uniform_int_distribution<int>(0, (int)t.dirs.size() - 1)(rng);
    std::string name;
    int len = std::uniform_int_distribution<int>(1, 3)(rng);
    for (int k = 0; k < len; ++k)
      name += letters[std::uniform_int_distribution<int>(0, sizeof letters - 2)(rng)];
    if (name == "." || name == "..")
      continue;
    bool taken = false;
    for (int kid : t.dirs[parent].kids)
      taken = taken || t.dirs[kid].name == name;
    if (taken)
      continue;
    model_dir d;
    d.name = name;
    d.path = t.dirs[parent].path + "\\" + name;
    t.dirs[parent].kids.push_back((int)t.dirs.size());
    t.dirs.push_back(d);
  }
  for (model_dir &d : t.dirs) {
    std::sort(d.kids.begin(), d.kids.end(),
              [&](int a, int b) { return name_less(t.dirs[a].name, t.dirs[b].name); });
    fake_add_dir(d.path);
    int files = std::uniform_int_distribution<int>(0, 3)(rng);
    for (int f = 0; f < files; ++f) {
      bytes64 size = std::uniform_int_distribution<bytes64>(0, 1ull << 33)(rng) >> (rng() % 34);
      fake_add_file(d.path + "\\f" + std::to_string(f), size);
      ++d.files;
      d.bytes += size;
      t.total += size;
    }
  }
  return t;
}

// Links each model directory to its record through the record's path.
void find_records(model_tree &t)
{
  std::map<std::string, int> by_path;
  for (size_t k = 0; k < t.dirs.size(); ++k)
    by_path[t.dirs[k].path] = (int)k;
  for (uword i = 1; i < dir_count; ++i) {
    std::string path = dir_name(i);
    for (uword p = dir_table[i].parent; p; p = dir_table[p].parent)
      path = std::string(dir_name(p)) + "\\" + path;
    auto it = by_path.find(path);
    ASSERT_NE(it, by_path.end()) << path;
    ASSERT_EQ(t.dirs[it->second].record, 0u) << "two records for " << path;
    t.dirs[it->second].record = i;
  }
}

void expect_table_invariants()
{
  std::vector<uword> kids(dir_count, 0);
  bytes64 sum = 0;
  for (uword i = 2; i < dir_count; ++i) {
    ASSERT_LT(dir_table[i].parent, i) << i;
    ++kids[dir_table[i].parent];
  }
  for (uword p = 1; p < dir_count; ++p) {
    const dir_record &r = dir_table[p];
    sum += r.byte_count;
    ASSERT_EQ(r.child_count, kids[p]) << p;
    for (uword k = 0; k < r.child_count; ++k) {
      uword c = r.first_child + k;
      ASSERT_EQ(dir_table[c].parent, p) << c;
      if (k) {
        ASSERT_LT(strcmp(dir_name(c - 1), dir_name(c)), 0) << c;
      }
    }
  }
  EXPECT_EQ(grand_total, sum);
}

void subtree_sum(const model_tree &t, int d, uint32_t *files, bytes64 *bytes)
{
  *files += t.dirs[d].files;
  *bytes += t.dirs[d].bytes;
  for (int kid : t.dirs[d].kids)
    subtree_sum(t, kid, files, bytes);
}

struct model_line {
  int dir;
  uword depth;
  uint32_t files;
  bytes64 bytes;
  std::string text;  // whole, before any cut
};

// guides: those of d's ancestors below the root, as the list shows them; a
// guide deeper than tree_prefix keeps shows as blanks.
void visible_lines(const model_tree &t, int d, uword depth, bool is_last, const std::string &guides,
                   std::vector<model_line> *out)
{
  const model_dir &dir = t.dirs[d];
  model_line line = {d, depth, 0, 0, ""};
  if (dir.folded) {
    subtree_sum(t, d, &line.files, &line.bytes);
  } else {
    line.files = dir.files;
    line.bytes = dir.bytes;
  }
  line.text = depth == 0 || dir.kids.empty() ? " " : dir.folded ? "+" : "-";
  line.text += guides;
  if (depth)
    line.text += is_last ? "\xC0\xC4" : "\xC3\xC4";
  line.text += dir.name;
  out->push_back(line);
  if (dir.folded)
    return;
  std::string below = guides;
  if (depth)
    below += 2 * (size_t)depth < tree_prefix_size && !is_last ? "\xB3 " : "  ";
  for (size_t k = 0; k < dir.kids.size(); ++k)
    visible_lines(t, dir.kids[k], depth + 1, k + 1 == dir.kids.size(), below, out);
}

void expect_list(const model_tree &t, float scale)
{
  std::vector<model_line> want;
  visible_lines(t, 0, 0, false, "", &want);
  ASSERT_EQ(line_count, want.size());
  bytes64 sum = 0;
  uword widest = 0;
  for (size_t k = 0; k < want.size(); ++k) {
    const report_line &line = line_table[k];
    const model_dir &d = t.dirs[want[k].dir];
    SCOPED_TRACE(d.path);
    ASSERT_EQ(line.dir, d.record);
    EXPECT_EQ(line.files, want[k].files);
    EXPECT_EQ(line.bytes, want[k].bytes);
    EXPECT_LE(line.percent, scale);
    std::string text = want[k].text.substr(0, std::min(want[k].text.size(), text_size - 1));
    EXPECT_EQ(line_text_of(line), text);
    EXPECT_EQ(line.name_col, std::min<size_t>(2 * want[k].depth + 1, text_size - 1));
    EXPECT_EQ(line.name_col + line.name_len, text.size());
    widest = std::max<uword>(widest, line.name_col + line.name_len);
    sum += line.bytes;
  }
  EXPECT_EQ(sum, grand_total);
  EXPECT_EQ(name_width, widest);
}

TEST_F(CoreTest, AnyTreeUnderAnyFoldsListsEveryByteOnceInPreOrder)
{
  std::mt19937 rng(20261222);
  for (int tree = 0; tree < 150; ++tree) {
    SCOPED_TRACE("tree " + std::to_string(tree));
    reset_core();
    model_tree t = random_tree(rng);
    scan_drive();
    ASSERT_EQ(dir_count, t.dirs.size() + 1);
    EXPECT_EQ(grand_total, t.total);
    expect_table_invariants();
    find_records(t);
    ASSERT_EQ(alloc_lines(), 1u);

    for (size_t k = 1; k < t.dirs.size(); ++k) {
      t.dirs[k].folded = !t.dirs[k].kids.empty();
      dir_table[t.dirs[k].record].collapsed = t.dirs[k].folded;
    }
    rebuild_lines(1);
    float scale = max_percent;
    expect_list(t, scale);

    for (int fold = 0; fold < 6; ++fold) {
      for (size_t k = 1; k < t.dirs.size(); ++k) {
        bool folded = !t.dirs[k].kids.empty() && fold > 0 && rng() % 2;
        t.dirs[k].folded = folded;
        dir_table[t.dirs[k].record].collapsed = folded;
      }
      rebuild_lines(1);
      EXPECT_EQ(max_percent, scale);
      expect_list(t, scale);
      if (fold == 0) {
        EXPECT_EQ(line_count, dir_count - 1);
      }
    }
  }
}

void expect_same_line(const report_line &got, const report_line &want)
{
  EXPECT_EQ(got.dir, want.dir);
  EXPECT_EQ(got.name_col, want.name_col);
  EXPECT_EQ(got.name_len, want.name_len);
  EXPECT_EQ(got.files, want.files);
  EXPECT_EQ(got.bytes, want.bytes);
  EXPECT_EQ(got.percent, want.percent);
}

// Folds and unfolds of random lines, as the browser makes them, leave after
// each one exactly the list, widths and scale that a whole rebuild gives.
// Some directories hold tens of thousands of files and bytes near the
// largest count, so that the Files column widens and sums stop at the top.
TEST_F(CoreTest, FoldingLineByLineGivesTheListOfAWholeRebuild)
{
  std::mt19937 rng(7031);
  for (int tree = 0; tree < 100; ++tree) {
    SCOPED_TRACE("tree " + std::to_string(tree));
    reset_core();
    random_tree(rng);
    scan_drive();
    for (uword i = 1; i < dir_count; ++i) {
      if (rng() % 5 == 0)
        dir_table[i].file_count = (uword)(rng() % 60000);
      if (rng() % 9 == 0)
        dir_table[i].byte_count = (1ull << 62) + rng();
      dir_table[i].collapsed = dir_table[i].child_count && rng() % 2;
    }
    dir_table[1].collapsed = 0;
    ASSERT_EQ(alloc_lines(), 1u);
    rebuild_lines(1);
    for (int step = 0; step < 40 && line_count > 1; ++step) {
      const uword n = 2 + (uword)(rng() % (line_count - 1));
      const dir_record &d = dir_table[line_table[n - 1].dir];
      set_line_fold(n, d.collapsed ? 0 : 1);
      const std::vector<report_line> got(line_table, line_table + line_count);
      const uword got_width = name_width;
      const uword got_files = files_width;
      const float got_scale = max_percent;
      rebuild_lines(1);
      ASSERT_EQ(got.size(), line_count) << "step " << step;
      for (uword k = 0; k < line_count; ++k) {
        SCOPED_TRACE("line " + std::to_string(k + 1));
        expect_same_line(got[k], line_table[k]);
      }
      EXPECT_EQ(got_width, name_width);
      EXPECT_EQ(got_files, files_width);
      EXPECT_EQ(got_scale, max_percent);
    }
  }
}

}  // namespace
