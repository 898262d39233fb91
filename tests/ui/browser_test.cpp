// The browser over hand-built directory tables on the memory console: the
// first page, the page keys and their clamps, folding, and what each key
// redraws.
#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "alloc_fault.h"
#include "core/dir_table.h"
#include "core/report.h"
#include "core/size_text.h"
#include "program_state.h"
#include "tests/fakes/fake_platform.h"
#include "ui/browser.h"
#include "ui/frame.h"
#include "ui/rows.h"

namespace {

using cells = std::vector<std::pair<int, int>>;

class Browser : public testing::Test {
protected:
  int cols = 80;
  int rows = 25;

  void SetUp() override
  {
    fake_reset();
    alloc_fault_clear();
    reset_core_state();
  }
  void TearDown() override
  {
    reset_core_state();
  }

  void open_screen(int c, int r)
  {
    cols = c;
    rows = r;
    open_test_screen(c, r);
  }

  // The first list, every directory marked folded staying folded.
  void build_lines()
  {
    build_test_lines();
  }

  // C: and n − 1 subdirectories D01, D02 ... without subdirectories.
  void flat_list(int n)
  {
    add_flat_dirs(n);
    build_lines();
  }

  // Lines: 1 C:, 2 +A (a1 a2 a3 folded), 3 B, 4 -C, 5 c1, 6 c2.
  void fold_tree()
  {
    add_fold_tree();
    build_lines();
  }

  // C:, leaves L01 ... and last Z with z1 ... z5 unfolded: leaves + 7 lines.
  uword tail_tree(int leaves)
  {
    // Records: 1 C:, 2 to leaves + 1 the leaves, then Z and its z1 ... z5.
    const uword z = (uword)(leaves + 2);
    std::vector<std::string> names;
    for (int k = 1; k <= leaves; k++) {
      char name[16];
      snprintf(name, sizeof name, "L%02d", k);
      names.push_back(name);
    }
    for (int k = 1; k <= 5; k++)
      names.push_back("z" + std::to_string(k));
    std::vector<test_dir> dirs = {{"C:", 0, 2, (uword)(leaves + 1), 1, 100}};
    for (int k = 1; k <= leaves; k++)
      dirs.push_back({names[(size_t)k - 1].c_str(), 1, 0, 0, 1, (bytes64)(10 * k)});
    dirs.push_back({"Z", 1, (uword)(z + 1), 5, 1, 500});
    for (int k = 1; k <= 5; k++)
      dirs.push_back({names[(size_t)(leaves + k - 1)].c_str(), z, 0, 0, 1, (bytes64)k});
    load_dir_table(dirs);
    build_lines();
    return z;
  }

  list_view view(const screen &s)
  {
    return view_of(s, cols, rows);
  }
  mem_cell at(const screen &s, int col, int row)
  {
    return cell_of(s, cols, col, row);
  }

  // The cells draw_line_name writes for line n shown with top line top.
  cells name_and_stats(uword n, int top)
  {
    const report_line &line = line_table[n - 1];
    const int row = (int)n - top + 5;
    cells out;
    for (int k = 0; k < (int)(line_text_of(line).size() - line.name_col); k++)
      out.push_back({3 + line.name_col + k, row});
    for (int col = cols - 26; col <= cols - 2; col++)
      out.push_back({col, row});
    return out;
  }

