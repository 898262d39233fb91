// The scan of the directory table over the OS/2 services, on a real tree.
#include "core/dir_table.h"
#include "tests/fakes/core_state.h"
#include "tests/fakes/scan_recorder.h"
#include "tree_fixture.h"

namespace {

class ScanTest : public TreeTest {
protected:
  void SetUp() override
  {
    TreeTest::SetUp();
    reset_core_state();
    scan_recorder_reset();
  }
};

// C:        a.txt 100, .profile 5, link -> zeta (4 bytes), big 5 GiB
//   .cache  h 3
//   Alpha
//     sub   g 7, a hard link of a.txt (counted in C: already)
//   zeta    f 1000
TEST_F(ScanTest, TableHoldsTheTreeSortedWithItsCounts)
{
  const bytes64 big = 5ull << 30;
  make_file("a.txt", 100);
  make_file(".profile", 5);
  make_file("big", big);
  make_dir("zeta");
  make_file("zeta/f", 1000);
  make_symlink("zeta", "link");
  make_dir(".cache");
  make_file(".cache/h", 3);
  make_dir("Alpha");
  make_dir("Alpha/sub");
  make_file("Alpha/sub/g", 7);
  make_hard_link("a.txt", "Alpha/sub/a.txt");

  ASSERT_EQ(add_dir("C:"), 1u);
  scan_dir(1);

  expect_dir_table({
      {"C:", 0, 2, 3, 4, 100 + 5 + 4 + big},
      {".cache", 1, 0, 0, 1, 3},
      {"Alpha", 1, 5, 1, 0, 0},
      {"zeta", 1, 0, 0, 1, 1000},
      {"sub", 3, 0, 0, 2, 7},
  });
  EXPECT_EQ(grand_total, 100 + 5 + 4 + big + 3 + 1000 + 7);
  EXPECT_EQ(scan_recorder_counts(), (std::vector<uword>{2, 3, 4, 5}));
  EXPECT_EQ(scan_incomplete, 0u);
}

}  // namespace
