// Read-ahead changes when directories are read, never what the program gets:
// scans with any number of workers and any cache size give the table a scan
// without read-ahead gives, and each listing is the one read_host_dir gives,
// whatever directories the program skips or asks for again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/dir_table.h"
#include "platform/services.h"
#include "platform/os2/scanner/dir_ranges.h"
#include "platform/os2/scanner/dir_reader.h"
#include "platform/os2/scanner/dos_calls.h"
#include "platform/os2/scanner/fd_budget.h"
#include "platform/os2/scanner/read_ahead.h"
#include "tests/fakes/core_state.h"
#include "tests/fakes/scan_recorder.h"

namespace {

namespace fs = std::filesystem;

struct record {
  uword parent, first_child, child_count, file_count;
  bytes64 byte_count;
  std::string name;
  bool operator==(const record &) const = default;
};

struct scan_result {
  std::vector<record> records;
  bytes64 total = 0;
  uword unreadable = 0;
  bool operator==(const scan_result &) const = default;
};

// Names whose order is easy to get wrong: a name and the same name going on
// with a byte below '/' or above it, case, a backslash (handed out as '/'),
// UTF-8, a control character, a hidden name and a long one.
const char *const tricky_names[] = {
    "a", "a b",      "a-b",          "a.b",    "a0",      "a\\b", "A",
    "Z", "\xC3\xBC", "\xE6\x97\xA5", "x\x01y", ".hidden", "b",
};

// A seeded tree of a few hundred directories: tricky names, files of all
// sizes and none, hard links between directories (counted where the scan
// meets them first), links to "..", a chain 40 deep, a directory of 3000
// files and empty directories.
class tree_maker {
public:
  explicit tree_maker(const std::string &root) : root_(root), rng_(20261222) {}

  void make()
  {
    std::vector<std::string> dirs{""};
    for (int i = 0; i < 400; ++i) {
      std::string parent = dirs[rng_() % dirs.size()];
      if (std::count(parent.begin(), parent.end(), '/') >= 8)
        continue;
      std::string name = rng_() % 3 ? tricky_names[rng_() % std::size(tricky_names)] : "d";
      name += std::to_string(i % 7);
      if (rng_() % 50 == 0)
        name = std::string(200, 'L') + std::to_string(i);
      std::string rel = parent.empty() ? name : parent + "/" + name;
      if (fs::exists(path(rel)))
        continue;
      fs::create_directory(path(rel));
      dirs.push_back(rel);
      add_files(rel, rng_() % 3 ? rng_() % 12 : 0);
      if (rng_() % 20 == 0)
        fs::create_directory_symlink("..", path(rel + "/up"));
    }
    std::string chain = "chain";
    for (int depth = 0; depth < 40; ++depth, chain += "/c")
      fs::create_directory(path(chain));
    add_files("chain/c/c/c", 3);
    fs::create_directory(path("many"));
    add_files("many", 3000);
    for (int i = 0; i < 30; ++i) {
      const std::string &from = files_[rng_() % files_.size()];
      std::string to = dirs[rng_() % dirs.size()];
      fs::create_hard_link(path(from),
                           path((to.empty() ? "" : to + "/") + "hl" + std::to_string(i)));
    }
    fs::create_directory_symlink("many", path("link to many"));
  }

private:
  std::string path(const std::string &rel) const
  {
    return root_ + "/" + rel;
  }

  void add_files(const std::string &dir, unsigned count)
  {
    for (unsigned k = 0; k < count; ++k) {
      std::string rel = (dir.empty() ? "" : dir + "/") + "f" + std::to_string(k);
      std::ofstream(path(rel)).close();
      fs::resize_file(path(rel), rng_() % 4 ? rng_() % 100000 : 0);
      files_.push_back(rel);
    }
  }

