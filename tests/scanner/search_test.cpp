// The directory search over real trees: what it lists, what it never
// follows, how it counts, and that it leaves no handle or descriptor behind.
#include <dirent.h>
#include <fcntl.h>
#include <stddef.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iterator>

#include "platform/os2/scanner/dir_reader.h"
#include "platform/os2/scanner/dos_calls.h"
#include "platform/os2/scanner/entry_stats.h"
#include "platform/os2/scanner/read_ahead.h"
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

// In a child: a private mount namespace with a tmpfs at path, holding a
// directory "inner"; false when the child may not have them.
bool mount_tmpfs_in_private_namespace(const std::string &path)
{
  return unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("kel", path.c_str(), "tmpfs", 0, nullptr) == 0 &&
         mkdir((path + "/inner").c_str(), 0755) == 0;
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
  EXPECT_EQ(find_first_entry("C:\\*.*", &entry), no_more_entries)
      << "an empty directory is no failure";
  EXPECT_EQ(dos_calls_open_searches(), 0u);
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

// The files of a directory are listed again after the scan: each link keeps
// the size it had the first time.
TEST_F(SearchTest, HardLinkedFileKeepsItsSizesWhenSearchedAgain)
{
  make_dir("one");
  make_dir("two");
  make_file("one/data", 1000);
  make_hard_link("one/data", "two/data");
  const std::vector<listed_entry> one = sub_listing("C:\\one\\*.*");
  const std::vector<listed_entry> two = sub_listing("C:\\two\\*.*");
  EXPECT_EQ(one, (std::vector<listed_entry>{{"data", 1000, false}}));
  EXPECT_EQ(two, (std::vector<listed_entry>{{"data", 0, false}}));
  EXPECT_EQ(sub_listing("C:\\one\\*.*"), one);
  EXPECT_EQ(sub_listing("C:\\two\\*.*"), two);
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
    find_entry entry;
    uword rc = find_first_entry("C:\\locked\\*.*", &entry);
    if (rc == 0 || rc == no_more_entries)
      return 5;
    return dos_calls_open_searches() == 0 ? 0 : 4;
  });
  if (status == 77)
    GTEST_SKIP() << "can't become the user nobody";
  EXPECT_EQ(status, 0);
}

// The read-ahead with the workers set while it lives; afterwards as the
// program sets it up, whatever way the test ends.
class workers_for_test {
public:
  explicit workers_for_test(unsigned workers)
  {
    set(workers);
  }
  ~workers_for_test()
  {
    set(read_ahead_workers());
  }
  void set(unsigned workers)
  {
    read_ahead_configure(workers, read_ahead_max_listings, read_ahead_max_bytes);
  }
};

// A directory large enough for helper threads to stat its entries lists as
// it does stat'ed on one thread: the same entries in the same order, the
// same sizes, a backslash in a name kept, and of a file with several links
// in it the same one link counted.
TEST_F(SearchTest, LargeDirectoryListsAsStatedOnOneThread)
{
  const unsigned files = 3 * shared_stats_from;
  make_dir("big");
  for (unsigned k = 0; k < files; ++k)
    make_file("big/f" + std::to_string(k), 1 + k % 997);
  for (unsigned k = 0; k < 40; ++k) {
    make_hard_link("big/f" + std::to_string(k), "big/again" + std::to_string(k));
    make_file("big/back\\slash" + std::to_string(k), 5000 + k);
    make_dir("big/sub" + std::to_string(k));
  }
  workers_for_test read_ahead(0);
  const std::vector<listed_entry> one = list_pattern("C:\\big\\*.*");
  ASSERT_EQ(one.size(), 2 + files + 3 * 40u);
  bytes64 total = 0;
  for (const listed_entry &e : one)
    total += e.size;
  bytes64 expected = 0;
  for (unsigned k = 0; k < files; ++k)
    expected += 1 + k % 997;
  for (unsigned k = 0; k < 40; ++k)
    expected += 5000 + k;
  EXPECT_EQ(total, expected);
  for (unsigned workers : {2u, 8u}) {
    SCOPED_TRACE(testing::Message() << workers << " workers");
    read_ahead.set(workers);
    dos_calls_reset();
    EXPECT_EQ(list_pattern("C:\\big\\*.*"), one);
    EXPECT_GT(stat_helpers(), 0u);
  }
}

