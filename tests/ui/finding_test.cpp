// The keys that find what is big, over the memory console and the in-memory
// drive: size and name order, the files box, the help box, Left and Right.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "alloc_fault.h"
#include "core/dir_table.h"
#include "core/file_list.h"
#include "core/report.h"
#include "core/size_order.h"
#include "program_state.h"
#include "tests/fakes/fake_platform.h"
#include "ui/browser.h"
#include "ui/frame.h"

namespace {

class Finding : public testing::Test {
protected:
  const int cols = 80;
  const int rows = 25;

  void SetUp() override
  {
    fake_reset();
    alloc_fault_clear();
    reset_core_state();
  }
  void TearDown() override
  {
    drop_file_list();
    reset_core_state();
  }

  void open_screen()
  {
    open_test_screen(cols, rows);
  }
  void build_lines()
  {
    build_test_lines();
  }

  // The lines of add_fold_tree on the screen, afresh.
  void fold_screen()
  {
    reset_core_state();
    fake_reset();
    add_fold_tree();
    build_lines();
    open_screen();
  }

  // C: and n − 1 subdirectories D01 ... (add_flat_dirs) on the screen.
  void flat_screen(int n)
  {
    add_flat_dirs(n);
    build_lines();
    open_screen();
  }

  mem_cell at(const screen &s, int col, int row)
  {
    return cell_of(s, cols, col, row);
  }
  std::string text(const screen &s, int row, int from, int to)
  {
    return text_of(s, cols, row, from, to);
  }

