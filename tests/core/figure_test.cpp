// The two figures of a tree, the files' lengths and the bytes they take on
// the disk: the sums, the lines, the order by size and the files of one
// directory in each, against sums counted here from the files themselves,
// and the switch between them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/figure_switch.h"
#include "core/file_list.h"
#include "core/size_order.h"
#include "core/tree_change.h"
#include "core_fixture.h"
#include "tests/fakes/fake_platform.h"

namespace {

struct test_file {
  std::string path;  // "C:\DIR\NAME"
  bytes64 length;
  bytes64 disk_use;
};

struct tree_case {
  std::string what;
  std::vector<test_file> files;
};

// A file's disk use where the drive allocates whole clusters.
bytes64 in_clusters(bytes64 length, bytes64 cluster)
{
  return (length + cluster - 1) / cluster * cluster;
}

// Files of the lengths that sit around a cluster's edges, in a directory and
// one below it, on a drive of clusters of cluster bytes.
tree_case cluster_case(bytes64 cluster)
{
  tree_case c{"clusters of " + std::to_string(cluster) + " bytes", {}};
  const bytes64 lengths[] = {0, 1, 511, 512, 513, 4095, 4097, 65535, 65536, 65537, 1000000};
  int k = 0;
  for (bytes64 length : lengths) {
    const std::string dir = k % 2 ? "C:\\DATA\\OLD\\" : "C:\\DATA\\";
    c.files.push_back({dir + "F" + std::to_string(k++), length, in_clusters(length, cluster)});
  }
  c.files.push_back({"C:\\ROOT.TXT", 3, in_clusters(3, cluster)});
  return c;
}

std::vector<tree_case> tree_cases()
{
  std::vector<tree_case> cases = {
      {"a sparse file beside a small one",
       {{"C:\\VM\\DISK.IMG", 1ull << 30, 8192},
        {"C:\\VM\\NOTES", 10, 4096},
        {"C:\\TOP", 100, 4096}}},
      {"small files, more disk use than length",
       {{"C:\\SRC\\A.C", 1, 4096},
        {"C:\\SRC\\B.C", 1, 4096},
        {"C:\\SRC\\INC\\B.H", 100, 4096},
        {"C:\\SRC\\INC\\DEEP\\X", 4097, 8192}}},
      // The scan meets a file with two links twice; the later link is a file
      // of 0 bytes in both figures.
      {"a hard-linked file counted once",
       {{"C:\\A\\LINK", 5000, 8192}, {"C:\\B\\LINK", 0, 0}, {"C:\\B\\OWN", 1, 4096}}},
      {"disk use past 4 GiB",
       {{"C:\\BIG\\ONE", 3000000000ull, 3000000512ull}, {"C:\\BIG\\TWO", 3000000000ull, 4096}}},
  };
  for (bytes64 cluster : {512ull, 2048ull, 4096ull, 32768ull, 65536ull})
    cases.push_back(cluster_case(cluster));
  return cases;
}

// The path of directory i as the fake names it: "C:" and the names below.
std::string path_of(uword i)
{
  std::string path = dir_name(i);
  for (uword p = dir_table[i].parent; p; p = dir_table[p].parent)
    path = std::string(dir_name(p)) + "\\" + path;
  return path;
}

bytes64 figure_of(const test_file &f, uword figure)
{
  return figure == figure_disk_use ? f.disk_use : f.length;
}

// The bytes of the files directly in dir, or anywhere below it with whole.
bytes64 count_files(const std::vector<test_file> &files, const std::string &dir, uword figure,
                    bool whole)
{
  bytes64 sum = 0;
  const std::string prefix = dir + "\\";
  for (const test_file &f : files) {
    if (f.path.compare(0, prefix.size(), prefix) != 0)
      continue;
    if (whole || f.path.find('\\', prefix.size()) == std::string::npos)
      sum += figure_of(f, figure);
  }
  return sum;
}

class Figures : public CoreTest {
protected:
  void TearDown() override
  {
    drop_file_list();
    CoreTest::TearDown();
  }

