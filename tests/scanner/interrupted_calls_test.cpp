// Reads of a directory's records and stats of its entries that a signal
// interrupts. On a file system whose calls wait on another process (FUSE)
// such a call fails with EINTR having done nothing; the directory must list
// as it does uninterrupted, not fail or lose the entries. This program's
// getdents64 and fstatat stand in for the C library's: while interrupting
// is on, every other call of each thread fails so.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "platform/os2/scanner/dir_listing.h"
#include "platform/os2/scanner/dir_ranges.h"
#include "platform/os2/scanner/dir_reader.h"
#include "platform/os2/scanner/entry_stats.h"
#include "tree_fixture.h"

namespace {

std::atomic<bool> interrupting{false};
thread_local unsigned calls = 0;

bool interrupted()
{
  if (!interrupting.load(std::memory_order_relaxed) || calls++ % 2 != 0)
    return false;
  errno = EINTR;
  return true;
}

}  // namespace

extern "C" ssize_t getdents64(int fd, void *buffer, size_t length) noexcept
{
  return interrupted() ? -1 : (ssize_t)syscall(SYS_getdents64, fd, buffer, length);
}

extern "C" int fstatat(int fd, const char *path, struct stat *st, int flags) noexcept
{
  return interrupted() ? -1 : (int)syscall(SYS_newfstatat, fd, path, st, flags);
}

namespace {

class InterruptedCalls : public TreeTest {
protected:
  void TearDown() override
  {
    interrupting = false;
    set_ranged_listings(false);
    set_stat_helpers(0);
    TreeTest::TearDown();
  }
};

// A few files; enough for helpers to stat them beside the reader; and
// enough, with long names, for the directory to be read in ranges.
TEST_F(InterruptedCalls, DirectoriesListWholeWithTheirSizes)
{
  struct listing_case {
    const char *dir;
    uint32_t files;
    size_t name_length;
    unsigned helpers;
    bool ranged;
  };
  const listing_case cases[] = {
      {"few", 10, 8, 0, false},
      {"helped", 3 * (uint32_t)shared_stats_from, 8, 2, false},
      {"ranged", 3000, 60, 0, true},
  };
  for (const listing_case &c : cases) {
    make_dir(c.dir);
    bytes64 total = 0;
    for (uint32_t k = 0; k < c.files; k++) {
      std::string name = std::to_string(k);
      name.append(c.name_length - name.size(), 'n');
      make_file(std::string(c.dir) + "/" + name, k + 1);
      total += k + 1;
    }
    host_root root;
    ASSERT_TRUE(open_host_root(root_.c_str(), 3000, &root));
    set_stat_helpers(c.helpers);
    set_ranged_listings(c.ranged);
    dir_listing listing;
    interrupting = true;
    os2_rc rc = read_host_dir(root, c.dir, false, &listing);
    interrupting = false;
    EXPECT_EQ(rc, os2_ok) << c.dir;
    EXPECT_EQ(listing.count, c.files) << c.dir;
    bytes64 listed = 0;
    for (size_t at = 0; at < listing.size; at += entry_length(listing_record(listing, at)))
      listed += listing_record(listing, at)->file_size;
    EXPECT_EQ(listed, total) << c.dir;
    release_held_dirs();
    close_host_root(&root);
  }
}

}  // namespace