// A directory that can be listed but whose entries can't be stat'ed (read
// but no search permission) lists its subdirectories alone, small or large:
// the files are taken out from among them.
TEST_F(SearchTest, EntriesThatCantBeStatedAreLeftOut)
{
  workers_for_test read_ahead(4);
  for (size_t files : {(size_t)5, 2 * shared_stats_from}) {
    SCOPED_TRACE(testing::Message() << files << " files");
    const std::string dir = "half" + std::to_string(files);
    make_dir(dir);
    std::vector<listed_entry> expected{dot, dot_dot};
    for (unsigned k = 0; k < files; ++k) {
      make_file(dir + "/f" + std::to_string(k), 10);
      if (k % 3 == 0) {
        make_dir(dir + "/d" + std::to_string(k));
        expected.push_back({"d" + std::to_string(k), 0, true});
      }
    }
    ASSERT_EQ(chmod(host_path(dir).c_str(), 0744), 0);
    const std::string pattern = "C:\\" + dir + "\\*.*";
    int status = in_child([&] {
      if (setgid(65534) != 0 || setuid(65534) != 0)
        return 77;
      return sorted(list_pattern(pattern.c_str())) == sorted(expected) ? 0 : 1;
    });
    if (status == 77)
      GTEST_SKIP() << "can't become the user nobody";
    EXPECT_EQ(status, 0);
  }
}

