// The shapes of the benchmark trees: which directories there are, how they
// nest, what they are called and which files they hold. One seed gives one
// tree, so the tree on disk and the table built in memory for the key
// benchmarks are the same tree.
#ifndef KELVORIT_BENCH_TREE_SHAPE_H
#define KELVORIT_BENCH_TREE_SHAPE_H

#include <cstdint>
#include <string>
#include <vector>

struct tree_kind {
  const char *name;
  uint32_t dirs;  // the root included
  uint64_t files;
  uint32_t max_depth;      // the root is depth 0
  uint32_t root_children;  // directories at depth 1
  double depth_spread;     // binomial spread of the deeper levels; 0 for even
  double empty_share;      // share of directories without files
  uint64_t seed;
};

// medium, deep, wide, large (shaped as huge) and huge; nullptr for any
// other name.
const tree_kind *find_tree_kind(const std::string &name);
const std::vector<tree_kind> &tree_kinds();

struct tree_dir {
  uint32_t parent;  // index of the parent; the root (index 0) is its own
  uint32_t depth;
  uint32_t files;
  bool link_up;  // holds a symbolic link to ".."
  std::string name;
  std::vector<uint32_t> children;  // sorted by name as unsigned bytes
};

struct tree_file {
  std::string name;
  uint64_t size;
};

// The directories of the tree; index 0 is the root.
std::vector<tree_dir> make_tree_shape(const tree_kind &kind);
// The files of directory index, the same on every call.
std::vector<tree_file> tree_dir_files(const tree_kind &kind, uint32_t index, uint32_t count);
// The name of the symbolic link a directory with link_up holds.
extern const char link_up_name[];

#endif