  std::string root_;
  std::mt19937 rng_;
  std::vector<std::string> files_;
};

class ReadAheadTest : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    char dir[] = "/tmp/kel_read_ahead_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    root_ = dir;
    tree_maker(root_).make();
  }

  static void TearDownTestSuite()
  {
    fs::remove_all(root_);
    read_ahead_configure(read_ahead_workers(), read_ahead_max_listings, read_ahead_max_bytes);
  }

  void SetUp() override
  {
    old_cwd_ = fs::current_path();
    fs::current_path(root_);
  }

  void TearDown() override
  {
    fs::current_path(old_cwd_);
  }

  // The whole table of a scan of drive C:, the tree, from a fresh start.
  static scan_result scan()
  {
    dos_calls_reset();
    reset_core_state();
    scan_recorder_reset();
    add_dir("C:");
    scan_dir(1);
    scan_result r;
    for (uword i = 1; i < dir_count; ++i) {
      const dir_record &d = dir_table[i];
      r.records.push_back(
          {d.parent, d.first_child, d.child_count, d.file_count, d.byte_count, dir_name(i)});
    }
    r.total = grand_total;
    r.unreadable = unreadable_dirs;
    return r;
  }

  static scan_result scan_without_read_ahead()
  {
    read_ahead_configure(0, 0, 0);
    return scan();
  }

  // Scans until the pool has the size wanted, each scan giving plain's
  // table; false when many don't get there (the workers may get few
  // batches where the CPUs are busy).
  static bool scan_until_pool_is(unsigned size, const scan_result &plain)
  {
    for (int round = 0; round < 200; ++round) {
      EXPECT_EQ(scan(), plain);
      if (read_ahead_pool_size() == size)
        return true;
    }
    return false;
  }

  static std::string root_;
  std::string old_cwd_;
};

std::string ReadAheadTest::root_;

struct cache_config {
  unsigned workers;
  size_t listings, bytes;
};

TEST_F(ReadAheadTest, ScanGivesTheSameTableWithAnyWorkersAndCache)
{
  scan_result plain = scan_without_read_ahead();
  ASSERT_GT(plain.records.size(), 300u);
  const unsigned cores = std::thread::hardware_concurrency();
  const cache_config configs[] = {
      {1, read_ahead_max_listings, read_ahead_max_bytes},
      {3, read_ahead_max_listings, read_ahead_max_bytes},
      {cores, read_ahead_max_listings, read_ahead_max_bytes},
      // A cache of one listing: the program mostly reads for itself.
      {cores, 1, 1},
      // Room for a few small listings only.
      {4, 3, 4096},
  };
  for (const cache_config &c : configs) {
    SCOPED_TRACE(testing::Message() << c.workers << " workers, " << c.listings << " listings, "
                                    << c.bytes << " bytes");
    read_ahead_configure(c.workers, c.listings, c.bytes);
    for (int round = 0; round < 3; ++round)
      EXPECT_EQ(scan(), plain);
  }
}

// The process may open descriptors below limit only, while it lives.
class descriptor_limit {
public:
  explicit descriptor_limit(rlim_t limit)
  {
    getrlimit(RLIMIT_NOFILE, &old_);
    rlimit low = old_;
    low.rlim_cur = limit;
    ok_ = setrlimit(RLIMIT_NOFILE, &low) == 0;
  }
  ~descriptor_limit()
  {
    setrlimit(RLIMIT_NOFILE, &old_);
  }
  bool ok() const
  {
    return ok_;
  }

private:
  rlimit old_;
  bool ok_ = false;
};

// Running out of descriptors is no unreadable directory: under a limit of
// 10, 20 and 40 descriptors, with workers and without, and with as many
// directories held open as each thread may, every scan gives the table a
// scan with descriptors to spare gives.
TEST_F(ReadAheadTest, FewDescriptorsGiveTheSameTable)
{
  scan_result plain = scan_without_read_ahead();
  ASSERT_EQ(plain.unreadable, 0u);
  const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
  for (rlim_t limit : {10, 20, 40}) {
    // Descriptors open at or above the limit take no room below it.
    int open = 0;
    for (int fd = 0; fd < (int)limit; fd++)
      open += fcntl(fd, F_GETFD) != -1;
    if (open + 4 > (int)limit) {
      std::cout << "[ SKIPPED  ] a limit of " << limit << ": " << open
                << " descriptors below it are open" << std::endl;
      continue;
    }
    for (unsigned workers : {0u, 4u, cores}) {
      SCOPED_TRACE(testing::Message() << limit << " descriptors, " << workers << " workers");
      read_ahead_configure(workers, read_ahead_max_listings, read_ahead_max_bytes);
      set_held_dir_limit(max_held_dirs);
      scan_result r;
      {
        descriptor_limit low(limit);
        ASSERT_TRUE(low.ok());
        r = scan();
        read_ahead_reset();
      }
      EXPECT_EQ(r.unreadable, 0u);
      EXPECT_EQ(r, plain);
    }
  }
  set_held_dir_limit(max_held_dirs);
}

