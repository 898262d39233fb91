// A temporary directory tree that is drive C: while a test runs, and the
// listing of one directory search over the services.
#ifndef KELVORIT_TREE_FIXTURE_H
#define KELVORIT_TREE_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services.h"

struct listed_entry {
  std::string name;
  bytes64 size;
  bool is_dir;
  bool operator==(const listed_entry &) const = default;
};

void PrintTo(const listed_entry &e, std::ostream *os);

// Every entry of the search of pattern, in the order handed out; empty when
// find_first_entry fails.
std::vector<listed_entry> list_pattern(const char *pattern);

// Makes a fresh tree under /tmp and makes it drive C: (the working
// directory, with the stand-in's state reset); removes it afterwards.
class TreeTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Paths relative to the tree's root, with '/' between names.
  std::string host_path(const std::string &rel) const;
  void make_dir(const std::string &rel, int mode = 0755);
  void make_file(const std::string &rel, bytes64 size);
  void make_symlink(const std::string &target, const std::string &rel);
  void make_hard_link(const std::string &existing, const std::string &rel);

  std::string root_;

private:
  std::string old_cwd_;
};

#endif
