/*
 * Builds the directory trees that tests search, and turns a search into a list they can compare.
 * The make_ methods put names below root_, so SetUp must have run before they are called. SetUp
 * and TearDown change the working directory and the state that dos_calls_reset clears, both shared
 * by the whole process, so two of these tests can't run at once in one process.
 */
#include "tree_fixture.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>

#include "platform/os2/scanner/dos_calls.h"

// gtest finds this through the argument's type when it prints a failure, so it must stay in the
// namespace of listed_entry.
void PrintTo(const listed_entry &e, std::ostream *os)
{
  *os << "{\"" << e.name << "\", " << e.size << (e.is_dir ? ", dir}" : ", file}");
}

std::vector<listed_entry> list_pattern(const char *pattern)
{
  std::vector<listed_entry> out;
  find_entry entry;
  for (uword rc = find_first_entry(pattern, &entry); rc == 0; rc = find_next_entry(&entry))
    out.push_back({entry.name, entry.size, entry.is_dir != 0});
  find_close();
  return out;
}

void TreeTest::SetUp()
{
  std::string tmpl = "/tmp/kel-os2-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  root_ = tmpl;
  // Readable by the unprivileged user some tests run as.
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  old_cwd_ = std::filesystem::current_path();
  ASSERT_EQ(chdir(root_.c_str()), 0);
  dos_calls_reset();
}

void TreeTest::TearDown()
{
  // Still empty if SetUp failed before reading it, in which case the working directory was never
  // changed.
  if (!old_cwd_.empty()) {
    EXPECT_EQ(chdir(old_cwd_.c_str()), 0);
  }
  dos_calls_reset();
  if (!root_.empty()) {
    // With an error code, a removal that fails doesn't throw out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
}

std::string TreeTest::host_path(const std::string &rel) const
{
  return root_ + "/" + rel;
}

void TreeTest::make_dir(const std::string &rel, int mode)
{
  ASSERT_EQ(mkdir(host_path(rel).c_str(), 0755), 0) << rel;
  // The umask can take bits away from the mode given to mkdir; chmod sets exactly the mode asked
  // for.
  ASSERT_EQ(chmod(host_path(rel).c_str(), mode), 0) << rel;
}

// Files are sparse, so large sizes cost no disk space.
void TreeTest::make_file(const std::string &rel, bytes64 size)
{
  int fd = open(host_path(rel).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << rel;
  EXPECT_EQ(ftruncate(fd, (off_t)size), 0) << rel;
  close(fd);
}

void TreeTest::make_symlink(const std::string &target, const std::string &rel)
{
  ASSERT_EQ(symlink(target.c_str(), host_path(rel).c_str()), 0) << rel;
}

void TreeTest::make_hard_link(const std::string &existing, const std::string &rel)
{
  ASSERT_EQ(link(host_path(existing).c_str(), host_path(rel).c_str()), 0) << rel;
}
