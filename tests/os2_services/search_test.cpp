// The directory search over real trees: what it lists, what it never
// follows, how it counts, and that it leaves no handle or descriptor behind.
#include <dirent.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "platform/os2/host/dir_reader.h"
#include "platform/os2/host/dos_host.h"
#include "platform/os2/host/read_ahead.h"
#include "tree_fixture.h"

namespace {

const listed_entry dot{".", 0, true};
const listed_entry dot_dot{"..", 0, true};

std::vector<listed_entry> sorted(std::vector<listed_entry> v)
{
  std::sort(v.begin(), v.end(),
            [](const listed_entry &a, const listed_entry &b) { return a.name < b.name; });
  return v;
}

// A subdirectory's listing: "." and ".." first, then the rest in any order.
std::vector<listed_entry> sub_listing(const char *pattern)
{
  std::vector<listed_entry> v = list_pattern(pattern);
  if (v.size() >= 2 && v[0] == dot && v[1] == dot_dot)
    return sorted(std::vector<listed_entry>(v.begin() + 2, v.end()));
  ADD_FAILURE() << pattern << " does not begin with . and ..";
  return sorted(v);
}

int open_fd_count()
{
  int n = 0;
  DIR *d = opendir("/proc/self/fd");
  while (dirent *e = readdir(d))
    n += e->d_name[0] != '.';
  closedir(d);
  return n - 1;  // the descriptor of the listing itself
}

// Runs body in a child process and returns its exit status; 77 from the
// child means what the test needs can't be had here.
int in_child(const std::function<int()> &body)
{
  pid_t pid = fork();
  if (pid == 0) {
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer can't start threads in a child forked from a process
    // with threads: the child reads without read-ahead.
    read_ahead_configure(0, read_ahead_max_listings, read_ahead_max_bytes);
#endif
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

using SearchTest = TreeTest;

TEST_F(SearchTest, RootListsItsEntriesWithoutDotEntries)
{
  make_file("a.txt", 12);
  make_dir("sub");
  EXPECT_EQ(sorted(list_pattern("C:\\*.*")),
            (std::vector<listed_entry>{{"a.txt", 12, false}, {"sub", 0, true}}));
}

TEST_F(SearchTest, EmptyRootSearchFindsNothing)
{
  find_entry entry;
  EXPECT_NE(find_first_entry("C:\\*.*", &entry), 0u);
  EXPECT_EQ(dos_host_open_searches(), 0u);
}

TEST_F(SearchTest, EmptySubdirectoryListsOnlyDotEntries)
{
  make_dir("empty");
  EXPECT_EQ(list_pattern("C:\\empty\\*.*"), (std::vector<listed_entry>{dot, dot_dot}));
}

TEST_F(SearchTest, DriveLetterMayBeLowerCase)
{
  make_file("f", 1);
  EXPECT_EQ(list_pattern("c:\\*.*"), (std::vector<listed_entry>{{"f", 1, false}}));
}

TEST_F(SearchTest, NamesComeBackWhole)
{
  const std::string long_name(200, 'n');
  const std::string longest = std::string(251, 'x') + ".txt";
  const std::string utf8 = "\xC3\x84rger \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80";
  make_dir("d");
  make_file("d/" + long_name, 1);
  make_file("d/" + longest, 2);
  make_dir("d/" + utf8);
  ASSERT_EQ(longest.size(), 255u);
  EXPECT_EQ(sub_listing("C:\\d\\*.*"),
            sorted({{long_name, 1, false}, {longest, 2, false}, {utf8, 0, true}}));
  const std::string pattern = "C:\\d\\" + utf8 + "\\*.*";
  EXPECT_EQ(list_pattern(pattern.c_str()).size(), 2u) << "the UTF-8 directory can be searched";
}

TEST_F(SearchTest, HiddenFilesAndDirectoriesAreListed)
{
  make_file(".profile", 5);
  make_dir(".cache");
  make_file(".cache/blob", 9);
  EXPECT_EQ(sorted(list_pattern("C:\\*.*")),
            (std::vector<listed_entry>{{".cache", 0, true}, {".profile", 5, false}}));
  EXPECT_EQ(sub_listing("C:\\.cache\\*.*"), (std::vector<listed_entry>{{"blob", 9, false}}));
}

TEST_F(SearchTest, FileSizesFromZeroToBeyondFourGiB)
{
  const bytes64 big = (5ull << 30) + 7;
  make_file("zero", 0);
  make_file("just_under", 0xFFFFFFFFull);
  make_file("big", big);
  EXPECT_EQ(sorted(list_pattern("C:\\*.*")),
            (std::vector<listed_entry>{
                {"big", big, false}, {"just_under", 0xFFFFFFFFull, false}, {"zero", 0, false}}));
}

TEST_F(SearchTest, SymbolicLinkIsAFileOfItsOwnSize)
{
  make_dir("real");
  make_file("real/inside", 1000);
  make_symlink("real", "to_dir");
  make_symlink("/nowhere/at/all", "dangling");
  EXPECT_EQ(sorted(list_pattern("C:\\*.*")),
            (std::vector<listed_entry>{
                {"dangling", 15, false}, {"real", 0, true}, {"to_dir", 4, false}}));
}

TEST_F(SearchTest, SearchThroughASymbolicLinkFails)
{
  make_dir("real");
  make_dir("real/deeper");
  make_file("real/deeper/inside", 1000);
  make_symlink("real", "to_dir");
  make_symlink("deeper", "real/to_deeper");
  EXPECT_TRUE(list_pattern("C:\\to_dir\\*.*").empty());
  EXPECT_TRUE(list_pattern("C:\\to_dir\\deeper\\*.*").empty());
  EXPECT_TRUE(list_pattern("C:\\real\\to_deeper\\*.*").empty());
  EXPECT_EQ(list_pattern("C:\\real\\deeper\\*.*").size(), 3u);
}

TEST_F(SearchTest, SymbolicLinkLoopIsAFile)
{
  make_dir("loop");
  make_symlink("..", "loop/up");
  make_symlink("self", "self");
  EXPECT_EQ(sub_listing("C:\\loop\\*.*"), (std::vector<listed_entry>{{"up", 2, false}}));
  EXPECT_EQ(sorted(list_pattern("C:\\*.*")),
            (std::vector<listed_entry>{{"loop", 0, true}, {"self", 4, false}}));
}

TEST_F(SearchTest, HardLinkedFileCountsItsBytesOnce)
{
  make_dir("one");
  make_dir("two");
  make_file("one/data", 1000);
  make_hard_link("one/data", "one/again");
  make_hard_link("one/data", "two/data");
  make_file("two/single", 30);
  std::vector<listed_entry> first = sub_listing("C:\\one\\*.*");
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].size + first[1].size, 1000u) << "one of the two links in one directory";
  EXPECT_EQ(sub_listing("C:\\two\\*.*"),
            (std::vector<listed_entry>{{"data", 0, false}, {"single", 30, false}}));
}

TEST_F(SearchTest, BackslashInAHostNameNeverLeadsToAnotherDirectory)
{
  // The host names "a\b" (one directory) and "a" holding "b" (two).
  make_dir("a\\b");
  make_file("a\\b/x", 100);
  make_dir("a");
  make_dir("a/b");
  make_file("a/b/y", 5);
  make_file("c\\d", 3);
  EXPECT_EQ(sorted(list_pattern("C:\\*.*")),
            (std::vector<listed_entry>{{"a", 0, true}, {"a/b", 0, true}, {"c/d", 3, false}}));
  EXPECT_EQ(sub_listing("C:\\a/b\\*.*"), (std::vector<listed_entry>{{"x", 100, false}}));
  EXPECT_EQ(sub_listing("C:\\a\\b\\*.*"), (std::vector<listed_entry>{{"y", 5, false}}));
}

TEST_F(SearchTest, PatternCannotLeaveItsDirectory)
{
  make_dir("sub");
  make_file("sub/f", 1);
  for (const char *pattern : {"C:\\..\\*.*", "C:\\sub\\..\\..\\*.*", "C:\\.\\*.*", "C:\\\\*.*",
                              "C:\\sub\\\\*.*", "C:\\sub", "C:*.*", "C:\\sub\\f\\*.*"})
    EXPECT_TRUE(list_pattern(pattern).empty()) << pattern;
}

TEST_F(SearchTest, UnreadableDirectoryReadsEmpty)
{
  make_dir("open");
  make_file("open/f", 1);
  make_dir("locked", 0700);
  make_file("locked/secret", 1);
  make_dir("locked/below");
  EXPECT_EQ(sorted(list_pattern("C:\\*.*")),
            (std::vector<listed_entry>{{"locked", 0, true}, {"open", 0, true}}));
  // As root every directory can be read: search as the user nobody.
  int status = in_child([] {
    if (setgid(65534) != 0 || setuid(65534) != 0)
      return 77;
    if (list_pattern("C:\\open\\*.*").size() != 3)
      return 1;
    if (!list_pattern("C:\\locked\\*.*").empty())
      return 2;
    if (!list_pattern("C:\\locked\\below\\*.*").empty())
      return 3;
    return dos_host_open_searches() == 0 ? 0 : 4;
  });
  if (status == 77)
    GTEST_SKIP() << "can't become the user nobody";
  EXPECT_EQ(status, 0);
}

TEST_F(SearchTest, DirectoryOnAnotherFileSystemReadsEmpty)
{
  make_dir("mnt");
  make_file("kept", 4);
  int status = in_child([this] {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("kel", host_path("mnt").c_str(), "tmpfs", 0, nullptr) != 0)
      return 77;
    if (mkdir(host_path("mnt/inner").c_str(), 0755) != 0)
      return 77;
    if (sorted(list_pattern("C:\\*.*")) !=
        std::vector<listed_entry>{{"kept", 4, false}, {"mnt", 0, true}})
      return 1;
    return list_pattern("C:\\mnt\\*.*") == std::vector<listed_entry>{dot, dot_dot} ? 0 : 2;
  });
  if (status == 77)
    GTEST_SKIP() << "can't mount a file system here";
  EXPECT_EQ(status, 0);
}