  // The screen row whose statistics are highlighted, 0 for none.
  int highlighted_row(const screen &s)
  {
    for (int row = 5; row <= rows - 3; row++)
      if (at(s, cols - 26, row).attr == 0x4E)
        return row;
    return 0;
  }
};

std::vector<uword> repeat(uword key, int times)
{
  return std::vector<uword>((size_t)times, key);
}

std::vector<uword> operator+(std::vector<uword> a, const std::vector<uword> &b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// 30 lines: D0k holds 100 × k bytes, so size order lists D29 to D01.
TEST_F(Finding, OrderChangesKeepTheSelectedDirectoryOnItsRow)
{
  flat_screen(30);

  // Page Down selects line 19 (D18) on row 11 of a page from line 13.
  key_run run = browse_with_keys({key_pgdn, key_size_order, key_name_order}, cols, rows);
  ASSERT_EQ(run.screens.size(), 4u);
  const screen &by_name = run.screens[1];
  const screen &by_size = run.screens[2];
  const screen &back = run.screens[3];

  EXPECT_EQ(text(by_name, 4, 54, 78), " Files  Dir Size  %Total ");
  EXPECT_EQ(text(by_size, 4, 54, 78), " Files \x19"
                                      "Dir Size  %Total ");
  EXPECT_EQ(text(back, 4, 54, 78), " Files  Dir Size  %Total ");

  // D18 stays selected on row 11; in size order it is line 13 (C:, D29 ...),
  // so the page starts at line 7, D24.
  for (const screen *s : {&by_name, &by_size, &back}) {
    EXPECT_EQ(highlighted_row(*s), 11);
    EXPECT_EQ(text(*s, 11, 3, 8), " \xC3\xC4"
                                  "D18");
  }
  EXPECT_EQ(text(by_size, 5, 3, 8), " \xC3\xC4"
                                    "D24");
  EXPECT_EQ(text(by_size, 22, 3, 8), " \xC3\xC4"
                                     "D07");
  EXPECT_EQ(text(back, 5, 3, 8), " \xC3\xC4"
                                 "D12");
  EXPECT_EQ(back, by_name);
  EXPECT_EQ(size_order, 0u);
}

TEST_F(Finding, OrderKeysThatChangeNothingDrawNothing)
{
  flat_screen(5);

  // n in name order, and s again in size order.
  key_run run = browse_with_keys({key_name_order, key_size_order, key_size_order}, cols, rows);
  ASSERT_EQ(run.screens.size(), 4u);
  EXPECT_EQ(run.screens[1], run.screens[0]);
  EXPECT_EQ(run.screens[3], run.screens[2]);
}

// C: with D01 holding the files given, one page of lines.
class FilesBox : public Finding {
protected:
  // On a screen of c × r.
  void files_in(const std::vector<std::pair<std::string, bytes64>> &list, int c = 80, int r = 25)
  {
    bytes64 sum = 0;
    for (const auto &f : list) {
      fake_add_file("C:\\D01\\" + f.first, f.second);
      sum += f.second;
    }
    load_dir_table(
        {{"C:", 0, 2, 2, 0, 0}, {"D01", 1, 0, 0, (uword)list.size(), sum}, {"D02", 1, 0, 0, 0, 0}});
    build_lines();
    open_test_screen(c, r);
  }
};

TEST_F(FilesBox, ShowsTheFilesLargestFirstAndClosesToTheListAsItWas)
{
  files_in({{"SMALL.TXT", 250}, {"BIG.DAT", 750}, {"ZERO", 0}});
  key_run run = browse_with_keys({key_down, key_files, key_esc}, cols, rows);
  ASSERT_EQ(run.screens.size(), 4u);
  const screen &before = run.screens[1];
  const screen &box = run.screens[2];

  // A cyan box from (6, 6) to (74, 10) with its shadow, the name on its top
  // edge and the columns' header over the statistics.
  EXPECT_EQ(at(box, 6, 6), (mem_cell{0xDC, 0x73}));
  EXPECT_EQ(text(box, 6, 8, 21), " Files of D01 ");
  EXPECT_EQ(text(box, 6, 56, 73), "     Size    %Dir ");
  EXPECT_EQ(at(box, 75, 7), (mem_cell{0xDB, 0x38}));
  EXPECT_EQ(at(box, 75, 10), (mem_cell{0xDB, 0x38}));
  EXPECT_EQ(at(box, 6, 10), (mem_cell{0xDC, 0x37}));

  // The largest first, selected; the share is of the directory's bytes.
  EXPECT_EQ(text(box, 7, 7, 73), " BIG.DAT" + std::string(41, ' ') + "     750b   75.00 ");
  EXPECT_EQ(text(box, 8, 7, 73), " SMALL.TXT" + std::string(39, ' ') + "     250b   25.00 ");
  EXPECT_EQ(text(box, 9, 7, 73), " ZERO" + std::string(44, ' ') + "       0b    0.00 ");
  for (int col = 7; col <= 73; col++) {
    EXPECT_EQ(at(box, col, 7).attr, 0x4E) << col;
    EXPECT_EQ(at(box, col, 8).attr, 0x30) << col;
  }
  EXPECT_EQ(text(box, 10, 8, 23), " 3 files, 1000b ");

  // Outside the box and its shadow nothing changed.
  for (int row = 1; row <= rows; row++) {
    for (int col = 1; col <= cols; col++) {
      if (row < 6 || row > 10 || col < 6 || col > 75) {
        EXPECT_EQ(at(box, col, row), at(before, col, row)) << col << "," << row;
      }
    }
  }

  EXPECT_EQ(run.screens[3], before);
}

struct files_key_case {
  const char *what;
  std::vector<uword> keys;  // after f
  int selected;             // the file highlighted, 0 the largest
  int first;                // the file on the box's first row
};

// 30 files F00 (3000 bytes) ... F29 (100): the box has 14 rows.
TEST_F(FilesBox, CursorKeysMoveInTheBoxAndTheOtherKeysDoNothing)
{
  std::vector<std::pair<std::string, bytes64>> list;
  for (int k = 0; k < 30; k++) {
    char name[8];
    snprintf(name, sizeof name, "F%02d", k);
    list.push_back({name, (bytes64)(3000 - 100 * k)});
  }
  files_in(list);
  const files_key_case cases[] = {
      {"nothing", {}, 0, 0},
      {"Down twice", {key_down, key_down}, 2, 0},
      {"Up on the first", {key_up}, 0, 0},
      {"Page Down", {key_pgdn}, 14, 14},
      {"Page Down twice", {key_pgdn, key_pgdn}, 28, 16},
      {"End", {key_end}, 29, 16},
      {"End, Page Up", {key_end, key_pgup}, 15, 2},
      {"End, Home", {key_end, key_home}, 0, 0},
      {"Down to the last row and one more", repeat(key_down, 14), 14, 1},
      {"keys of the list", {key_enter, key_plus, key_left, key_size_order, key_help}, 0, 0},
  };
  for (const files_key_case &c : cases) {
    SCOPED_TRACE(c.what);
    key_run run = browse_with_keys(std::vector<uword>{key_down, key_files} + c.keys, cols, rows);
    // The Esc after the keys closes the box; the program ends at the next.
    ASSERT_EQ(run.screens.size(), c.keys.size() + 4);
    const screen &s = run.screens[c.keys.size() + 2];
    char first[8];
    snprintf(first, sizeof first, "F%02d", c.first);
    EXPECT_EQ(text(s, 7, 8, 10), first);
    int selected = -1;
    for (int row = 7; row <= 20; row++)
      if (at(s, 8, row).attr == 0x4E)
        selected = c.first + row - 7;
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(text(s, 21, 8, 22), " 30 files, 45kb");
    EXPECT_EQ(size_order, 0u);
    EXPECT_EQ(line_count, 3u);
  }
}

TEST_F(FilesBox, SaysWhenTheDirectoryHasNoFilesOrCannotBeRead)
{
  struct message_case {
    const char *what;
    bool unreadable;
    std::string text;
  };
  const message_case cases[] = {
      {"no files", false, "No files in this directory."},
      {"unreadable", true, "This directory can't be read."},
  };
  for (const message_case &c : cases) {
    SCOPED_TRACE(c.what);
    reset_core_state();
    fake_reset();
    fake_add_dir("C:\\D01\\SUB");
    if (c.unreadable)
      fake_set_unreadable("C:\\D01");
    files_in({});
    key_run run = browse_with_keys({key_down, key_files, key_files}, cols, rows);
    ASSERT_EQ(run.screens.size(), 4u);
    const screen &box = run.screens[2];
    EXPECT_EQ(text(box, 7, 8, 8 + (int)c.text.size() - 1), c.text);
    EXPECT_EQ(at(box, 6, 8), (mem_cell{0xDC, 0x37}));  // one row
    EXPECT_EQ(run.screens[3], run.screens[1]);         // f closes it
  }
}

TEST_F(FilesBox, WithoutMemoryForASingleFileTheBoxSaysSo)
{
  files_in({{"A", 10}, {"B", 20}});
  alloc_fail_all();
  key_run run = browse_with_keys({key_down, key_files}, cols, rows);
  alloc_fault_clear();
  ASSERT_EQ(run.screens.size(), 4u);
  const std::string message = "Not enough memory to list the files.";
  EXPECT_EQ(text(run.screens[2], 7, 8, 8 + (int)message.size() - 1), message);
  const std::string note = " 2 files, 30b ";
  EXPECT_EQ(text(run.screens[2], 8, 8, 8 + (int)note.size() - 1), note);
}

// Resized while the box shows, the screen is what a start at the new size
// shows after the same keys: the list and the box over it, the selection kept.
TEST_F(FilesBox, AResizeLaysTheBoxOutAgainAsAFreshStartShowsIt)
{
  const std::vector<std::pair<std::string, bytes64>> list = {{"A", 10}, {"B", 20}, {"C", 30}};
  files_in(list);
  std::vector<screen> screens;
  fake_push_keys({key_down, key_files, key_down, key_resize});
  fake_on_read_key([&screens] {
    screens.push_back(mem_console_snapshot());
    if (screens.size() == 4)
      mem_console_resize(100, 30);
  });
  browse();
  fake_on_read_key(nullptr);
  ASSERT_EQ(screens.size(), 6u);  // the Esc after the keys closes the box
  const screen resized = screens[4];

  reset_core_state();
  fake_reset();
  files_in(list, 100, 30);
  key_run fresh = browse_with_keys({key_down, key_files, key_down}, 100, 30);
  ASSERT_EQ(fresh.screens.size(), 5u);
  EXPECT_EQ(resized, fresh.screens[3]);
  EXPECT_EQ(text_of(resized, 100, 8, 8, 9), "B ");
  EXPECT_EQ(cell_of(resized, 100, 8, 8).attr, 0x4E);
}

// A resize that leaves no room for the box (80 x 9 has a list row but no
// room for a box; 50 x 20 is below the layout's size) closes it: the status
// line says so until the next key, the keys go to the list again, and the
// box doesn't come back when the screen grows. Box by box, the files and
// the keys.
TEST_F(FilesBox, AResizeThatLeavesNoRoomClosesTheBox)
{
  const std::string note = " The box is closed: the screen is too low for it";
  struct {
    int cols, rows;
    uword box;
  } cases[] = {{80, 9, key_files}, {80, 9, key_help}, {50, 20, key_files}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.cols << " x " << c.rows << ", box " << c.box);
    reset_core_state();
    fake_reset();
    files_in({{"A", 10}, {"B", 20}});
    std::vector<screen> screens;
    // Keys: Down, the box, the shrink, Down, the growth, Down.
    fake_push_keys({key_down, c.box, key_resize, key_down, key_resize, key_down});
    fake_on_read_key([&screens, &c] {
      screens.push_back(mem_console_snapshot());
      if (screens.size() == 3)
        mem_console_resize(c.cols, c.rows);
      if (screens.size() == 5)
        mem_console_resize(80, 25);
    });
    browse();
    fake_on_read_key(nullptr);
    // Esc after the keys quits: no box is left to close.
    ASSERT_EQ(screens.size(), 7u);
    if (c.rows >= 8 && c.cols >= 64) {
      EXPECT_EQ(text_of(screens[3], c.cols, c.rows, 1, (int)note.size()), note);
      EXPECT_EQ(view_of(screens[4], c.cols, c.rows).cur_line, 3);
      EXPECT_NE(text_of(screens[4], c.cols, c.rows, 1, (int)note.size()), note);
    }
    EXPECT_EQ(view_of(screens[6], 80, 25).cur_line, 3);
    const std::string box_row = text_of(screens[6], 80, 6, 1, 80);
    EXPECT_EQ(box_row.find("Files of"), std::string::npos) << box_row;
    EXPECT_EQ(box_row.find(" Keys "), std::string::npos) << box_row;
  }
}

TEST_F(FilesBox, OverTheBudgetTheBoxSaysHowManyItShows)
{
  std::vector<std::pair<std::string, bytes64>> list;
  for (uword k = 0; k < file_budget + 5; k++)
    list.push_back({"F" + std::to_string(k), (bytes64)(k + 1)});
  files_in(list);
  key_run run = browse_with_keys({key_down, key_files}, cols, rows);
  ASSERT_EQ(run.screens.size(), 4u);
  char note[64];
  snprintf(note, sizeof note, " The largest %u of %u files,", (unsigned)file_budget,
           (unsigned)(file_budget + 5));
  EXPECT_EQ(text(run.screens[2], 21, 8, 8 + (int)strlen(note) - 1), note);
}

TEST_F(Finding, HelpListsTheKeysAndAnyKeyClosesIt)
{
  flat_screen(5);
  struct help_case {
    uword opening, closing;
  } cases[] = {{key_help, 'x'}, {key_help, key_esc}, {key_help, key_down}, {key_f1, 'x'}};
  for (const help_case &c : cases) {
    SCOPED_TRACE(c.opening);
    SCOPED_TRACE(c.closing);
    key_run run = browse_with_keys({c.opening, c.closing}, cols, rows);
    ASSERT_EQ(run.screens.size(), 3u);  // Esc closes the box, not the program
    const screen &help = run.screens[1];
    EXPECT_EQ(text(help, 6, 8, 13), " Keys ");
    EXPECT_EQ(text(help, 7, 8, 44), "Up, Down     previous line, next line");
    EXPECT_EQ(text(help, 17, 8, 40), "Esc          quit, or close a box");
    EXPECT_EQ(text(help, 18, 8, 32), " Any key closes this box ");
    EXPECT_EQ(run.screens[2], run.screens[0]);
  }
}

struct arrow_case {
  const char *what;
  std::vector<uword> moves;
  uword key;
  int cur_line;
  uword lines;
  uword a_collapsed;
  uword c_collapsed;
};

// Lines: 1 C:, 2 +A (a1 a2 a3 folded), 3 B, 4 -C, 5 c1, 6 c2.
TEST_F(Finding, RightAndLeftUnfoldFoldAndMove)
{
  const arrow_case cases[] = {
      {"Right on the root goes to its first subdirectory", {}, key_right, 2, 6, 1, 0},
      {"Right on a folded directory unfolds it", {key_down}, key_right, 2, 9, 0, 0},
      {"Right on an unfolded one goes to its first subdirectory", repeat(key_down, 3), key_right, 5,
       6, 1, 0},
      {"Right on a leaf does nothing", repeat(key_down, 2), key_right, 3, 6, 1, 0},
      {"Left on an unfolded directory folds it", repeat(key_down, 3), key_left, 4, 4, 1, 1},
      {"Left on a folded one goes to the parent", {key_down}, key_left, 1, 6, 1, 0},
      {"Left on a leaf goes to the parent", repeat(key_down, 4), key_left, 4, 6, 1, 0},
      {"Left on the root does nothing", {}, key_left, 1, 6, 1, 0},
  };
  for (const arrow_case &c : cases) {
    SCOPED_TRACE(c.what);
    fold_screen();

    key_run run = browse_with_keys(c.moves + std::vector<uword>{c.key}, cols, rows);
    EXPECT_EQ(view_of(run.screens.back(), cols, rows).cur_line, c.cur_line);
    EXPECT_EQ(line_count, c.lines);
    EXPECT_EQ(dir_table[2].collapsed, c.a_collapsed);  // A
    EXPECT_EQ(dir_table[4].collapsed, c.c_collapsed);  // C
  }
}

}  // namespace

