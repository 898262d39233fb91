// A large directory listed in ranges lists as it does read in one go: every
// entry once, in the same order, also where most ranges are empty and while
// the directory changes.
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/os2/scanner/dir_listing.h"
#include "platform/os2/scanner/dir_ranges.h"
#include "platform/os2/scanner/dir_reader.h"
#include "tree_fixture.h"

namespace {

std::vector<std::string> names_of(const char *records, size_t size)
{
  std::vector<std::string> names;
  for (size_t at = 0; at < size;) {
    const dirent64 *d = (const dirent64 *)(records + at);
    at += d->d_reclen;
    names.push_back(d->d_name);
  }
  return names;
}

// The records of fd from its position on, one call after another.
std::vector<std::string> read_on(int fd)
{
  std::vector<std::string> names;
  char buffer[16 * 1024];
  for (ssize_t got; (got = getdents64(fd, buffer, sizeof buffer)) > 0;) {
    std::vector<std::string> more = names_of(buffer, (size_t)got);
    names.insert(names.end(), more.begin(), more.end());
  }
  return names;
}

// The first call's records (of at most bytes), and the position after them.
uint64_t read_first(int fd, size_t bytes, std::vector<std::string> *names)
{
  std::vector<char> buffer(bytes);
  ssize_t got = getdents64(fd, buffer.data(), buffer.size());
  EXPECT_GT(got, 0);
  *names = names_of(buffer.data(), got > 0 ? (size_t)got : 0);
  return (uint64_t)lseek(fd, 0, SEEK_CUR);
}

// Whether dir is one the kernel lists in the order of its names' hashes.
bool indexed_ext4(int fd)
{
  struct statfs fs;
  int flags = 0;
  return fstatfs(fd, &fs) == 0 && fs.f_type == 0xEF53 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
         (flags & FS_INDEX_FL);
}

int open_dir(const std::string &path)
{
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  EXPECT_GE(fd, 0) << path;
  return fd;
}

// Names long enough that a few thousand take many blocks.
std::string file_name(const char *stem, unsigned k)
{
  return std::string(stem) + std::to_string(k) + std::string(40, 'x');
}

class DirRangesTest : public TreeTest {
protected:
  void make_files(const std::string &dir, const char *stem, unsigned count)
  {
    for (unsigned k = 0; k < count; ++k) {
      int fd = creat(host_path(dir + "/" + file_name(stem, k)).c_str(), 0644);
      ASSERT_GE(fd, 0);
      close(fd);
    }
  }
};

struct ranged_case {
  const char *what;
  unsigned made;  // files made
  unsigned kept;  // of them, left in the directory
};

// A directory once large keeps its blocks: with a few entries left, most of
// its ranges hold none, and a range's reader then reads on into the next.
TEST_F(DirRangesTest, RangesListEveryEntryOnceInTheOrderOfOneRead)
{
  const ranged_case cases[] = {
      {"large", 5000, 5000},
      {"once large, a few left", 5000, 150},
      {"once large, a handful left", 5000, 40},
  };
  for (const ranged_case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = std::string("d") + std::to_string(c.kept);
    make_dir(dir);
    make_files(dir, "f", c.made);
    for (unsigned k = c.kept; k < c.made; ++k)
      ASSERT_EQ(unlink(host_path(dir + "/" + file_name("f", k)).c_str()), 0);
    int fd = open_dir(host_path(dir));
    if (!indexed_ext4(fd)) {
      close(fd);
      GTEST_SKIP() << "the temporary directory is not an indexed ext4 one";
    }
    std::vector<std::string> first;
    const uint64_t from = read_first(fd, 1024, &first);
    std::vector<char> records;
    int err = 0;
    ASSERT_EQ(read_rest_in_ranges(fd, from, &records, &err), ranges_read::read);
    const std::vector<std::string> rest = names_of(records.data(), records.size());

    int again = open_dir(host_path(dir));
    ASSERT_EQ(lseek(again, (off_t)from, SEEK_SET), (off_t)from);
    EXPECT_EQ(rest, read_on(again));
    std::multiset<std::string> all(first.begin(), first.end());
    all.insert(rest.begin(), rest.end());
    std::multiset<std::string> expected{".", ".."};
    for (unsigned k = 0; k < c.kept; ++k)
      expected.insert(file_name("f", k));
    EXPECT_EQ(all, expected);
    close(again);
    close(fd);
  }
}

// A small directory is not read in ranges, and its descriptor is left where
// its last read left it.
TEST_F(DirRangesTest, SmallDirectoryIsLeftToBeReadOn)
{
  make_dir("small");
  make_files("small", "f", 30);
  int fd = open_dir(host_path("small"));
  std::vector<std::string> first;
  const uint64_t from = read_first(fd, 512, &first);
  std::vector<char> records;
  int err = 0;
  EXPECT_EQ(read_rest_in_ranges(fd, from, &records, &err), ranges_read::not_read);
  EXPECT_TRUE(records.empty());
  int again = open_dir(host_path("small"));
  ASSERT_EQ(lseek(again, (off_t)from, SEEK_SET), (off_t)from);
  const std::vector<std::string> rest = read_on(again);
  EXPECT_FALSE(rest.empty());
  EXPECT_EQ(read_on(fd), rest);
  close(again);
  close(fd);
}

// While files come and go, every file that stays is listed, and no name
// twice, whether the ranges fit together or the rest is read on in one go.
// The directory was once large, so that most ranges are empty and the
// record a range begins with is often one that comes and goes.
TEST_F(DirRangesTest, ChangingDirectoryListsEachNameOnce)
{
  const unsigned stay = 60;
  make_dir("busy");
  make_files("busy", "gone", 5000);
  for (unsigned k = 0; k < 5000; ++k)
    ASSERT_EQ(unlink(host_path("busy/" + file_name("gone", k)).c_str()), 0);
  make_files("busy", "stays", stay);
  int probe = open_dir(host_path("busy"));
  const bool indexed = indexed_ext4(probe);
  close(probe);
  if (!indexed)
    GTEST_SKIP() << "the temporary directory is not an indexed ext4 one";
  std::atomic<bool> stop{false};
  std::thread churn([&] {
    for (unsigned k = 0; !stop.load(); ++k) {
      std::string path = host_path("busy/" + file_name("comes", k % 200));
      if (k % 400 < 200) {
        int fd = creat(path.c_str(), 0644);
        if (fd >= 0)
          close(fd);
      } else {
        unlink(path.c_str());
      }
    }
  });
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    int fd = open_dir(host_path("busy"));
    std::vector<std::string> names;
    const uint64_t from = read_first(fd, 1024, &names);
    std::vector<char> records;
    int err = 0;
    ranges_read r = read_rest_in_ranges(fd, from, &records, &err);
    ASSERT_NE(r, ranges_read::failed) << err;
    std::vector<std::string> rest =
        r == ranges_read::read ? names_of(records.data(), records.size()) : read_on(fd);
    names.insert(names.end(), rest.begin(), rest.end());
    close(fd);
    std::set<std::string> once(names.begin(), names.end());
    EXPECT_EQ(once.size(), names.size());
    for (unsigned k = 0; k < stay; ++k)
      ASSERT_EQ(once.count(file_name("stays", k)), 1u) << k;
  }
  stop.store(true);
  churn.join();
}

