#include "bench/tree_shape.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

const char link_up_name[] = "up link";

namespace {

const std::vector<tree_kind> kinds = {
    {"medium", 20000, 200000, 12, 20, 0.45, 0.5, 0x6d656469756dULL},
    {"deep", 5000, 20000, 60, 10, 0.0, 0.5, 0x64656570ULL},
    {"wide", 50001, 100000, 1, 50000, 0.0, 0.5, 0x77696465ULL},
    {"large", 176000, 528000, 12, 30, 0.45, 0.5, 0x6c61726765ULL},
    {"huge", 1000000, 3000000, 12, 30, 0.45, 0.5, 0x68756765ULL},
};

const char *const words[] = {
    "src",    "lib",    "docs",     "build",  "cache",  "data",    "images",
    "music",  "photos", "projects", "backup", "tmp",    "include", "share",
    "config", "assets", "logs",     "test",   "vendor", "old",
};
const char *const utf8_words[] = {
    "Über", "données", "日本語", "Фото", "café", "Ελληνικά", "音楽", "año",
};
const char *const extensions[] = {".txt", ".c", ".h", ".jpg", ".mp3", ".o", ".log", ".dat"};

template <size_t n> const char *pick(std::mt19937_64 &rng, const char *const (&list)[n])
{
  return list[rng() % n];
}

// A name unique among its siblings through the number at its end: mostly
// plain words, with a few long, UTF-8, spaced and hidden names.
std::string dir_name(std::mt19937_64 &rng, uint32_t number)
{
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  double c = chance(rng);
  std::string name;
  if (c < 0.01) {
    while (name.size() < 64 + rng() % 40)
      name += std::string(pick(rng, words)) + "_";
  } else if (c < 0.02) {
    name = std::string(pick(rng, utf8_words)) + "_" + pick(rng, utf8_words);
  } else if (c < 0.05) {
    name = std::string(pick(rng, words)) + " and " + pick(rng, words);
  } else if (c < 0.07) {
    name = std::string(".") + pick(rng, words);
  } else {
    name = pick(rng, words);
  }
  return name + "-" + std::to_string(number);
}

// Files per directory: none in empty_share of them, a heavy (Pareto) tail in
// the others, scaled so the whole tree holds exactly kind.files.
void spread_files(const tree_kind &kind, std::mt19937_64 &rng, std::vector<tree_dir> &dirs)
{
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> weight(dirs.size(), 0.0);
  double sum = 0;
  for (auto &w : weight) {
    if (unit(rng) < kind.empty_share)
      continue;
    w = std::pow(1.0 - unit(rng), -1.0 / 1.1);
    sum += w;
  }
  uint64_t given = 0;
  std::vector<uint32_t> holders;
  for (size_t i = 0; i < dirs.size(); ++i) {
    if (weight[i] == 0)
      continue;
    dirs[i].files = static_cast<uint32_t>(static_cast<double>(kind.files) * weight[i] / sum);
    given += dirs[i].files;
    holders.push_back(static_cast<uint32_t>(i));
  }
  if (holders.empty())
    holders.push_back(0);
  for (; given < kind.files; ++given)
    dirs[holders[rng() % holders.size()]].files++;
}

void sort_children(std::vector<tree_dir> &dirs)
{
  for (auto &d : dirs) {
    std::sort(d.children.begin(), d.children.end(), [&](uint32_t a, uint32_t b) {
      return std::strcmp(dirs[a].name.c_str(), dirs[b].name.c_str()) < 0;
    });
  }
}

}  // namespace

const std::vector<tree_kind> &tree_kinds()
{
  return kinds;
}

const tree_kind *find_tree_kind(const std::string &name)
{
  for (const auto &k : kinds)
    if (name == k.name)
      return &k;
  return nullptr;
}