namespace {

struct mouse_case {
  const char *what;
  std::vector<std::pair<int, int>> clicks;  // cells, 0, 0 for a wheel notch down
  int cur_line;
  uword lines;
};

// Lines: 1 C:, 2 +A (a1 a2 a3 folded), 3 B, 4 -C, 5 c1, 6 c2; the mouse of
// the fake's clicks and the wheel. The list fits the page, so the wheel has
// nothing to scroll and the selection stays.
TEST_F(Finding, ClicksSelectAndFoldAndTheWheelLeavesAListThatFits)
{
  const mouse_case cases[] = {
      {"a click selects a line", {{30, 7}}, 3, 6},
      {"a click on the selected line unfolds it", {{10, 6}, {10, 6}}, 2, 9},
      {"and a third folds it again", {{10, 6}, {10, 6}, {60, 6}}, 2, 6},
      {"a click on the root's line changes nothing", {{10, 5}}, 1, 6},
      {"a click below the last line does nothing", {{10, 12}}, 1, 6},
      {"a click on the frame or beside it does nothing",
       {{1, 6}, {79, 6}, {10, 4}, {10, 23}},
       1,
       6},
      {"the wheel down", {{0, 0}}, 1, 6},
      {"the wheel past the last line", {{0, 0}, {0, 0}}, 1, 6},
      {"the wheel up", {{0, 0}, {-1, -1}}, 1, 6},
      {"a click, then the wheel", {{30, 7}, {0, 0}}, 3, 6},
  };
  for (const mouse_case &c : cases) {
    SCOPED_TRACE(c.what);
    fold_screen();
    for (const auto &click : c.clicks) {
      if (click.first == 0)
        fake_push_keys({key_wheel_down});
      else if (click.first < 0)
        fake_push_keys({key_wheel_up});
      else
        fake_push_click((sword)click.first, (sword)click.second);
    }
    key_run run = browse_with_keys({}, cols, rows);
    EXPECT_EQ(view_of(run.screens.back(), cols, rows).cur_line, c.cur_line);
    EXPECT_EQ(line_count, c.lines);
  }
}

// 60 lines on a page of 18: a notch scrolls the page three lines; the
// selection moves only when it would leave the page.
TEST_F(Finding, TheWheelScrollsTheListThreeLinesANotch)
{
  struct {
    const char *what;
    std::vector<uword> keys;
    int top_line, cur_line;
  } cases[] = {
      {"down: the selection leaves with the first rows", {key_wheel_down}, 4, 4},
      {"down twice", {key_wheel_down, key_wheel_down}, 7, 7},
      {"the selection in the page stays",
       {key_down, key_down, key_down, key_down, key_wheel_down},
       4,
       5},
      {"up: the selection leaves with the last rows", {key_end, key_wheel_up}, 40, 57},
      {"up at the top: nothing", {key_wheel_up}, 1, 1},
      {"down past the end: the last page", std::vector<uword>(25, key_wheel_down), 43, 43},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    reset_core_state();
    fake_reset();
    flat_screen(60);
    key_run run = browse_with_keys(c.keys, cols, rows);
    const list_view v = view_of(run.screens.back(), cols, rows);
    EXPECT_EQ(v.top_line, c.top_line);
    EXPECT_EQ(v.cur_line, c.cur_line);
  }
}

// 30 files in a box of 14 rows (7 to 20): the wheel scrolls the rows three a
// notch, the selection kept on them; a click on a file's row selects it, a
// click on the box's edge or beyond the files does nothing.
TEST_F(FilesBox, TheWheelScrollsTheBoxAndAClickSelectsAFile)
{
  std::vector<std::pair<std::string, bytes64>> list;
  for (int k = 0; k < 30; k++)
    list.push_back({"F" + std::to_string(k), (bytes64)(100 - k)});
  files_in(list);
  fake_push_keys({key_down, key_files, key_wheel_down, key_wheel_down});
  fake_push_click(10, 9);
  fake_push_click(10, 6);
  fake_push_click(5, 12);
  fake_push_keys({key_wheel_up, key_wheel_up, key_wheel_up});
  key_run run = browse_with_keys({}, cols, rows);
  ASSERT_EQ(run.screens.size(), 12u);  // the Esc after them closes the box
  // After each key from the first notch on: the first file shown, the
  // selected one.
  const struct {
    int top, cur;
  } shown[] = {{3, 3}, {6, 6}, {6, 8}, {6, 8}, {6, 8}, {3, 8}, {0, 8}, {0, 8}};
  for (size_t k = 0; k < 8; k++) {
    SCOPED_TRACE(k);
    const screen &s = run.screens[3 + k];
    const std::string first = "F" + std::to_string(shown[k].top) + " ";
    EXPECT_EQ(text(s, 7, 8, 7 + (int)first.size()), first);
    EXPECT_EQ(at(s, 8, 7 + shown[k].cur - shown[k].top).attr, 0x4E);
  }
  EXPECT_EQ(line_count, 3u);
}

}  // namespace