// The reader gives a large directory the same listing, entries, order and
// sizes, whether it lists its rest in ranges or not.
TEST_F(DirRangesTest, ReaderListsTheSameInRanges)
{
  make_dir("big");
  make_files("big", "f", 4000);
  for (unsigned k = 0; k < 50; ++k)
    make_file("big/sized" + std::to_string(k), 100 + k);
  host_root root;
  ASSERT_TRUE(open_host_root(root_.c_str(), 7000, &root));
  auto listed = [&](bool ranged) {
    set_ranged_listings(ranged);
    dir_listing listing;
    EXPECT_EQ(read_host_dir(root, "big", true, &listing), os2_ok);
    std::vector<std::string> entries;
    for (size_t at = 0, k = 0; k < listing.count; ++k) {
      const listing_entry *e = listing_record(listing, at);
      entries.push_back(std::string(e->name) + " " + std::to_string(e->file_size) + " " +
                        std::to_string(e->attributes));
      at += entry_length(e);
    }
    return entries;
  };
  const std::vector<std::string> one = listed(false);
  EXPECT_EQ(one.size(), 2 + 4000 + 50u);
  EXPECT_EQ(listed(true), one);
  set_ranged_listings(false);
  release_held_dirs();
  close_host_root(&root);
}

// Where nothing tells that the disk is read, a large directory is listed in
// ranges once its thread has read from the disk, and not again until the
// thread reads from it once more.
TEST_F(DirRangesTest, RangesPayOnceTheDiskIsRead)
{
  set_ranged_listings(false);
  ranges_pay();
  EXPECT_FALSE(ranges_pay());
  int fd = open((root_ + "/data").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  std::vector<char> data(1 << 20, 'k');
  ASSERT_EQ(write(fd, data.data(), data.size()), (ssize_t)data.size());
  fsync(fd);
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  long before = thread_blocks_read();
  ASSERT_EQ(pread(fd, data.data(), data.size(), 0), (ssize_t)data.size());
  close(fd);
  if (thread_blocks_read() == before)
    GTEST_SKIP() << "the file was read from a cache: this file system has no disk";
  EXPECT_TRUE(ranges_pay());
  EXPECT_FALSE(ranges_pay());
  set_ranged_listings(true);
  EXPECT_TRUE(ranges_pay());
  set_ranged_listings(false);
}

}  // namespace