// The share of descriptors: the reserve first, then as many workers as can
// each hold a few directories, then the directories each thread may hold.
TEST(DescriptorShare, WorkersAndHeldDirectoriesFitTheDescriptorsFree)
{
  struct {
    unsigned wanted;
    size_t free;
    unsigned workers;
    size_t held;
  } cases[] = {
      {15, 1015, 15, max_held_dirs},  // the usual limit of 1,024
      {15, 36, 3, 5},                 // ulimit -n 40
      {15, 16, 0, 6},                 // ulimit -n 20: the program's thread alone
      {15, 6, 0, 1},                  // ulimit -n 10: within the reserve
      {15, 0, 0, 1},
      {0, 1015, 0, max_held_dirs},  // one CPU
      {2, 100, 2, max_held_dirs},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.wanted << " wanted, " << c.free << " free");
    fd_share share = share_descriptors(c.wanted, c.free);
    EXPECT_EQ(share.workers, c.workers);
    EXPECT_EQ(share.held_dirs, c.held);
    if (c.free > fd_reserve) {
      EXPECT_LE((share.workers + 1) * (share.held_dirs + fd_per_open), c.free - fd_reserve);
    }
  }
}

TEST(DescriptorShare, FreeDescriptorsAreTheLimitLessThoseOpen)
{
  size_t before = free_descriptors();
  int fd = dup(0);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(free_descriptors(), before - 1);
  close(fd);
  descriptor_limit low(64);
  ASSERT_TRUE(low.ok());
  EXPECT_LT(free_descriptors(), 64u);
}

// While the workers wait on the disk the pool grows, one worker a batch, to
// its most, and large directories are listed in ranges; once they read from
// the cache it shrinks back: scans give the same table all the while.
TEST_F(ReadAheadTest, PoolGrowsWhileWorkersWaitAndShrinksAfter)
{
  scan_result plain = scan_without_read_ahead();
  read_ahead_configure(2, read_ahead_max_listings, read_ahead_max_bytes);
  read_ahead_configure_growth(12, read_ahead_waits::always);
  EXPECT_TRUE(scan_until_pool_is(12, plain));
  EXPECT_TRUE(ranged_listings());
  read_ahead_configure_growth(12, read_ahead_waits::never);
  EXPECT_TRUE(scan_until_pool_is(2, plain));
  EXPECT_FALSE(ranged_listings());
  read_ahead_configure_growth(12, read_ahead_waits::always);
  EXPECT_TRUE(scan_until_pool_is(12, plain));
  read_ahead_configure(3, read_ahead_max_listings, read_ahead_max_bytes);
  EXPECT_EQ(read_ahead_pool_size(), 3u);
  EXPECT_FALSE(ranged_listings());
  EXPECT_EQ(scan(), plain);
}

// The threads of the process.
size_t thread_count()
{
  return (size_t)std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator());
}

// The threads of the process once their number has not changed for two
// seconds, twice as long as a thread beyond the pool rests before it ends.
size_t settled_thread_count()
{
  size_t last = thread_count();
  auto since = std::chrono::steady_clock::now();
  for (auto end = since + std::chrono::seconds(30); std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    size_t now = thread_count();
    if (now != last) {
      last = now;
      since = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - since >= std::chrono::seconds(2)) {
      break;
    }
  }
  return last;
}

