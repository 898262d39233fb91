// A scan read back from a file, as a compact tree of directories, each with
// its files and its subdirectories sorted as the scan asks for them; and
// what is formed from it: a directory's listing, as the directory search
// hands it to the scan, and every directory's whole size, for a comparison.
#ifndef KELVORIT_SCAN_TREE_H
#define KELVORIT_SCAN_TREE_H

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/os2/doscalls.h"
#include "platform/os2/scanner/dir_listing.h"
#include "platform/os2/scanner/listing_seam.h"

enum dir_kind : uint8_t { dir_listed, dir_unread, dir_excluded };

// The words a scan file gives for why the scan that made it left an entry
// out, as ncdu writes them; 0 stands for none. A reader takes any other word
// as "pattern", and so does this one.
constexpr uint8_t excluded_word_count = 6;
extern const char *const excluded_words[excluded_word_count];
uint8_t excluded_index(std::string_view word);

// A directory of the tree. Its name, files and subdirectories lie in the
// tree's pools, each directory's together, so that a directory costs a
// record of fixed size and its files little more than their names.
struct tree_dir {
  uint64_t name_at = 0;     // in names, as the search hands it out: a backslash as '/'
  uint64_t files_at = 0;    // in files: its files one after another (see pooled_file)
  uint64_t files_size = 0;  // bytes of them
  uint64_t dev = 0;         // the file system its files' inode numbers belong to
  uint32_t parent = 0;      // the top directory's is itself
  uint32_t subs_at = 0;     // in subs: its subdirectories, sorted by name
  uint32_t sub_count = 0;
  uint32_t file_count = 0;
  uint8_t name_length = 0;
  dir_kind kind = dir_listed;
  uint8_t excluded = 0;  // of a dir_excluded one: why, in excluded_words
  bool has_dev = false;  // dev is the file's own word, not its parent's
};

struct scan_tree {
  std::vector<tree_dir> dirs;  // the top directory first
  std::string names;
  std::vector<char> files;
  std::vector<uint32_t> subs;
  // Every directory's whole size, by index; empty until tree_count_totals.
  std::vector<uint64_t> totals;
  // The directory find_dir found last and its key, where its next search
  // starts.
  mutable std::string last_key;
  mutable uint32_t last_dir = 0;

  std::string_view name_of(uint32_t d) const
  {
    return std::string_view(names.data() + dirs[d].name_at, dirs[d].name_length);
  }
};

// A file in the pool: a flags byte, its name's length and bytes, its length
// and its bytes on the disk; one with several links (file_linked) then its
// inode and link count, one with a device of its own (file_has_dev) then
// that. The flags' high bits hold why the file was left out, in
// excluded_words: such a file is written out again but not listed. Numbers
// are in the machine's order, unaligned.
constexpr uint8_t file_linked = 1;
constexpr uint8_t file_read_error = 2;
constexpr uint8_t file_has_dev = 4;
constexpr int file_excluded_shift = 4;

struct pooled_file {
  std::string_view name;
  uint64_t asize, dsize, ino, nlink, dev;
  bool linked, read_error, has_dev;
  uint8_t excluded;
  size_t size;  // bytes it takes in the pool
};

pooled_file file_at(const char *at);
void put_number(std::vector<char> *to, uint64_t n);

// The directory a key (see drives.h) names in t, or null.
const tree_dir *find_dir(const scan_tree &t, std::string_view key);

// The listing of the directory with key in t, as read_host_dir gives one;
// with_dots puts "." and ".." first. An unknown directory gives
// os2_error_path_not_found, one the file says could not be read
// os2_error_access_denied.
os2_rc tree_listing(const scan_tree &t, std::string_view key, bool with_dots, dir_listing *out);

// An empty listing, as read_host_dir gives one.
os2_rc empty_listing(bool with_dots, dir_listing *out);

// From now on the directory search lists t instead of the drive.
void serve_tree(const scan_tree *t);

// Fills t's totals: every directory's whole size, the bytes of its files
// and of every directory below it, a file with several links counted once,
// where the scan meets it first.
void tree_count_totals(scan_tree *t);
// The whole size of the directory with key in t; false when t has no such
// directory.
bool tree_total(const scan_tree &t, std::string_view key, uint64_t *bytes);
// The names of that directory's subdirectories, in name order; none when t
// has no such directory. They last as long as t.
std::vector<std::string_view> tree_subdirs(const scan_tree &t, std::string_view key);

#endif
