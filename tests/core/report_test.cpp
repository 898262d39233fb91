#include <gtest/gtest.h>

#include <math.h>
#include <string.h>
#include <string>
#include <vector>

#include "core/line_text.h"
#include "core_fixture.h"
#include "tests/fakes/fake_platform.h"

namespace {

const std::string tee = "\xC3\xC4";  // ├─
const std::string ell = "\xC0\xC4";  // └─
const std::string guide = "\xB3 ";   // │ and a blank

struct expected_line {
  std::string text;
  uword name_col;
  uword name_len;
  uword dir;
  uint32_t files;
  bytes64 bytes;
};

void expect_lines(const std::vector<expected_line> &want)
{
  ASSERT_EQ(line_count, want.size());
  for (size_t k = 0; k < want.size(); ++k) {
    const report_line &l = line_table[k];
    const expected_line &w = want[k];
    SCOPED_TRACE("line " + std::to_string(k + 1));
    EXPECT_EQ(line_text_of(l), w.text);
    EXPECT_EQ(l.name_col, w.name_col);
    EXPECT_EQ(l.name_len, w.name_len);
    EXPECT_EQ(l.dir, w.dir);
    EXPECT_EQ(l.files, w.files);
    EXPECT_EQ(l.bytes, w.bytes);
    float percent = grand_total ? (float)((double)w.bytes / (double)grand_total * 100.0) : 0.0f;
    EXPECT_EQ(l.percent, percent);
  }
}

// D:\ (1 file of 50 bytes)
//   A\ (100)  with X\ (200, 2 files) and Y\ (300)
//   B\ (400)
class WorkedExample : public CoreTest {
protected:
  void SetUp() override
  {
    CoreTest::SetUp();
    fake_add_file("D:\\ROOT.TXT", 50);
    fake_add_file("D:\\A\\A.TXT", 100);
    fake_add_file("D:\\A\\X\\X1", 150);
    fake_add_file("D:\\A\\X\\X2", 50);
    fake_add_file("D:\\A\\Y\\Y.TXT", 300);
    fake_add_file("D:\\B\\B.TXT", 400);
    scan_drive("D:");
    ASSERT_EQ(dir_count, 6u);  // D: A B X Y
    fold_below_root();
    ASSERT_EQ(alloc_lines(), 1u);
    rebuild_lines(1);
  }
  static constexpr uword a = 2, b = 3, x = 4, y = 5;
};

TEST_F(WorkedExample, FirstListShowsTheRootAndItsSubdirectoriesWithFoldedSums)
{
  expect_lines({
      {" D:", 1, 2, 1, 1, 50},
      {"+" + tee + "A", 3, 1, a, 4, 600},
      {" " + ell + "B", 3, 1, b, 1, 400},
  });
  EXPECT_EQ(name_width, 4u);
  EXPECT_EQ(max_percent, (float)(600.0 / 1050.0 * 100.0));
  EXPECT_EQ(first_build, 0u);
}

TEST_F(WorkedExample, UnfoldingShowsTheSubtreeWithGuidesAndKeepsTheFirstScale)
{
  float first_scale = max_percent;
  dir_table[a].collapsed = 0;
  rebuild_lines(1);
  expect_lines({
      {" D:", 1, 2, 1, 1, 50},
      {"-" + tee + "A", 3, 1, a, 1, 100},
      {" " + guide + tee + "X", 5, 1, x, 2, 200},
      {" " + guide + ell + "Y", 5, 1, y, 1, 300},
      {" " + ell + "B", 3, 1, b, 1, 400},
  });
  EXPECT_EQ(name_width, 6u);
  // A's line held the largest share; no line reaches it now, yet the scale
  // stays.
  EXPECT_EQ(max_percent, first_scale);

  dir_table[a].collapsed = 1;
  rebuild_lines(1);
  EXPECT_EQ(line_count, 3u);
  EXPECT_EQ(name_width, 4u);
  EXPECT_EQ(max_percent, first_scale);
}

TEST_F(WorkedExample, RebuildingAnUnchangedTableGivesTheSameList)
{
  std::vector<report_line> before(line_table, line_table + line_count);
  rebuild_lines(1);
  ASSERT_EQ(line_count, before.size());
  for (size_t k = 0; k < before.size(); ++k)
    EXPECT_EQ(memcmp(&line_table[k], &before[k], sizeof(report_line)), 0) << k;
}

TEST_F(WorkedExample, FoldingALineChangesItAndItsSubtreeOnly)
{
  float first_scale = max_percent;
  set_line_fold(2, 0);
  EXPECT_EQ(dir_table[a].collapsed, 0u);
  expect_lines({
      {" D:", 1, 2, 1, 1, 50},
      {"-" + tee + "A", 3, 1, a, 1, 100},
      {" " + guide + tee + "X", 5, 1, x, 2, 200},
      {" " + guide + ell + "Y", 5, 1, y, 1, 300},
      {" " + ell + "B", 3, 1, b, 1, 400},
  });
  EXPECT_EQ(name_width, 6u);
  EXPECT_EQ(max_percent, first_scale);

  set_line_fold(2, 1);
  EXPECT_EQ(dir_table[a].collapsed, 1u);
  expect_lines({
      {" D:", 1, 2, 1, 1, 50},
      {"+" + tee + "A", 3, 1, a, 4, 600},
      {" " + ell + "B", 3, 1, b, 1, 400},
  });
  EXPECT_EQ(name_width, 4u);
  EXPECT_EQ(max_percent, first_scale);
}

TEST_F(WorkedExample, FoldsThatChangeNothingLeaveTheList)
{
  std::vector<report_line> before(line_table, line_table + line_count);
  set_line_fold(2, 1);  // A is folded already
  set_line_fold(3, 0);  // B has no subdirectories
  set_line_fold(1, 1);  // the root's line
  set_line_fold(4, 0);  // no such line
  ASSERT_EQ(line_count, before.size());
  for (size_t k = 0; k < before.size(); ++k)
    EXPECT_EQ(memcmp(&line_table[k], &before[k], sizeof(report_line)), 0) << k;
  EXPECT_EQ(dir_table[1].collapsed, 0u);
}

// C: with L (whose subdirectory holds the list's widest text) and R (whose
// subdirectory's text is as wide): the width drops only once neither shows.
TEST_F(CoreTest, NameWidthStaysWhileAnotherLineIsAsWide)
{
  add_dir("C:");
  add_children(1, {"L", "R"});
  add_children(2, {"WIDEST"});
  add_children(3, {"EQUAL!"});
  ASSERT_EQ(alloc_lines(), 1u);
  rebuild_lines(1);
  ASSERT_EQ(name_width, 11u);
  set_line_fold(2, 1);
  EXPECT_EQ(name_width, 11u);
  set_line_fold(3, 1);
  EXPECT_EQ(name_width, 4u);
  set_line_fold(2, 0);
  EXPECT_EQ(name_width, 11u);
}

// C: with A, whose subdirectories hold 60,000 files each: folded, A's line
// counts 120,000 and the Files column takes six digits; unfolded, five.
TEST_F(CoreTest, FilesColumnFollowsTheLargestCountOfTheCurrentList)
{
  add_dir("C:");
  add_children(1, {"A", "B"});
  add_children(2, {"X", "Y"});
  dir_table[4].file_count = 60000;
  dir_table[5].file_count = 60000;
  dir_table[3].file_count = 9999;
  fold_below_root();
  ASSERT_EQ(alloc_lines(), 1u);
  rebuild_lines(1);
  EXPECT_EQ(line_table[1].files, 120000u);
  EXPECT_EQ(files_width, 6u);
  set_line_fold(2, 0);
  EXPECT_EQ(files_width, 5u);
  set_line_fold(2, 1);
  EXPECT_EQ(files_width, 6u);
}

// Three files of 2^63 bytes, two of them in one directory: every sum that
// passes 2^64 - 1 stops there, and no percentage passes 100.
TEST_F(CoreTest, ByteSumsStopAtTheLargestCount)
{
  const bytes64 half = 1ull << 63;
  const bytes64 most = ~(bytes64)0;
  fake_add_file("C:\\A\\P", half);
  fake_add_file("C:\\A\\Q", half);
  fake_add_file("C:\\B\\C\\R", half);
  fake_add_file("C:\\B\\S", 10);
  scan_drive();
  EXPECT_EQ(grand_total, most);
  EXPECT_EQ(dir_table[2].byte_count, most);
  ASSERT_EQ(alloc_lines(), 1u);
  fold_below_root();
  rebuild_lines(1);
  expect_lines({
      {" C:", 1, 2, 1, 0, 0},
      {" " + tee + "A", 3, 1, 2, 2, most},
      {"+" + ell + "B", 3, 1, 3, 2, half + 10},
  });
  EXPECT_EQ(line_table[1].percent, 100.0f);
  EXPECT_EQ(max_percent, 100.0f);
  set_line_fold(3, 0);
  for (uword k = 0; k < line_count; ++k) {
    EXPECT_GE(line_table[k].percent, 0.0f) << k;
    EXPECT_LE(line_table[k].percent, 100.0f) << k;
  }
  EXPECT_EQ(line_table[3].bytes, half);
  EXPECT_EQ(line_table[3].percent, 50.0f);
}

// At the depth where the prefix fills the text, a name has no room and the
// text says it was cut; one level up a one-letter name just fits.
TEST_F(CoreTest, TextThatCannotHoldItsNameSaysSo)
{
  const uword full = (uword)((text_size - 2) / 2);  // 2 × full + 1 = text_size - 1
  struct {
    uword depth;
    const char *name;
    uword cut;
  } cases[] = {
      {full - 1, "X", 0}, {full - 1, "XY", 0}, {full - 1, "XYZ", 1},
      {full, "X", 1},     {full + 3, "X", 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "depth " << c.depth << ", " << c.name);
    reset_core();
    add_dir("C:");
    for (uword d = 1; d < c.depth; ++d)
      add_children(dir_count - 1, {"d"});
    add_children(dir_count - 1, {c.name});
    ASSERT_EQ(alloc_lines(), 1u);
    rebuild_lines(1);
    formed_text text;
    form_text(&line_table[c.depth], &text);
    EXPECT_EQ(text.cut, c.cut);
    EXPECT_LE(strlen(text.text), text_size - 1);
    EXPECT_EQ(line_table[c.depth].name_col + line_table[c.depth].name_len, strlen(text.text));
  }
}

TEST_F(CoreTest, GuidesUnderTheLastSubdirectoryAreBlanks)
{
  // C:\ with A\ (holding P\) and B\ (holding Q\ and R\), all unfolded.
  add_dir("C:");
  add_children(1, {"A", "B"});
  add_children(2, {"P"});
  add_children(3, {"Q", "R"});
  ASSERT_EQ(alloc_lines(), 1u);
  rebuild_lines(1);
  expect_lines({
      {" C:", 1, 2, 1, 0, 0},
      {"-" + tee + "A", 3, 1, 2, 0, 0},
      {" " + guide + ell + "P", 5, 1, 4, 0, 0},
      {"-" + ell + "B", 3, 1, 3, 0, 0},
      {" " + std::string("  ") + tee + "Q", 5, 1, 5, 0, 0},
      {" " + std::string("  ") + ell + "R", 5, 1, 6, 0, 0},
  });
}

TEST_F(CoreTest, DriveWithoutSubdirectoriesGivesOneLineOfAllItsBytes)
{
  fake_add_file("C:\\A.TXT", 10);
  fake_add_file("C:\\B.TXT", 20);
  scan_drive();
  ASSERT_EQ(alloc_lines(), 1u);
  rebuild_lines(1);
  expect_lines({{" C:", 1, 2, 1, 2, 30}});
  EXPECT_EQ(line_table[0].percent, 100.0f);
  EXPECT_EQ(max_percent, 100.0f);
  EXPECT_EQ(name_width, 3u);
}

TEST_F(CoreTest, DriveWithoutBytesGivesZeroPercentEverywhere)
{
  fake_add_file("C:\\EMPTY", 0);
  fake_add_file("C:\\SUB\\EMPTY", 0);
  fake_add_dir("C:\\SUB\\DEEPER");
  scan_drive();
  ASSERT_EQ(grand_total, 0u);
  fold_below_root();
  ASSERT_EQ(alloc_lines(), 1u);
  rebuild_lines(1);
  ASSERT_EQ(line_count, 2u);
  for (uword k = 0; k < line_count; ++k)
    EXPECT_EQ(line_table[k].percent, 0.0f) << k;
  EXPECT_EQ(max_percent, 0.0f);
  EXPECT_EQ(line_table[1].files, 1u);
}

TEST_F(CoreTest, ControlCharactersOfANameShowAsQuestionMarks)
{
  add_dir("C:");
  add_children(1, {"\x01"
                   "A\tB\x7F\xE9"});
  ASSERT_EQ(alloc_lines(), 1u);
  rebuild_lines(1);
  EXPECT_EQ(line_text(2), " " + ell + "?A?B?\xE9");
  EXPECT_EQ(line_table[1].name_len, 6u);
  EXPECT_STREQ(dir_name(2), "\x01"
                            "A\tB\x7F\xE9");
}

// A rule like UTF-8's: a lead byte 0xC0-0xDF starts a character of two bytes
// and one column, 0xE0-0xEF one of three bytes and two columns; a stray
// continuation byte can't be shown.
uword utf8_like(const char *s, uword *cols)
{
  unsigned char b = (unsigned char)s[0];
  if (b >= 0x80 && b < 0xC0)
    return 0;
  if (b >= 0xC0 && b < 0xE0) {
    *cols = 1;
    return 2;
  }
  if (b >= 0xE0 && b < 0xF0) {
    *cols = 2;
    return 3;
  }
  *cols = 1;
  return 1;
}

TEST_F(CoreTest, NameWidthCountsScreenColumnsNotBytes)
{
  fake_set_text_char_size(utf8_like);
  add_dir("C:");
  add_children(1, {"\xC3\xA9t\xC3\xA9", "\xE6\x97\xA5\x80"
                                        "X"});
  ASSERT_EQ(alloc_lines(), 1u);
  rebuild_lines(1);
  EXPECT_EQ(line_text(2), " " + tee + "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(line_table[1].name_len, 3u);
  EXPECT_EQ(line_text(3), " " + ell + "\xE6\x97\xA5?X");
  EXPECT_EQ(line_table[2].name_len, 4u);
  EXPECT_EQ(name_width, 7u);
}

// The same with a mark of no width: 0xCC, two bytes, joins the character
// before it.
uword utf8_like_with_marks(const char *s, uword *cols)
{
  const uword size = utf8_like(s, cols);
  if ((unsigned char)s[0] == 0xCC)
    *cols = 0;
  return size;
}

TEST_F(CoreTest, AMarkOfNoWidthJoinsItsCharacterButNotTheStartOfTheName)
{
  fake_set_text_char_size(utf8_like_with_marks);
  add_dir("C:");
  add_children(1, {"e\xCC\x81t", "\xCC\x81\xCC\x82x"});
  ASSERT_EQ(alloc_lines(), 1u);
  rebuild_lines(1);
  EXPECT_EQ(line_text(2), " " + tee + "e\xCC\x81t");
  EXPECT_EQ(line_table[1].name_len, 2u);
  EXPECT_EQ(line_text(3), " " + ell + "?\xCC\x82x") << "the first mark has nothing to join";
  EXPECT_EQ(line_table[2].name_len, 2u);
}

TEST_F(CoreTest, CharacterRunningPastTheNameBecomesAQuestionMark)
{
  fake_set_text_char_size(utf8_like);
  add_dir("C:");
  add_children(1, {"AB\xE6\x97"});  // a three-byte lead with one byte after it
  ASSERT_EQ(alloc_lines(), 1u);
  rebuild_lines(1);
  EXPECT_EQ(line_text(2), " " + ell + "AB??");
  EXPECT_EQ(line_table[1].name_len, 4u);
}

// Puts name at the given depth below the root, on a chain of directories
// that are each their parent's only subdirectory; returns its index.
uword chain_to(uword depth, const std::string &name)
{
  add_dir("C:");
  for (uword d = 1; d < depth; ++d)
    add_children(dir_count - 1, {"d"});
  add_children(dir_count - 1, {name});
  return dir_count - 1;
}

// Indicator and blank guides of a line on such a chain, and its connector.
std::string chain_lead(uword depth)
{
  std::string lead = " ";
  for (uword d = 1; d < depth; ++d)
    lead += "  ";
  return lead + ell;
}

// The longest name at the depth where it just fills the text, or at depth 1
// when even there it is too long: what doesn't fit is cut, the kept part
// being the name's beginning.
TEST_F(CoreTest, NameThatFillsTheTextIsCutAtItsCapacity)
{
  std::string name(name_size - 1, 'n');
  for (size_t k = 0; k < name.size(); ++k)
    name[k] = (char)('a' + k % 26);
  long fill = ((long)text_size - 1 - (long)name.size() - 1) / 2;
  uword depth = fill >= 1 ? (uword)fill : 1;
  uword dir = chain_to(depth, name);
  ASSERT_EQ(alloc_lines(), 1u);
  rebuild_lines(1);
  ASSERT_EQ(line_count, depth + 1u);
  const report_line &line = line_table[depth];
  size_t kept = std::min(name.size(), text_size - 1 - (2 * depth + 1));
  EXPECT_EQ(line.dir, dir);
  EXPECT_EQ(line_text_of(line), chain_lead(depth) + name.substr(0, kept));
  EXPECT_EQ(line.name_col, 2 * depth + 1);
  EXPECT_EQ(line.name_len, kept);
  EXPECT_EQ(name_width, 2 * depth + 1 + kept);
}

// Two-byte characters after one single-byte one, at the depth that leaves
// the name an even number of bytes: the last character that would cross the
// end of the text is left out, one byte stays unused.
TEST_F(CoreTest, TextIsCutBeforeACharacterThatDoesNotFitWhole)
{
  fake_set_text_char_size(utf8_like);
  size_t pairs = (name_size - 1 - 2) / 2;
  std::string name = "A";
  for (size_t k = 0; k < pairs; ++k)
    name += "\xC3\xA9";
  name += "Z";
  size_t room = 2 * pairs;
  uword depth = (uword)((text_size - 2 - room) / 2);
  ASSERT_GE(depth, 1u);
  chain_to(depth, name);
  ASSERT_EQ(alloc_lines(), 1u);
  rebuild_lines(1);
  const report_line &line = line_table[depth];
  EXPECT_EQ(line_text_of(line), chain_lead(depth) + name.substr(0, room - 1));
  EXPECT_EQ(line.name_col, 2 * depth + 1);
  EXPECT_EQ(line.name_len, pairs);
}

// C:\ and a chain a1 ... a200, in which every directory but the last holds
// the next one and a leaf, b. All unfolded, the lines are a1 to a200, then
// b199 back to b1; each text is what the tree gives, cut at the text's
// capacity, with blanks for guides deeper than the prefix keeps.
TEST_F(CoreTest, DeepTreeStaysWithinEveryBuffer)
{
  const uword deepest = 200;
  add_dir("C:");
  uword parent = 1;
  for (uword d = 1; d <= deepest; ++d) {
    if (d < deepest)
      add_children(parent, {"a", "b"});
    else
      add_children(parent, {"a"});
    parent = dir_table[parent].first_child;
    dir_table[parent].file_count = 1;
    dir_table[parent].byte_count = d;
    grand_total += d;
  }
  ASSERT_EQ(alloc_lines(), 1u);
  rebuild_lines(1);
  ASSERT_EQ(line_count, 2u * deepest);

  auto expect_line = [](const report_line &line, uword depth, const std::string &indicator,
                        const std::string &connector, const char *name) {
    SCOPED_TRACE(std::string(name) + " at depth " + std::to_string(depth));
    std::string want = indicator;
    for (uword a = 1; a < depth; ++a)
      want += 2 * (size_t)a < tree_prefix_size ? guide : "  ";
    want += connector + name;
    want = want.substr(0, std::min(want.size(), text_size - 1));
    EXPECT_EQ(line_text_of(line), want);
    EXPECT_EQ(line.name_col, std::min<size_t>(2 * depth + 1, text_size - 1));
    EXPECT_EQ(line.name_col + line.name_len, want.size());
  };
  for (uword d = 1; d <= deepest; ++d) {
    bool last = d == deepest;
    expect_line(line_table[d], d, last ? " " : "-", last ? ell : tee, "a");
    EXPECT_EQ(line_table[d].bytes, d);
  }
  for (uword d = deepest - 1; d >= 1; --d)
    expect_line(line_table[2 * deepest - d], d, " ", ell, "b");
}

// The deepest chain of one-letter names whose patterns fit: scanned, summed
// while folded and listed while unfolded, each one level of recursion.
TEST_F(CoreTest, DeepestReadableTreeIsScannedAndListed)
{
  std::string path = "C:";
  uword levels = 0;
  while (path.size() + 2 + 4 <= search_path_size - 1) {
    path += "\\x";
    fake_add_file(path + "\\F", 1);
    ++levels;
  }
  scan_drive();
  ASSERT_EQ(dir_count, levels + 2u);
  EXPECT_EQ(grand_total, levels);
  EXPECT_EQ(fake_patterns().size(), levels + 1u);
  EXPECT_EQ(fake_patterns().back(), path + "\\*.*");
  EXPECT_GT(path.size() + 2 + 4, search_path_size - 1);  // one more level would not fit
  fold_below_root();
  ASSERT_EQ(alloc_lines(), 1u);
  rebuild_lines(1);
  ASSERT_EQ(line_count, 2u);
  EXPECT_EQ(line_table[1].files, levels);
  for (uword i = 2; i < dir_count; ++i)
    dir_table[i].collapsed = 0;
  rebuild_lines(1);
  EXPECT_EQ(line_count, dir_count - 1);
  bytes64 sum = 0;
  for (uword k = 0; k < line_count; ++k)
    sum += line_table[k].bytes;
  EXPECT_EQ(sum, grand_total);
}

}  // namespace