TEST_F(SearchTest, DirectoryOnAnotherFileSystemReadsEmpty)
{
  make_dir("mnt");
  make_file("kept", 4);
  int status = in_child([this] {
    if (!mount_tmpfs_in_private_namespace(host_path("mnt")))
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
  make_dir("mnt");
  int status = in_child([this] {
    if (!mount_tmpfs_in_private_namespace(host_path("mnt")))
      return 77;
    host_root root;
    if (!open_host_root(root_.c_str(), 1000, &root))
      return 1;
    dir_listing listing;
    if (read_host_dir(root, "mnt", true, &listing) != os2_ok || listing.count != 2)
      return 2;
    if (read_host_dir(root, "", true, &listing) != os2_ok || listing.count != 3)
      return 3;  // the same listing object, reused
    release_held_dirs();
    close_host_root(&root);
    return 0;
  });
  if (status == 77)
    GTEST_SKIP() << "can't mount a file system here";
  EXPECT_EQ(status, 0);
}

// Directories of long names, from well within one read of their records
// to over two, list whole on the tree's own file system (on ext4, a read
// that reaches the end says so) and on a tmpfs, where every listing is
// read until a read gives nothing.
TEST_F(SearchTest, DirectoriesAroundOneReadOfRecordsListWhole)
{
  make_dir("mnt");
  int status = in_child([this] {
    struct place {
      std::string path;
      host_root root;
    };
    std::vector<place> places = {{root_, {}}};
    if (mount_tmpfs_in_private_namespace(host_path("mnt")))
      places.push_back({host_path("mnt/inner"), {}});
    for (size_t p = 0; p < places.size(); p++) {
      if (!open_host_root(places[p].path.c_str(), 1000 + p, &places[p].root))
        return 1;
    }
    for (place &at : places) {
      for (size_t length : {200u, 255u}) {
        for (uint32_t files = 40; files <= 130; files++) {
          std::string dir = "d" + std::to_string(length) + "-" + std::to_string(files);
          std::string full = at.path + "/" + dir;
          if (mkdir(full.c_str(), 0755) != 0)
            return 3;
          for (uint32_t k = 0; k < files; k++) {
            std::string name = std::to_string(k);
            name.append(length - name.size(), 'n');
            int fd = open((full + "/" + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd < 0)
              return 4;
            close(fd);
          }
          dir_listing listing;
          if (read_host_dir(at.root, dir.c_str(), true, &listing) != os2_ok)
            return 5;
          if (listing.count != files + 2) {
            ADD_FAILURE() << full << ": " << listing.count << " entries";
            return 6;
          }
        }
      }
      release_held_dirs();
      close_host_root(&at.root);
    }
    return 0;
  });
  EXPECT_EQ(status, 0);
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
    EXPECT_EQ(dos_calls_open_searches(), 1u);
  }
  // A search that fails leaves no handle either.
  EXPECT_NE(find_first_entry("C:\\missing\\*.*", &entry), 0u);
  EXPECT_EQ(dos_calls_open_searches(), 0u);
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
    *max_open = std::max(*max_open, (int)dos_calls_open_searches());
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
  EXPECT_LE(dos_calls_open_searches(), 1u);
  // The search holds the drive and a bounded chain of directories open
  // between searches, and lets go of them with the drive.
  EXPECT_LE(held_dir_count(), max_held_dirs);
  dos_calls_reset();
  EXPECT_EQ(open_fd_count(), fds_before);
}

// The records of one DosFindFirst or DosFindNext call, read back as the
// level lays them out.
struct raw_entry {
  std::string name;
  uint64_t size;
  bool is_dir;
  bool operator==(const raw_entry &) const = default;
};

void PrintTo(const raw_entry &e, std::ostream *os)
{
  *os << "{\"" << e.name << "\", " << e.size << (e.is_dir ? ", dir}" : ", file}");
}

// Reads count records packed from buffer, checking how they are linked.
std::vector<raw_entry> unpack(const os2_uchar *buffer, os2_ulong count, os2_ulong level)
{
  std::vector<raw_entry> out;
  os2_ulong at = 0;
  for (os2_ulong k = 0; k < count; k++) {
    EXPECT_EQ(at % find_record_align, 0u) << "entry " << k;
    os2_ulong next;
    if (level == fil_standardl) {
      const find_record_l *r = (const find_record_l *)(buffer + at);
      out.push_back({std::string(r->name, r->name_length), r->file_size,
                     (r->attributes & file_directory) != 0});
      EXPECT_EQ(r->name[r->name_length], 0) << "terminator of entry " << k;
      next = r->next_entry_offset;
      if (next) {
        EXPECT_EQ(next, (offsetof(find_record_l, name) + r->name_length + 1 + 3) & ~3u);
      }
    } else {
      const find_record *r = (const find_record *)(buffer + at);
      out.push_back({std::string(r->name, r->name_length), r->file_size,
                     (r->attributes & file_directory) != 0});
      EXPECT_EQ(r->name[r->name_length], 0) << "terminator of entry " << k;
      next = r->next_entry_offset;
      if (next) {
        EXPECT_EQ(next, (offsetof(find_record, name) + r->name_length + 1 + 3) & ~3u);
      }
    }
    EXPECT_EQ(next == 0, k + 1 == count) << "only the last entry has next offset 0";
    at += next;
  }
  return out;
}

// Every entry of a whole search of pattern at the level, count entries asked
// for in each call of a buffer of size bytes; with dirs, directories too.
std::vector<raw_entry> raw_search(const char *pattern, os2_ulong level, os2_ulong size,
                                  os2_ulong count, bool dirs, int *calls)
{
  std::vector<os2_uchar> buffer(size);
  std::vector<raw_entry> all;
  os2_hdir h = hdir_create;
  os2_ulong n = count;
  os2_ulong attribute = file_hidden | file_system | (dirs ? file_directory : 0);
  os2_rc rc = DosFindFirst(pattern, &h, attribute, buffer.data(), size, &n, level);
  *calls = 0;
  while (rc == os2_ok) {
    ++*calls;
    EXPECT_GE(n, 1u);
    EXPECT_LE(n, count);
    std::vector<raw_entry> got = unpack(buffer.data(), n, level);
    all.insert(all.end(), got.begin(), got.end());
    n = count;
    rc = DosFindNext(h, buffer.data(), size, &n);
  }
  EXPECT_EQ(rc, os2_error_no_more_files);
  DosFindClose(h);
  return all;
}

std::vector<raw_entry> sorted_raw(std::vector<raw_entry> v)
{
  std::sort(v.begin(), v.end(),
            [](const raw_entry &a, const raw_entry &b) { return a.name < b.name; });
  return v;
}

TEST_F(SearchTest, BothLevelsPackEntriesAsOs2Does)
{
  const uint64_t big = (5ull << 32) + 3;
  make_dir("d");
  make_file("d/big", big);
  make_file("d/" + std::string(255, 'n'), 9);
  for (int i = 0; i < 300; i++)
    make_file("d/f" + std::to_string(i) + std::string(i % 13, 'x'), (uint64_t)i);
  make_dir("d/sub");
  std::vector<raw_entry> want{{".", 0, true}, {"..", 0, true}, {"sub", 0, true}};
  want.push_back({"big", big, false});
  want.push_back({std::string(255, 'n'), 9, false});
  for (int i = 0; i < 300; i++)
    want.push_back({"f" + std::to_string(i) + std::string(i % 13, 'x'), (uint64_t)i, false});
  std::vector<raw_entry> want_32 = want;
  for (raw_entry &e : want_32)
    e.size = e.size > 0xFFFFFFFFull ? 0xFFFFFFFFull : e.size;

  std::vector<raw_entry> want_files, want_files_32;
  std::copy_if(want.begin(), want.end(), std::back_inserter(want_files),
               [](const raw_entry &e) { return !e.is_dir; });
  std::copy_if(want_32.begin(), want_32.end(), std::back_inserter(want_files_32),
               [](const raw_entry &e) { return !e.is_dir; });

  struct call_case {
    const char *what;
    os2_ulong level, size, count;
    bool dirs;
    int min_calls, max_calls;
  };
  const call_case cases[] = {
      {"level 11, the largest buffer", fil_standardl, find_buffer_max, 100000, true, 1, 1},
      {"level 1, the largest buffer", fil_standard, find_buffer_max, 100000, true, 1, 1},
      {"level 11, one entry a call", fil_standardl, find_buffer_max, 1, true, 305, 305},
      {"level 11, ten entries a call", fil_standardl, find_buffer_max, 10, true, 31, 31},
      {"level 1, a buffer of 600 bytes", fil_standard, 600, 100000, true, 20, 305},
      {"level 11, a buffer just big enough for the longest", fil_standardl,
       (os2_ulong)(offsetof(find_record_l, name) + 256 + 3) & ~3u, 100000, true, 20, 305},
      {"level 11, files only", fil_standardl, find_buffer_max, 100000, false, 1, 1},
      {"level 1, files only, ten entries a call", fil_standard, find_buffer_max, 10, false, 31, 31},
  };
  for (const call_case &c : cases) {
    SCOPED_TRACE(c.what);
    int calls = 0;
    std::vector<raw_entry> got = raw_search("C:\\d\\*.*", c.level, c.size, c.count, c.dirs, &calls);
    if (c.dirs) {
      ASSERT_GE(got.size(), 2u);
      EXPECT_EQ((std::vector<raw_entry>(got.begin(), got.begin() + 2)),
                (std::vector<raw_entry>{{".", 0, true}, {"..", 0, true}}));
    }
    const std::vector<raw_entry> &all = c.level == fil_standardl ? want : want_32;
    const std::vector<raw_entry> &files = c.level == fil_standardl ? want_files : want_files_32;
    EXPECT_EQ(sorted_raw(got), sorted_raw(c.dirs ? all : files));
    EXPECT_GE(calls, c.min_calls);
    EXPECT_LE(calls, c.max_calls);
  }
}

TEST_F(SearchTest, CallsRefuseWhatTheyCannotDo)
{
  make_dir("d");
  make_file("d/" + std::string(200, 'x'), 1);
  std::vector<os2_uchar> buffer(0x10000);
  os2_hdir h = hdir_create;
  os2_ulong n = 5;
  const os2_ulong attr = file_directory;
  EXPECT_EQ(DosFindFirst("C:\\*.*", &h, attr, buffer.data(), 0x10000, &n, fil_standard),
            os2_error_invalid_parameter)
      << "a buffer of more than 64 KB less one byte";
  EXPECT_EQ(DosFindFirst("C:\\*.*", &h, attr, buffer.data(), 1000, &n, 2), os2_error_invalid_level);
  n = 0;
  EXPECT_EQ(DosFindFirst("C:\\*.*", &h, attr, buffer.data(), 1000, &n, fil_standard),
            os2_error_invalid_parameter)
      << "no entry asked for";
  // A buffer that holds "." and ".." but not the long name: the long one is
  // not lost, it comes when a call has room for it.
  os2_ulong small = (offsetof(find_record, name) + 2 + 1 + 3) & ~3u;
  n = 5;
  h = hdir_create;
  std::vector<std::string> names;
  os2_rc rc = DosFindFirst("C:\\d\\*.*", &h, attr, buffer.data(), small, &n, fil_standard);
  for (int k = 0; k < 4 && rc == os2_ok; k++) {
    EXPECT_EQ(n, 1u);
    names.push_back(unpack(buffer.data(), n, fil_standard)[0].name);
    n = 5;
    rc = DosFindNext(h, buffer.data(), small, &n);
  }
  EXPECT_EQ(names, (std::vector<std::string>{".", ".."}));
  EXPECT_EQ(rc, os2_error_buffer_overflow);
  n = 5;
  ASSERT_EQ(DosFindNext(h, buffer.data(), 1000, &n), os2_ok);
  EXPECT_EQ(unpack(buffer.data(), n, fil_standard).back().name, std::string(200, 'x'));
  DosFindClose(h);
  EXPECT_EQ(dos_calls_open_searches(), 0u);
}

// Makes dir below base as a chain of depth directories of names of length
// name_length, with a file of size bytes at the bottom, by opening each one
// from the one above (the whole path is far longer than one call takes);
// returns the chain's pattern from root, "C:\" and the names.
std::string make_chain(const std::string &base, int depth, size_t name_length, bytes64 size)
{
  int fd = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::string pattern = "C:";
  for (int d = 0; d < depth && fd >= 0; d++) {
    std::string name = std::to_string(d) + std::string(name_length - std::to_string(d).size(), 'p');
    EXPECT_EQ(mkdirat(fd, name.c_str(), 0755), 0);
    int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    fd = next;
    pattern += "\\" + name;
  }
  EXPECT_GE(fd, 0);
  int file = openat(fd, "bottom", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  EXPECT_EQ(ftruncate(file, (off_t)size), 0);
  close(file);
  close(fd);
  return pattern;
}

TEST_F(SearchTest, PathsBeyondTheKernelsLimitAreRead)
{
  struct depth_case {
    const char *what;
    int depth;
    size_t name_length;
  };
  const depth_case cases[] = {
      {"just beyond 4,096 bytes", 17, 250},
      {"beyond 20,000 bytes", 90, 230},
      {"beyond 20,000 bytes in short names", 1400, 15},
  };
  for (const depth_case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string top = std::string("t") + std::to_string(c.depth);
    make_dir(top);
    std::string chain = make_chain(host_path(top), c.depth, c.name_length, 4321);
    std::string pattern = "C:\\" + top + chain.substr(2) + "\\*.*";
    ASSERT_GT(pattern.size(), c.depth > 20 ? 20000u : 4096u);
    EXPECT_EQ(sub_listing(pattern.c_str()), (std::vector<listed_entry>{{"bottom", 4321, false}}));
    // Halfway up, and down again: the search leaves no descriptor of the
    // deep directories behind but the bounded chain.
    size_t cut = pattern.rfind('\\', pattern.size() / 2);
    std::string half = pattern.substr(0, cut) + "\\*.*";
    EXPECT_EQ(sub_listing(half.c_str()).size(), 1u);
    EXPECT_LE(held_dir_count(), max_held_dirs);
  }
}

TEST_F(SearchTest, StartDirectoryWithAPathBeyondTheLimitIsDriveC)
{
  make_dir("deep");
  std::string chain = make_chain(host_path("deep"), 30, 200, 77);
  // Into the bottom directory a step at a time.
  ASSERT_EQ(chdir(host_path("deep").c_str()), 0);
  for (size_t at = 3; at < chain.size();) {
    size_t end = chain.find('\\', at);
    std::string name = chain.substr(at, end == std::string::npos ? std::string::npos : end - at);
    ASSERT_EQ(chdir(name.c_str()), 0) << name;
    at = end == std::string::npos ? chain.size() : end + 1;
  }
  char cwd[4096];
  EXPECT_EQ(getcwd(cwd, sizeof cwd), nullptr) << "the path is too long for getcwd";
  dos_calls_reset();
  EXPECT_EQ(start_dir_ready(), 1u);
  EXPECT_EQ(list_pattern("C:\\*.*"), (std::vector<listed_entry>{{"bottom", 77, false}}));
  bytes64 used = 0;
  EXPECT_GT(get_disk_space(2, &used), 0u);
}

TEST_F(SearchTest, RemovedStartDirectoryIsNotReady)
{
  make_dir("gone");
  ASSERT_EQ(chdir(host_path("gone").c_str()), 0);
  ASSERT_EQ(rmdir(host_path("gone").c_str()), 0);
  dos_calls_reset();
  testing::internal::CaptureStderr();
  uword ready = start_dir_ready();
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(ready, 0u);
  EXPECT_EQ(said, "kelvorit: the current directory can't be read\n");
  find_entry entry;
  uword rc = find_first_entry("C:\\*.*", &entry);
  EXPECT_NE(rc, 0u);
  EXPECT_NE(rc, no_more_entries) << "a failure, not an empty directory";
}

TEST_F(SearchTest, BindMountIsAnEmptyDirectory)
{
  make_dir("data");
  make_file("data/f", 1000);
  make_dir("data/inner");
  make_file("data/inner/g", 20);
  make_dir("again");
  make_dir("data/loop");
  int status = in_child([this] {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return 77;
    // The same file system twice, and a directory mounted inside itself.
    if (mount(host_path("data").c_str(), host_path("again").c_str(), nullptr, MS_BIND, nullptr) !=
            0 ||
        mount(host_path("data").c_str(), host_path("data/loop").c_str(), nullptr, MS_BIND,
              nullptr) != 0)
      return 77;
    if (list_pattern("C:\\again\\*.*") != std::vector<listed_entry>{dot, dot_dot})
      return 1;
    if (list_pattern("C:\\data\\loop\\*.*") != std::vector<listed_entry>{dot, dot_dot})
      return 2;
    if (list_pattern("C:\\again\\inner\\*.*") != std::vector<listed_entry>{dot, dot_dot})
      return 3;
    return sorted(list_pattern("C:\\data\\*.*")) ==
                   sorted({dot, dot_dot, {"f", 1000, false}, {"inner", 0, true}, {"loop", 0, true}})
               ? 0
               : 4;
  });
  if (status == 77)
    GTEST_SKIP() << "can't mount here";
  EXPECT_EQ(status, 0);
}

}  // namespace