  // Every cell a full redraw writes when the first shown rows show lines:
  // columns 3 to W − 2 of those (their statistics end at W − 2), columns 3 to
  // W − 3 of the blank rows below them.
  cells list_rows(int shown)
  {
    cells out;
    for (int row = 5; row <= rows - 3; row++) {
      const int last = row - 5 < shown ? cols - 2 : cols - 3;
      for (int col = 3; col <= last; col++)
        out.push_back({col, row});
    }
    return out;
  }
};

cells sorted(cells c)
{
  std::sort(c.begin(), c.end(), [](auto a, auto b) {
    return a.second != b.second ? a.second < b.second : a.first < b.first;
  });
  return c;
}

cells drawn(const screen &s, int cols)
{
  return sorted(drawn_cells(s, cols));
}

std::vector<uword> repeat(uword key, int times)
{
  return std::vector<uword>((size_t)times, key);
}

std::vector<uword> operator+(std::vector<uword> a, const std::vector<uword> &b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string stats_text(const report_line &line)
{
  char text[64];
  snprintf(text, sizeof text, " %5ld  %8s  %6.2f ", (long)line.files, format_size(line.bytes),
           (double)line.percent);
  return text;
}

TEST_F(Browser, FirstPassDrawsBoxHeaderAndPageAndHighlightsTheRoot)
{
  // Percentages 20, 40, 10, 0, 30: D01 holds the largest share.
  load_dir_table({{"C:", 0, 2, 4, 1, 1000},
                  {"D01", 1, 0, 0, 2, 2000},
                  {"D02", 1, 0, 0, 3, 500},
                  {"D03", 1, 0, 0, 0, 0},
                  {"D04", 1, 0, 0, 4, 1500}});
  build_lines();
  open_screen(80, 25);
  const screen opened = mem_console_snapshot();

  const screen first = browse_with_keys({}, cols, rows).screens.at(0);

  // The box from (2, 4) to (78, 23) with its shadow in column 79; the header
  // covers its top edge from column 54 on.
  EXPECT_EQ(at(first, 2, 4), (mem_cell{0xDC, 0x71}));
  EXPECT_EQ(at(first, 79, 4), at(opened, 79, 4));
  EXPECT_EQ(at(first, 2, 5), (mem_cell{' ', 0x18}));
  EXPECT_EQ(at(first, 78, 22), (mem_cell{' ', 0x18}));
  EXPECT_EQ(at(first, 79, 5), (mem_cell{0xDB, 0x18}));
  EXPECT_EQ(at(first, 2, 23), (mem_cell{0xDC, 0x17}));
  EXPECT_EQ(at(first, 78, 23), (mem_cell{0xDC, 0x18}));
  EXPECT_EQ(at(first, 79, 23), (mem_cell{0xDB, 0x18}));
  for (int col = 1; col <= 80; col++) {
    EXPECT_EQ(at(first, col, 24), at(opened, col, 24)) << col;
    EXPECT_EQ(at(first, col, 25), at(opened, col, 25)) << col;
  }

  // The header over the statistics, white on blue.
  EXPECT_EQ(text_of(first, 80, 4, 54, 78), " Files  Dir Size  %Total ");
  for (int col = 54; col <= 78; col++)
    EXPECT_EQ(at(first, col, 4).attr, 0x1F) << col;
  EXPECT_EQ(at(first, 53, 4), (mem_cell{0xDC, 0x71}));

  // Line 1 highlighted over its name and statistics only.
  EXPECT_EQ(text_of(first, 80, 5, 3, 9), " C:    ");
  EXPECT_EQ(at(first, 3, 5).attr, 0x1F);
  EXPECT_EQ(at(first, 4, 5).attr, 0x4E);
  EXPECT_EQ(at(first, 5, 5).attr, 0x4E);
  EXPECT_EQ(at(first, 6, 5).attr, 0x1F);
  EXPECT_EQ(text_of(first, 80, 5, 54, 78), stats_text(line_table[0]));
  for (int col = 54; col <= 78; col++)
    EXPECT_EQ(at(first, col, 5).attr, 0x4E) << col;

  // The bar area is 2 × (80 − 31 − 6) half columns: D01, at the largest
  // share, fills its 43 columns with full blocks, then one blank and the
  // statistics at column 54.
  EXPECT_EQ(text_of(first, 80, 6, 3, 9), std::string(" \xC3\xC4"
                                                     "D01 "));
  for (int col = 10; col <= 52; col++)
    EXPECT_EQ(at(first, col, 6), (mem_cell{0xDB, 0x1C})) << col;
  EXPECT_EQ(at(first, 53, 6).ch, ' ');
  EXPECT_EQ(text_of(first, 80, 6, 54, 78), stats_text(line_table[1]));
  EXPECT_EQ(at(first, 54, 6).attr, 0x1F);

  EXPECT_EQ(text_of(first, 80, 9, 3, 9), std::string(" \xC0\xC4"
                                                     "D04 "));
  for (int row = 10; row <= 22; row++)
    for (int col = 3; col <= 77; col++)
      EXPECT_EQ(at(first, col, row), (mem_cell{' ', 0x1F})) << col << "," << row;
}

TEST_F(Browser, PageKeysOnThirtyLinesFollowTheClamps)
{
  flat_list(30);
  open_screen(80, 25);

  key_run run = browse_with_keys({key_pgdn, key_end, key_pgup, key_home, key_pgup}, cols, rows);

  const int expected[][2] = {{1, 1}, {13, 19}, {13, 30}, {1, 12}, {1, 1}, {1, 1}};
  ASSERT_EQ(run.screens.size(), 6u);
  for (size_t k = 0; k < run.screens.size(); k++) {
    EXPECT_EQ(view(run.screens[k]).top_line, expected[k][0]) << "screen " << k;
    EXPECT_EQ(view(run.screens[k]).cur_line, expected[k][1]) << "screen " << k;
  }
}

TEST_F(Browser, ShortListKeepsTopLineAndSelectsItsLastLine)
{
  flat_list(5);
  open_screen(80, 25);

  key_run run = browse_with_keys({key_end, key_home, key_pgdn, key_down}, cols, rows);

  const int expected_cur[] = {1, 5, 1, 5, 5};
  ASSERT_EQ(run.screens.size(), 5u);
  for (size_t k = 0; k < run.screens.size(); k++) {
    EXPECT_EQ(view(run.screens[k]).top_line, 1) << "screen " << k;
    EXPECT_EQ(view(run.screens[k]).cur_line, expected_cur[k]) << "screen " << k;
  }
  for (int row = 10; row <= 22; row++)
    EXPECT_EQ(text_of(run.screens[4], 80, row, 3, 77), std::string(75, ' ')) << row;
}

struct idle_key_case {
  const char *what;
  std::vector<uword> moves;  // from line 1 to the line the key is tried on
  uword key;
};

TEST_F(Browser, KeysThatChangeNothingDrawNothing)
{
  // Lines: 1 C:, 2 +A, 3 B, 4 -C, 5 c1, 6 c2.
  const idle_key_case cases[] = {
      {"Up on line 1", {}, key_up},
      {"Home on line 1", {}, key_home},
      {"Page Up on line 1", {}, key_pgup},
      {"Down on the last line", {key_end}, key_down},
      {"End on the last line", {key_end}, key_end},
      {"Page Down on the last line", {key_end}, key_pgdn},
      {"Enter on line 1", {}, key_enter},
      {"+ on line 1", {}, key_plus},
      {"- on line 1", {}, key_minus},
      {"Enter on a leaf", {key_down, key_down}, key_enter},
      {"+ on a leaf", {key_down, key_down}, key_plus},
      {"- on a leaf", {key_down, key_down}, key_minus},
      {"+ on an unfolded directory", repeat(key_down, 3), key_plus},
      {"- on a folded directory", {key_down}, key_minus},
      {"F2", {key_down}, 0x3C00},
      {"a letter", {key_down}, 'z'},
      {"a character above 127", {key_down}, 0xE0},
      {"Enter's scan code", {key_down}, 0x1C00},
  };
  for (const idle_key_case &c : cases) {
    SCOPED_TRACE(c.what);
    reset_core_state();
    fake_reset();
    fold_tree();
    open_screen(80, 25);

    const int poison_at = (int)c.moves.size();
    key_run run = browse_with_keys(c.moves + std::vector<uword>{c.key}, cols, rows, poison_at);

    ASSERT_EQ(run.screens.size(), c.moves.size() + 2);
    EXPECT_EQ(drawn(run.screens.back(), cols), cells{});
    EXPECT_EQ(line_count, 6u);
    EXPECT_EQ(dir_table[2].collapsed, 1u);
    EXPECT_EQ(dir_table[4].collapsed, 0u);
  }
}

struct move_case {
  const char *what;
  std::vector<uword> moves;
  uword key;
  uword old_line;
  uword new_line;
};

TEST_F(Browser, MoveWithinThePageRewritesOnlyTheTwoNamesAndStatistics)
{
  const move_case cases[] = {
      {"Down from line 1", {}, key_down, 1, 2},
      {"Up from line 3", {key_down, key_down}, key_up, 3, 2},
      {"Home from line 9", repeat(key_down, 8), key_home, 9, 1},
      {"End from line 2", {key_down}, key_end, 2, 18},
  };
  for (const move_case &c : cases) {
    SCOPED_TRACE(c.what);
    reset_core_state();
    fake_reset();
    flat_list(18);
    open_screen(80, 25);

    const int poison_at = (int)c.moves.size();
    key_run run = browse_with_keys(c.moves + std::vector<uword>{c.key}, cols, rows, poison_at);
    const screen &before = run.screens.at((size_t)poison_at);
    const screen &after = run.screens.back();

    cells expected = name_and_stats(c.old_line, 1);
    cells added = name_and_stats(c.new_line, 1);
    expected.insert(expected.end(), added.begin(), added.end());
    ASSERT_EQ(drawn(after, cols), sorted(expected));
    for (auto [col, row] : name_and_stats(c.old_line, 1))
      EXPECT_EQ(at(after, col, row), (mem_cell{at(before, col, row).ch, 0x1F}));
    for (auto [col, row] : name_and_stats(c.new_line, 1))
      EXPECT_EQ(at(after, col, row), (mem_cell{at(before, col, row).ch, 0x4E}));
  }
}

TEST_F(Browser, ScrollingByOneLineRedrawsEveryListRow)
{
  const move_case cases[] = {
      {"Down from the last row", repeat(key_down, 17), key_down, 18, 19},
      {"Up from the first row", repeat(key_down, 18) + repeat(key_up, 17), key_up, 2, 1},
  };
  for (const move_case &c : cases) {
    SCOPED_TRACE(c.what);
    reset_core_state();
    fake_reset();
    flat_list(30);
    open_screen(80, 25);

    const int poison_at = (int)c.moves.size();
    key_run run = browse_with_keys(c.moves + std::vector<uword>{c.key}, cols, rows, poison_at);
    const screen &before = run.screens.at((size_t)poison_at);
    const screen &after = run.screens.back();

    EXPECT_EQ(view(after).cur_line, (int)c.new_line);
    EXPECT_EQ(view(after).top_line, view(before).top_line + (c.key == key_down ? 1 : -1));
    EXPECT_EQ(drawn(after, cols), list_rows(18));
  }
}

struct fold_case {
  const char *what;
  std::vector<uword> moves;
  uword key;
  uword dir;                       // the directory folded or unfolded
  uword collapsed;                 // its flag afterwards
  uword lines;                     // line_count afterwards
  std::vector<std::string> texts;  // rows 5 on, from column 3
};

TEST_F(Browser, FoldingKeysRebuildTheListAndKeepTheSelection)
{
  const std::string b3 = "\xB3", c0 = "\xC0\xC4", c3 = "\xC3\xC4";
  const fold_case cases[] = {
      {"Enter on a folded directory",
       {key_down},
       key_enter,
       2,
       0,
       9,
       {" C:", "-" + c3 + "A", " " + b3 + " " + c3 + "a1", " " + b3 + " " + c3 + "a2",
        " " + b3 + " " + c0 + "a3", " " + c3 + "B", "-" + c0 + "C", "   " + c3 + "c1",
        "   " + c0 + "c2"}},
      {"+ on a folded directory",
       {key_down},
       key_plus,
       2,
       0,
       9,
       {" C:", "-" + c3 + "A", " " + b3 + " " + c3 + "a1"}},
      {"Enter on an unfolded directory",
       repeat(key_down, 3),
       key_enter,
       4,
       1,
       4,
       {" C:", "+" + c3 + "A", " " + c3 + "B", "+" + c0 + "C"}},
      {"- on an unfolded directory",
       repeat(key_down, 3),
       key_minus,
       4,
       1,
       4,
       {" C:", "+" + c3 + "A", " " + c3 + "B", "+" + c0 + "C"}},
  };
  for (const fold_case &c : cases) {
    SCOPED_TRACE(c.what);
    reset_core_state();
    fake_reset();
    fold_tree();
    open_screen(80, 25);
    const int selected = (int)c.moves.size() + 1;

    const int poison_at = (int)c.moves.size();
    key_run run = browse_with_keys(c.moves + std::vector<uword>{c.key}, cols, rows, poison_at);
    const screen &after = run.screens.back();

    EXPECT_EQ(dir_table[c.dir].collapsed, c.collapsed);
    EXPECT_EQ(line_count, c.lines);
    EXPECT_EQ(view(after).top_line, 1);
    EXPECT_EQ(view(after).cur_line, selected);
    for (size_t k = 0; k < c.texts.size(); k++)
      EXPECT_EQ(text_of(after, cols, 5 + (int)k, 3, 2 + (int)c.texts[k].size()), c.texts[k])
          << "row " << 5 + k;
    EXPECT_EQ(drawn(after, cols), list_rows((int)c.lines));
  }
}

TEST_F(Browser, FoldingNearTheEndPullsTopLineBack)
{
  struct {
    int leaves;
    int top_before;
    int top_after;
  } const cases[] = {
      {23, 13, 8},  // 30 lines, 25 after the fold
      {13, 3, 1},   // 20 lines, 15 after: shorter than the page
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.leaves);
    reset_core_state();
    fake_reset();
    const uword z = tail_tree(c.leaves);
    open_screen(80, 25);
    const int z_line = c.leaves + 2;

    key_run run =
        browse_with_keys({key_end, key_up, key_up, key_up, key_up, key_up, key_minus}, cols, rows);

    EXPECT_EQ(dir_table[z].collapsed, 1u);
    EXPECT_EQ(line_count, (uword)z_line);
    EXPECT_EQ(view(run.screens.at(6)).top_line, c.top_before);
    EXPECT_EQ(view(run.screens.at(6)).cur_line, z_line);
    EXPECT_EQ(view(run.screens.back()).top_line, c.top_after);
    EXPECT_EQ(view(run.screens.back()).cur_line, z_line);
  }
}

TEST_F(Browser, EightRowScreenShowsOneListRow)
{
  flat_list(5);
  open_screen(80, 8);

  key_run run = browse_with_keys({key_down, key_end, key_up, key_home}, cols, rows);

  const int expected[] = {1, 2, 5, 4, 1};
  ASSERT_EQ(run.screens.size(), 5u);
  for (size_t k = 0; k < run.screens.size(); k++) {
    EXPECT_EQ(view(run.screens[k]).top_line, expected[k]) << "screen " << k;
    EXPECT_EQ(view(run.screens[k]).cur_line, expected[k]) << "screen " << k;
  }
  EXPECT_EQ(at(run.screens[0], 2, 4), (mem_cell{0xDC, 0x71}));
  EXPECT_EQ(at(run.screens[0], 2, 6), (mem_cell{0xDC, 0x17}));
  EXPECT_EQ(text_of(run.screens[0], 80, 4, 54, 78), " Files  Dir Size  %Total ");
}

TEST_F(Browser, ScreensTooLowForAListRowDrawNothingAndEndOnEsc)
{
  for (int height : {7, 6, 5, 4, 3, 1}) {
    SCOPED_TRACE(height);
    reset_core_state();
    fake_reset();
    flat_list(5);
    open_screen(80, height);
    const screen before = mem_console_snapshot();

    fake_push_keys({key_down, key_end, key_pgdn, key_enter, key_minus, key_esc, key_down});
    int reads = 0;
    fake_on_read_key([&reads] { reads++; });
    browse();
    fake_on_read_key(nullptr);

    EXPECT_EQ(reads, 6);
    EXPECT_EQ(mem_console_snapshot(), before);
    EXPECT_EQ(line_count, 5u);
  }
}

// C: with A, whose two subdirectories hold 60,000 files each, and B. Folded,
// A counts 120,000 files: the Files column and its header take a sixth
// column from the bar area for the whole list. Unfolded, A's own count is
// small again and the header is back in its place on the box's edge.
TEST_F(Browser, SixDigitCountWidensTheFilesColumnOfTheWholeList)
{
  load_dir_table({{"C:", 0, 2, 2, 1, 100},
                  {"A", 1, 4, 2, 1, 100},
                  {"B", 1, 0, 0, 2, 200},
                  {"a1", 2, 0, 0, 60000, 300},
                  {"a2", 2, 0, 0, 60000, 400}});
  dir_table[2].collapsed = 1;
  build_lines();
  open_screen(80, 25);

  key_run run = browse_with_keys({key_down, key_enter}, cols, rows);
  ASSERT_EQ(run.screens.size(), 3u);

  const screen &wide = run.screens[0];
  EXPECT_EQ(text_of(wide, 80, 4, 53, 78), "  Files  Dir Size  %Total ");
  EXPECT_EQ(at(wide, 52, 4), (mem_cell{0xDC, 0x71}));
  EXPECT_EQ(text_of(wide, 80, 6, 53, 78), " 120001      800b   72.73 ");
  EXPECT_EQ(text_of(wide, 80, 5, 53, 78), "      1      100b    9.09 ");
  // The bar area ends one column further left: 2 × (80 − 31 − 1 − 4)
  // half columns from column 8.
  EXPECT_EQ(at(wide, 51, 6), (mem_cell{0xDB, 0x1C}));
  EXPECT_EQ(at(wide, 52, 6), (mem_cell{' ', 0x1F}));

  const screen &unfolded = run.screens.back();
  EXPECT_EQ(text_of(unfolded, 80, 4, 53, 78), "\xDC Files  Dir Size  %Total ");
  EXPECT_EQ(at(unfolded, 53, 4), (mem_cell{0xDC, 0x71}));
  EXPECT_EQ(text_of(unfolded, 80, 7, 54, 78), " 60000      300b   27.27 ");
  EXPECT_EQ(text_of(unfolded, 80, 6, 54, 78), "     1      100b    9.09 ");
  EXPECT_EQ(view(unfolded).cur_line, 2);
}

// A line whose text has no room for its name (the DOS build's texts are full
// at depth 15, the OS/2 build's at depth 127) still shows its name, taken
// from the directory table, after its fold mark and the nearest of its tree
// lines: the names' column keeps the name its least room.
TEST_F(Browser, LineWhoseTextCannotHoldItsNameShowsTheNameAfterShortTreeLines)
{
  const uword depth = (uword)((text_size - 2) / 2);
  // Record d + 1 is the only child of record d, down to NAME.
  std::vector<test_dir> dirs = {{"C:", 0, 2, 1, 0, 0}};
  for (uword d = 1; d <= depth; ++d) {
    const bool last = d == depth;
    dirs.push_back(
        {last ? "NAME" : "d", d, (uword)(last ? 0 : d + 2), (uword)(last ? 0 : 1), 1, d});
  }
  load_dir_table(dirs);
  build_lines();
  for (uword i = 2; i < dir_count; ++i)
    dir_table[i].collapsed = 0;
  rebuild_lines(1);
  ASSERT_EQ(line_count, depth + 1);
  open_screen(80, 25);

  key_run run = browse_with_keys({key_end}, cols, rows);

  const report_line &line = line_table[depth];
  const std::string text = line_text_of(line);
  ASSERT_EQ((size_t)line.name_col, text.size());
  // The names' column: the whole text on DOS (31), the room there is on OS/2.
  const int column = (int)list_name_width();
  ASSERT_EQ(column, text_size == 32 ? 31 : 49);
  const int guides = column - (int)name_keep_cols;
  const std::string shown =
      text.substr(0, 1) + text.substr(line.name_col - (size_t)(guides - 1)) + "NAME";
  const screen &last = run.screens.back();
  const int row = std::min(5 + (int)depth, rows - 3);
  EXPECT_EQ(text_of(last, 80, row, 3, 2 + (int)shown.size()), shown);
  for (int col = 3 + guides; col < 3 + guides + 4; ++col)
    EXPECT_EQ(at(last, col, row).attr, 0x4E) << col;
  EXPECT_EQ(at(last, 3 + column, row), (mem_cell{' ', 0x1F}));
}

TEST_F(Browser, LongNamesOnNarrowScreensKeepTheRowsInsideTheBox)
{
  // Texts of 15 columns where 40 − 31 = 9 are left for them, and a screen
  // too narrow for any name.
  for (int width : {40, 30}) {
    SCOPED_TRACE(width);
    reset_core_state();
    fake_reset();
    load_dir_table({{"C:", 0, 2, 2, 1, 1000},
                    {"ABCDEFGH.TXT", 1, 0, 0, 2, 2000},
                    {"IJKLMNOP.TXT", 1, 0, 0, 3, 3000}});
    build_lines();
    open_screen(width, 25);
    poison_screen(width, 25);

    const screen first = browse_with_keys({}, cols, rows).screens.at(0);

    if (width == 40) {
      for (int row = 5; row <= 7; row++)
        EXPECT_EQ(text_of(first, 40, row, 14, 38), stats_text(line_table[row - 5])) << row;
    }
    for (int row = 1; row <= 25; row++) {
      EXPECT_EQ(at(first, 1, row), poison_cell) << row;
      EXPECT_EQ(at(first, width, row), poison_cell) << row;
      if (width == 40 && row >= 5 && row <= 23) {
        EXPECT_EQ(at(first, width - 1, row), (mem_cell{0xDB, 0x18})) << row;
      }
    }
    for (int col = 1; col <= width; col++) {
      EXPECT_EQ(at(first, col, 24), poison_cell) << col;
      EXPECT_EQ(at(first, col, 25), poison_cell) << col;
    }
  }
}

}  // namespace