// How many directories each level holds: root_children at depth 1, the rest
// spread over depths 2 to max_depth, binomially (most in the middle levels) or
// evenly, at least one per level so the tree reaches max_depth.
std::vector<uint32_t> level_sizes(const tree_kind &kind)
{
  std::vector<uint32_t> sizes{1, kind.root_children};
  uint32_t levels = kind.max_depth - 1, rest = kind.dirs - 1 - kind.root_children;
  std::vector<double> weight(levels, 1.0);
  if (kind.depth_spread > 0)
    for (uint32_t j = 0; j < levels; ++j)
      weight[j] = std::pow(kind.depth_spread, j) * std::pow(1 - kind.depth_spread, levels - 1 - j) *
                  std::tgamma(levels) / (std::tgamma(j + 1) * std::tgamma(levels - j));
  double sum = 0;
  for (double w : weight)
    sum += w;
  uint32_t given = 0;
  for (uint32_t j = 0; j < levels; ++j) {
    uint32_t n = std::max<uint32_t>(1, static_cast<uint32_t>(rest * weight[j] / sum));
    sizes.push_back(n);
    given += n;
  }
  // What rounding left over goes to the fullest level.
  auto fullest = std::max_element(sizes.begin() + 2, sizes.end());
  *fullest += rest - given;
  return sizes;
}

// The directories of each level pick their parents on the level above by
// preferential attachment (a directory that has more subdirectories is more
// likely to get the next), which gives the heavy-tailed fan-out of real trees.
std::vector<tree_dir> make_tree_shape(const tree_kind &kind)
{
  std::mt19937_64 rng(kind.seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<tree_dir> dirs(kind.dirs);
  std::vector<uint32_t> path_len(kind.dirs, 0);
  std::vector<uint32_t> sizes =
      kind.max_depth > 1 ? level_sizes(kind) : std::vector<uint32_t>{1, kind.dirs - 1};
  uint32_t level_begin = 0, next = 1;
  for (uint32_t depth = 1; depth < sizes.size(); ++depth) {
    std::vector<uint32_t> urn;
    for (uint32_t p = level_begin; p < next; ++p)
      urn.push_back(p);
    level_begin = next;
    for (uint32_t k = 0; k < sizes[depth]; ++k, ++next) {
      uint32_t parent = urn[rng() % urn.size()];
      urn.push_back(parent);
      tree_dir &d = dirs[next];
      d.parent = parent;
      d.depth = depth;
      d.name = dir_name(rng, static_cast<uint32_t>(dirs[parent].children.size()));
      // Paths stay well below the host's limit, so every tool can open them.
      path_len[next] = path_len[parent] + static_cast<uint32_t>(d.name.size()) + 1;
      if (path_len[next] > 3000) {
        d.name = "d-" + std::to_string(dirs[parent].children.size());
        path_len[next] = path_len[parent] + static_cast<uint32_t>(d.name.size()) + 1;
      }
      d.link_up = unit(rng) < 0.01;
      dirs[parent].children.push_back(next);
    }
  }
  spread_files(kind, rng, dirs);
  sort_children(dirs);
  return dirs;
}

// Sizes are log-normal around 4 KiB with a long tail, one in twenty files
// empty, none above 4 GiB.
std::vector<tree_file> tree_dir_files(const tree_kind &kind, uint32_t index, uint32_t count)
{
  std::mt19937_64 rng(kind.seed ^ (0x9e3779b97f4a7c15ULL * (index + 1)));
  std::lognormal_distribution<double> size(std::log(4096.0), 2.5);
  std::vector<tree_file> files(count);
  for (uint32_t i = 0; i < count; ++i) {
    tree_file &f = files[i];
    f.name = (rng() % 100 == 0 ? std::string(pick(rng, utf8_words)) + " " : std::string("f")) +
             std::to_string(i) + pick(rng, extensions);
    f.size = rng() % 20 == 0 ? 0 : static_cast<uint64_t>(std::min(size(rng), 4294967295.0));
  }
  return files;
}