// Whether the process comes down to count threads within half a minute.
bool threads_come_to(size_t count)
{
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       std::chrono::steady_clock::now() < end;) {
    if (thread_count() == count)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// A pool grown for a cold disk ends the threads beyond its base once they
// have rested a while, and starts them again when the disk is read once more.
TEST_F(ReadAheadTest, ThreadsBeyondThePoolsBaseEndOnceTheyRest)
{
  scan_result plain = scan_without_read_ahead();
  read_ahead_configure(2, read_ahead_max_listings, read_ahead_max_bytes);
  EXPECT_EQ(scan(), plain);
  const size_t at_base = settled_thread_count();
  for (int cold = 0; cold < 2; ++cold) {
    read_ahead_configure_growth(12, read_ahead_waits::always);
    ASSERT_TRUE(scan_until_pool_is(12, plain));
    EXPECT_GT(thread_count(), at_base);
    EXPECT_TRUE(threads_come_to(at_base));
    EXPECT_EQ(read_ahead_pool_size(), 2u);
    EXPECT_FALSE(ranged_listings());
  }
  read_ahead_configure_growth(12, read_ahead_waits::never);
  EXPECT_EQ(scan(), plain);
}

typedef std::tuple<std::string, uint64_t, bool, bool> entry_view;

std::vector<entry_view> view_of(const dir_listing &l)
{
  std::vector<entry_view> v;
  size_t at = 0;
  for (uint32_t k = 0; k < l.count; k++) {
    const listing_entry *r = listing_record(l, at);
    bool linked = std::any_of(l.links.begin(), l.links.end(),
                              [&](const linked_file &f) { return f.offset == at; });
    v.emplace_back(std::string(r->name, r->name_length), r->file_size,
                   (r->attributes & file_directory) != 0, linked);
    at += entry_length(r);
  }
  EXPECT_EQ(at, l.size);
  return v;
}

// Entries taken out of a listing: those after them move down, and a linked
// file's offset follows its record.
TEST(ListingEntries, RemovedEntriesLeaveTheRestWhole)
{
  const char *const names[] = {"a", "a much longer name", "c", "d", "e"};
  struct {
    std::vector<size_t> removed;  // by index, ascending
  } cases[] = {{{}}, {{0}}, {{2}}, {{4}}, {{1, 2}}, {{0, 2, 4}}, {{0, 1, 2, 3, 4}}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.removed.size() << " removed, the first "
                                    << (c.removed.empty() ? 0 : c.removed[0]));
    dir_listing l;
    std::vector<uint32_t> offsets;
    for (size_t k = 0; k < std::size(names); ++k) {
      size_t at = 0;
      ASSERT_TRUE(add_listing_entry(&l, names[k], strlen(names[k]), false, &at));
      entry_at(l.records, at)->file_size = k + 1;
      offsets.push_back((uint32_t)at);
    }
    // Every file but "c" has another link.
    for (size_t k : {0u, 1u, 3u, 4u})
      l.links.push_back({offsets[k], 1, k, 2});
    std::vector<uint32_t> gone;
    std::vector<entry_view> expected;
    for (size_t k = 0; k < std::size(names); ++k) {
      bool removed = std::count(c.removed.begin(), c.removed.end(), k) > 0;
      if (removed)
        gone.push_back(offsets[k]);
      else
        expected.emplace_back(names[k], k + 1, false, k != 2);
    }
    // A removed entry has no link: its file could not be stat'ed.
    std::erase_if(l.links, [&](const linked_file &f) {
      return std::count(gone.begin(), gone.end(), f.offset) > 0;
    });
    remove_listing_entries(&l, gone.data(), gone.size());
    EXPECT_EQ(view_of(l), expected);
    for (const linked_file &f : l.links)
      EXPECT_EQ(listing_record(l, f.offset)->file_size, f.ino + 1);
  }
}

// A listing read ahead lies in its worker's block when the program takes it;
// entries added to it then (the comparison adds the subdirectories that are
// gone) move it into a buffer of its own, and the listing beside it in the
// block stays whole. Small listings share the worker's block; a large one
// has a block of its own.
TEST(ListingEntries, AListingTakenFromABlockGrowsIntoABufferOfItsOwn)
{
  const std::string long_name(200, 'x');
  for (size_t count : {size_t(3), size_t(200)}) {
    SCOPED_TRACE(testing::Message() << count << " entries read ahead");
    block_writer *w = new_block_writer();
    dir_listing read[2];
    std::vector<entry_view> expected[2];
    for (int i = 0; i < 2; ++i) {
      write_into_blocks(&read[i], w);
      for (size_t k = 0; k < count; ++k) {
        const std::string name = std::to_string(i) + "-" + std::to_string(k) + long_name;
        size_t at = 0;
        ASSERT_TRUE(add_listing_entry(&read[i], name.data(), name.size(), false, &at));
        expected[i].emplace_back(name, 0, false, false);
      }
      finish_listing(&read[i]);
    }
    leave_block(w);
    free_block_writer(w);
    cached_listing kept;
    ASSERT_TRUE(cache_listing(&read[0], &kept));
    dir_listing taken;
    restore_cached_listing(&kept, &taken);
    for (size_t k = 0; k < 100; ++k) {
      const std::string name = "gone-" + std::to_string(k) + long_name;
      size_t at = 0;
      ASSERT_TRUE(add_listing_entry(&taken, name.data(), name.size(), true, &at));
      expected[0].emplace_back(name, 0, true, false);
    }
    EXPECT_EQ(taken.block, nullptr);
    EXPECT_EQ(view_of(taken), expected[0]);
    EXPECT_EQ(view_of(read[1]), expected[1]);
  }
}