TEST_F(SearchTest, ReaderListsADirectoryOfAnotherFileSystemAsEmpty)
{
  make_file("f", 1);
  host_root root;
  ASSERT_TRUE(open_host_root(root_.c_str(), 1000, &root));
  host_root elsewhere = root;
  elsewhere.dev += 1;
  elsewhere.id += 1;
  dir_listing listing;
  ASSERT_EQ(read_host_dir(elsewhere, "", true, &listing), os2_ok);
  EXPECT_EQ(listing.entries.size(), 2u);
  ASSERT_EQ(read_host_dir(root, "", true, &listing), os2_ok);
  EXPECT_EQ(listing.entries.size(), 3u) << "the same listing object, reused";
  release_held_dirs();
  close_host_root(&root);
}

TEST_F(SearchTest, NextAfterTheEndKeepsFailing)
{
  make_file("only", 1);
  find_entry entry;
  ASSERT_EQ(find_first_entry("C:\\*.*", &entry), 0u);
  EXPECT_NE(find_next_entry(&entry), 0u);
  EXPECT_NE(find_next_entry(&entry), 0u);
}

TEST_F(SearchTest, EachSearchClosesThePreviousHandle)
{
  make_dir("d");
  find_entry entry;
  for (int i = 0; i < 3; i++) {
    ASSERT_EQ(find_first_entry("C:\\d\\*.*", &entry), 0u);
    EXPECT_EQ(dos_host_open_searches(), 1u);
  }
  // A search that fails leaves no handle either.
  EXPECT_NE(find_first_entry("C:\\missing\\*.*", &entry), 0u);
  EXPECT_EQ(dos_host_open_searches(), 0u);
}

