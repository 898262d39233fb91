// The filter's matcher as a table of names and patterns, and the sums of a
// scan under a filter against a count made here from the files.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "core/file_list.h"
#include "core/name_filter.h"
#include "core/tree_change.h"
#include "core_fixture.h"
#include "tests/fakes/fake_platform.h"

namespace {

struct match_case {
  const char *name;
  const char *patterns;
  bool passes;
};

TEST(NameFilter, NamesAgainstPatterns)
{
  const match_case cases[] = {
      // Names of at most 12 bytes, which the DOS build keeps whole.
      // Case: ASCII letters either way, the rest byte for byte.
      {"IMG.JPG", "*.jpg", true},
      {"img.jpg", "*.JPG", true},
      {"Img.JpG", "img.jpg", true},
      {"\xC3\x89T\xC3\x89.TXT", "\xC3\x89T\xC3\x89.txt", true},
      {"\xC3\xA9t\xC3\xA9.txt", "\xC3\x89T\xC3\x89.txt", false},
      {"[.TXT", "{.TXT", false},  // '[' and '{' lie 32 apart but are no letters
      // Stars and question marks.
      {"movie.mp4", "*", true},
      {"movie.mp4", "*.mp4", true},
      {"movie.mp4", "*.mp", false},
      {"movie.mp4", "m*4", true},
      {"movie.mp4", "*o*e*", true},
      {"movie.mp4", "movie.mp?", true},
      {"movie.mp4", "movie.m?", false},
      {"a.b", "???", true},
      {"a.b", "????", false},
      {"aaab", "*a*ab", true},
      {"abab", "*ab*ab", true},
      {"ab", "a**b", true},
      {"", "*", true},
      // Several patterns: any one of them.
      {"clip.mkv", "*.mp4 *.mkv", true},
      {"clip.avi", "*.mp4 *.mkv", false},
      {"clip.mkv", "  *.mp4   *.mkv  ", true},
      // ! leaves out, whatever the other patterns let in.
      {"main.o", "!*.o", false},
      {"main.c", "!*.o", true},
      {"MAIN.O", "!*.o", false},
      {"main.c", "*.c !main.*", false},
      {"util.c", "*.c !main.*", true},
      {"util.h", "*.c !main.*", false},
      {"x.tmp", "!*.tmp !*.bak", false},
      {"x.txt", "!*.tmp !*.bak", true},
      // Dots: a star runs over them; a name without one matches as if it
      // ended in one.
      {"pkg.tar.gz", "*.gz", true},
      {"pkg.tar.gz", "*.tar", false},
      {"pkg.tar.gz", "*.tar.*", true},
      {".bashrc", "*", true},
      {".bashrc", ".*", true},
      {".bashrc", "*rc", true},
      {"README", "*.*", true},
      {"README", "*.", true},
      {"README", "README", true},
      {"README.md", "*.", false},
      {"README", "*.md", false},
      {"Makefile", "!*.*", false},
      // 8.3 names as DOS gives them.
      {"COMMAND.COM", "*.COM", true},
      {"AUTOEXEC.BAT", "????????.BAT", true},
      {"AUTOEXEC.BAT", "???????.BAT", false},
      {"KELVORIT", "*.*", true},
      {"KELVORIT", "KELV????", true},
      {"IO.SYS", "*.SYS !IO.*", false},
      // No pattern: every name.
      {"anything", "", true},
      {"anything", "   ", true},
  };
  for (const match_case &c : cases)
    EXPECT_EQ(name_passes(c.name, c.patterns) != 0, c.passes)
        << '"' << c.name << "\" against \"" << c.patterns << '"';
}

struct filtered_file {
  std::string path;
  bytes64 length;
};

class FilterSums : public CoreTest {
protected:
  void TearDown() override
  {
    drop_file_list();
    CoreTest::TearDown();
  }
};

// The bytes and the count of the files below dir (dir itself included)
// whose names pass patterns, counted from the paths.
void count_passing(const std::vector<filtered_file> &files, const std::string &dir,
                   const char *patterns, bytes64 *bytes, uint32_t *count)
{
  *bytes = 0;
  *count = 0;
  for (const filtered_file &f : files) {
    if (f.path.compare(0, dir.size() + 1, dir + "\\") != 0)
      continue;
    const std::string name = f.path.substr(f.path.rfind('\\') + 1);
    if (name_passes(name.c_str(), patterns)) {
      *bytes += f.length;
      ++*count;
    }
  }
}

std::string path_of(uword i)
{
  std::string path = dir_name(i);
  for (uword p = dir_table[i].parent; p; p = dir_table[p].parent)
    path = std::string(dir_name(p)) + "\\" + path;
  return path;
}

// A tree of mixed extensions read again under each filter: every
// directory's sums are those of its matching files, and one with none
// counts 0.
TEST_F(FilterSums, EveryDirectoryCountsOnlyTheMatchingFiles)
{
  const std::vector<filtered_file> files = {
      {"C:\\V\\A.MP4", 7000},      {"C:\\V\\B.MKV", 9000}, {"C:\\V\\C.TXT", 10},
      {"C:\\V\\OLD\\D.MP4", 500},  {"C:\\SRC\\M.C", 300},  {"C:\\SRC\\M.O", 4000},
      {"C:\\SRC\\OBJ\\X.O", 6000}, {"C:\\README", 50},     {"C:\\PIC\\IMG.JPG", 800},
  };
  for (const filtered_file &f : files)
    fake_add_file(f.path, f.length);
  scan_drive();
  ASSERT_TRUE(alloc_lines());
  rebuild_lines(1);
  const uword dirs = dir_count;
  for (const char *patterns : {"*.mp4 *.mkv", "!*.o", "*.jpg", "*.", "*.doc", ""}) {
    SCOPED_TRACE(patterns);
    strcpy(file_filter, patterns);
    ASSERT_TRUE(reread_subtree(1));
    ASSERT_TRUE(refit_lines());
    rebuild_lines(1);
    ASSERT_EQ(dir_count, dirs);
    for (uword i = 1; i < dir_count; ++i) {
      SCOPED_TRACE(path_of(i));
      bytes64 bytes = 0;
      uint32_t count = 0;
      count_passing(files, path_of(i), patterns, &bytes, &count);
      EXPECT_EQ(dir_table[i].tree_bytes, bytes);
      EXPECT_EQ(dir_table[i].tree_files, count);
    }
  }
}

TEST_F(FilterSums, TheFilesOfADirectoryAreOnlyTheMatchingOnes)
{
  fake_add_file("C:\\D\\A.MP4", 30);
  fake_add_file("C:\\D\\B.TXT", 90);
  fake_add_file("C:\\D\\C.MP4", 10);
  strcpy(file_filter, "*.mp4");
  scan_drive();
  EXPECT_EQ(read_file_list(2), (uword)files_read);
  ASSERT_EQ(file_kept, 2u);
  EXPECT_STREQ(file_items[0].name, "A.MP4");
  EXPECT_STREQ(file_items[1].name, "C.MP4");
  EXPECT_EQ(file_total, 2u);
  EXPECT_EQ(file_bytes, 40u);
}

}  // namespace