// The key of a path below the drive's root.
std::string key_of(const std::string &path)
{
  std::string key = path;
  for (char &c : key) {
    if (c == '/')
      c = 0;
    else if (c == '\\')
      c = '/';
  }
  return key;
}

// The path below the drive's root of every directory of the table, in the
// order the scan read them: depth first, each block of subdirectories in name
// order.
void paths_in_scan_order(const std::vector<record> &r, uword index, const std::string &path,
                         std::vector<std::string> *out)
{
  out->push_back(path);
  const record &d = r[index - 1];
  for (uword k = 0; k < d.child_count; ++k) {
    std::string name = r[d.first_child + k - 1].name;
    std::replace(name.begin(), name.end(), '/', '\\');
    paths_in_scan_order(r, d.first_child + k, path.empty() ? name : path + "/" + name, out);
  }
}

TEST_F(ReadAheadTest, ListingsMatchWhateverTheProgramSkipsOrAsksAgain)
{
  scan_result plain = scan_without_read_ahead();
  std::vector<std::string> paths;
  paths_in_scan_order(plain.records, 1, "", &paths);
  host_root root;
  ASSERT_TRUE(open_host_root(".", 1000, &root));

  std::vector<std::string> every_third, backwards(paths.rbegin(), paths.rend());
  for (size_t i = 0; i < paths.size(); i += 3)
    every_third.push_back(paths[i]);
  read_ahead_configure(4, 16, 1u << 20);
  for (const auto *order : {&paths, &every_third, &backwards, &paths}) {
    for (const std::string &p : *order) {
      SCOPED_TRACE(p);
      bool is_root = p.empty();
      dir_listing ahead, direct;
      os2_rc rc_ahead = read_ahead_dir(root, key_of(p), !is_root, &ahead);
      os2_rc rc_direct = read_host_dir(root, p.c_str(), !is_root, &direct);
      ASSERT_EQ(rc_ahead, rc_direct);
      ASSERT_EQ(view_of(ahead), view_of(direct));
    }
  }
  read_ahead_reset();
  release_held_dirs();
  close_host_root(&root);
}

// Entries of one search over the services, without the dot entries.
size_t entries_of(const char *pattern)
{
  find_entry e;
  size_t n = 0;
  for (uword rc = find_first_entry(pattern, &e); rc == 0; rc = find_next_entry(&e))
    n += e.name[0] != '.';
  find_close();
  return n;
}

// The workers read a directory as root; a child made by fork that has become
// the user nobody must find it unreadable, not take root's listing, and must
// not wait for workers it doesn't have.
TEST_F(ReadAheadTest, ChildOfForkReadsForItself)
{
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer can't start threads in a child forked from a process with "
                  "threads";
#endif
  char dir[] = "/tmp/kel_read_ahead_fork_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  ASSERT_EQ(chmod(dir, 0755), 0);
  fs::create_directory(std::string(dir) + "/locked");
  for (int k = 0; k < 50; ++k)
    std::ofstream(std::string(dir) + "/locked/f" + std::to_string(k)).close();
  ASSERT_EQ(chmod((std::string(dir) + "/locked").c_str(), 0700), 0);
  fs::current_path(dir);
  read_ahead_configure(4, read_ahead_max_listings, read_ahead_max_bytes);
  dos_calls_reset();
  ASSERT_EQ(entries_of("C:\\*.*"), 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  pid_t pid = fork();
  if (pid == 0) {
    alarm(20);
    if (setgid(65534) != 0 || setuid(65534) != 0)
      _exit(77);
    _exit(entries_of("C:\\locked\\*.*") == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  fs::current_path(root_);
  fs::remove_all(dir);
  ASSERT_TRUE(WIFEXITED(status)) << "the child hung or crashed";
  if (WEXITSTATUS(status) == 77)
    GTEST_SKIP() << "can't become the user nobody";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