// The scan's way of reading: a whole directory first, then each
// subdirectory; one search at a time.
uword walk(const std::string &dir, int *max_open)
{
  std::vector<std::string> subdirs;
  std::string pattern = dir + "\\*.*";
  find_entry entry;
  for (uword rc = find_first_entry(pattern.c_str(), &entry); rc == 0;
       rc = find_next_entry(&entry)) {
    *max_open = std::max(*max_open, (int)dos_host_open_searches());
    if (entry.is_dir && entry.name[0] != '.')
      subdirs.push_back(dir + "\\" + entry.name);
  }
  find_close();
  uword dirs = 1;
  for (const std::string &sub : subdirs)
    dirs += walk(sub, max_open);
  return dirs;
}

TEST_F(SearchTest, ThousandsOfDirectoriesLeaveNoHandleOrDescriptorOpen)
{
  for (int i = 0; i < 40; i++) {
    std::string top = "t" + std::to_string(i);
    make_dir(top);
    for (int j = 0; j < 100; j++) {
      make_dir(top + "/s" + std::to_string(j));
      if (j % 10 == 0)
        make_file(top + "/s" + std::to_string(j) + "/f", 1);
    }
  }
  int fds_before = open_fd_count();
  int max_open = 0;
  EXPECT_EQ(walk("C:", &max_open), 4041u);
  EXPECT_EQ(max_open, 1);
  EXPECT_LE(dos_host_open_searches(), 1u);
  // The search holds the drive and a bounded chain of directories open
  // between searches, and lets go of them with the drive.
  EXPECT_LE(held_dir_count(), max_held_dirs);
  dos_host_reset();
  EXPECT_EQ(open_fd_count(), fds_before);
}

}  // namespace