  void scan_and_list(const std::vector<test_file> &files)
  {
    for (const test_file &f : files)
      fake_add_file(f.path, f.length, f.disk_use);
    scan_drive();
    ASSERT_TRUE(alloc_lines());
    fold_below_root();
    rebuild_lines(1);
  }

  uword dir_named(const std::string &path)
  {
    for (uword i = 1; i < dir_count; ++i)
      if (path_of(i) == path)
        return i;
    return 0;
  }
};

TEST_F(Figures, SumsLinesAndSharesFollowTheFigureShown)
{
  for (const tree_case &c : tree_cases()) {
    SCOPED_TRACE(c.what);
    reset_core();
    scan_and_list(c.files);
    for (uword figure : {figure_disk_use, figure_length, figure_disk_use}) {
      SCOPED_TRACE(figure == figure_disk_use ? "disk use" : "length");
      show_figure(figure);
      EXPECT_EQ(grand_total, count_files(c.files, "C:", figure, true));
      for (uword i = 1; i < dir_count; ++i) {
        SCOPED_TRACE(path_of(i));
        EXPECT_EQ(dir_table[i].tree_bytes, count_files(c.files, path_of(i), figure, true));
        EXPECT_EQ(own_bytes(&dir_table[i]), count_files(c.files, path_of(i), figure, false));
      }
      for (uword k = 0; k < line_count; ++k) {
        const report_line &line = line_table[k];
        const dir_record &r = dir_table[line.dir];
        SCOPED_TRACE(path_of(line.dir));
        EXPECT_EQ(line.bytes, count_files(c.files, path_of(line.dir), figure, r.collapsed != 0));
        const double share = grand_total ? (double)line.bytes / (double)grand_total * 100.0 : 0.0;
        EXPECT_NEAR(line.percent, share, 1e-3);
      }
    }
  }
}

struct line_seen {
  uword dir;
  bytes64 bytes;
  uint32_t files;
  float percent;
  bool operator==(const line_seen &o) const
  {
    return dir == o.dir && bytes == o.bytes && files == o.files && percent == o.percent;
  }
};

std::vector<line_seen> lines_now()
{
  std::vector<line_seen> out;
  for (uword k = 0; k < line_count; ++k)
    out.push_back(
        {line_table[k].dir, line_table[k].bytes, line_table[k].files, line_table[k].percent});
  return out;
}

float largest_percent()
{
  float most = 0.0f;
  for (uword k = 0; k < line_count; ++k)
    most = line_table[k].percent > most ? line_table[k].percent : most;
  return most;
}

// The root's own file is small on the disk and large in length: the bar
// scale of each figure is its own first list's, and it comes back with it.
TEST_F(Figures, SwitchingBackGivesTheSameLinesFoldsAndScale)
{
  scan_and_list({{"C:\\BIG.IMG", 1000000, 4096},
                 {"C:\\A\\SMALL", 10, 4096},
                 {"C:\\A\\DEEP\\X", 10, 4096},
                 {"C:\\B\\Y", 5000, 8192}});
  const std::vector<line_seen> lengths = lines_now();
  const float length_scale = max_percent;
  const uword a = dir_named("C:\\A");
  ASSERT_NE(a, 0u);
  ASSERT_EQ(dir_table[a].collapsed, 1u);

  show_figure(figure_disk_use);
  EXPECT_EQ(shown_figure, (uword)figure_disk_use);
  EXPECT_EQ(line_count, lengths.size());
  EXPECT_EQ(dir_table[a].collapsed, 1u);
  EXPECT_FLOAT_EQ(max_percent, largest_percent());
  EXPECT_NE(max_percent, length_scale);
  const std::vector<line_seen> disk_use = lines_now();
  const float disk_scale = max_percent;

  show_figure(figure_length);
  EXPECT_EQ(lines_now(), lengths);
  EXPECT_EQ(max_percent, length_scale);
  show_figure(figure_disk_use);
  EXPECT_EQ(lines_now(), disk_use);
  EXPECT_EQ(max_percent, disk_scale);
}

// BIG is long and sparse, MANY short files that take whole blocks.
TEST_F(Figures, OrderBySizeFollowsTheFigure)
{
  std::vector<test_file> files = {{"C:\\BIG\\SPARSE", 1000000, 4096}};
  for (int k = 0; k < 10; ++k)
    files.push_back({"C:\\MANY\\F" + std::to_string(k), 1, 4096});
  scan_and_list(files);
  ASSERT_TRUE(set_size_order(1));
  rebuild_lines(1);
  const uword big = dir_named("C:\\BIG");
  const uword many = dir_named("C:\\MANY");
  EXPECT_EQ(first_child_in_order(1), big);
  show_figure(figure_disk_use);
  EXPECT_EQ(first_child_in_order(1), many);
  EXPECT_EQ(line_table[1].dir, many);
  show_figure(figure_length);
  EXPECT_EQ(first_child_in_order(1), big);
}

TEST_F(Figures, FilesOfADirectoryComeInTheFigureShown)
{
  scan_and_list({{"C:\\D\\SPARSE", 1000000, 4096},
                 {"C:\\D\\SMALL", 3, 4096},
                 {"C:\\D\\MID", 9000, 12288},
                 {"C:\\D\\EMPTY", 0, 0}});
  const uword d = dir_named("C:\\D");
  using kept = std::vector<std::pair<std::string, bytes64>>;
  auto read = [d]() {
    EXPECT_EQ(read_file_list(d), (uword)files_read);
    kept out;
    for (uword k = 0; k < file_kept; ++k)
      out.push_back({file_items[k].name, file_items[k].size});
    return out;
  };
  EXPECT_EQ(read(), (kept{{"SPARSE", 1000000}, {"MID", 9000}, {"SMALL", 3}, {"EMPTY", 0}}));
  EXPECT_EQ(file_bytes, 1009003u);
  show_figure(figure_disk_use);
  EXPECT_EQ(read(), (kept{{"MID", 12288}, {"SMALL", 4096}, {"SPARSE", 4096}, {"EMPTY", 0}}));
  EXPECT_EQ(file_bytes, 20480u);
  EXPECT_EQ(file_total, 4u);
}

// The DOS program keeps a directory's disk use in whole sectors, every
// cluster's multiple; the OS/2 program keeps it to the byte.
TEST_F(Figures, DiskUseIsKeptInWholeUnits)
{
  const bytes64 uses[] = {1, 511, 512, 513, 1000000, 3000000000ull};
  std::vector<test_file> files;
  bytes64 want = 0;
  int k = 0;
  for (bytes64 use : uses) {
    files.push_back({"C:\\D\\F" + std::to_string(k++), use, use});
    want += (use + alloc_unit_bytes - 1) / alloc_unit_bytes * alloc_unit_bytes;
  }
  scan_and_list(files);
  show_figure(figure_disk_use);
  EXPECT_EQ(own_bytes(&dir_table[dir_named("C:\\D")]), want);
  EXPECT_EQ(grand_total, want);
}

// A directory read again counts its files' disk use afresh, not on top of
// what it had.
TEST_F(Figures, ADirectoryReadAgainCountsItsDiskUseOnce)
{
  scan_and_list({{"C:\\D\\A", 10, 4096}, {"C:\\D\\E\\B", 20, 4096}});
  show_figure(figure_disk_use);
  fake_add_file("C:\\D\\C", 5000, 8192);
  const uword d = dir_named("C:\\D");
  ASSERT_TRUE(reread_subtree(d));
  ASSERT_TRUE(refit_lines());
  rebuild_lines(1);
  EXPECT_EQ(own_bytes(&dir_table[dir_named("C:\\D")]), 4096u + 8192u);
  EXPECT_EQ(dir_table[dir_named("C:\\D")].tree_bytes, 4096u + 8192u + 4096u);
  EXPECT_EQ(grand_total, 16384u);
}

}  // namespace
