// How long the browser takes over a key on a large tree: a fold, an unfold
// (the line list rebuilt and the page redrawn), End and Page Down. The
// directory table is built by add_dir in the order a scan leaves it, from the
// same shape as the benchmark tree on disk (bench_keys [--tree=NAME], huge by
// default; Google Benchmark's flags follow). The screen is the memory
// console, 120 × 40.
#include <benchmark/benchmark.h>
#include <locale.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/key_platform.h"
#include "bench/tree_shape.h"
#include "core/dir_table.h"
#include "core/report.h"
#include "tests/fakes/memory_console.h"
#include "ui/browser.h"
#include "ui/frame.h"

namespace {

// Appends the subdirectories of shape directory s, whose record is r, as
// the scan does: the block of r's children at once, then each child's.
void add_children(const tree_kind &kind, const std::vector<tree_dir> &dirs, uint32_t s, uword r) {
  const tree_dir &d = dirs[s];
  for (const tree_file &f : tree_dir_files(kind, s, d.files)) {
    dir_table[r].byte_count += f.size;
    grand_total += f.size;
  }
  dir_table[r].file_count = d.files;
  if (d.link_up) {
    dir_table[r].file_count++;
    dir_table[r].byte_count += 2;
    grand_total += 2;
  }
  uword first = 0;
  for (uint32_t c : d.children) {
    uword i = add_dir(dirs[c].name.c_str());
    if (!first) first = i;
    dir_table[i].parent = r;
  }
  dir_table[r].first_child = first;
  dir_table[r].child_count = static_cast<uword>(d.children.size());
  for (size_t k = 0; k < d.children.size(); ++k)
    add_children(kind, dirs, d.children[k], first + static_cast<uword>(k));
}

// The driver's folds: every directory below the root that has subdirectories.
void fold_all() {
  for (uword i = 2; i < dir_count; ++i) dir_table[i].collapsed = dir_table[i].child_count ? 1 : 0;
  rebuild_lines(1);
}

void unfold_all() {
  for (uword i = 2; i < dir_count; ++i) dir_table[i].collapsed = 0;
  rebuild_lines(1);
}

// The line showing directory dir in the current list.
uword line_of(uword dir) {
  for (uword n = 0; n < line_count; ++n)
    if (line_table[n].dir == dir) return n + 1;
  return 0;
}

// The root's subdirectory with the most directories below it, and the first
// one (in the list's order) that has subdirectories.
uword largest_subtree = 0, first_foldable = 0;

void find_targets() {
  std::vector<uword> size(dir_count, 1);
  for (uword i = dir_count - 1; i >= 2; --i) size[dir_table[i].parent] += size[i];
  const dir_record &root = dir_table[1];
  for (uword k = 0; k < root.child_count; ++k) {
    uword c = root.first_child + k;
    if (!largest_subtree || size[c] > size[largest_subtree]) largest_subtree = c;
    if (!first_foldable && dir_table[c].child_count) first_foldable = c;
  }
  std::printf("fold targets at depth 1: %s (%u directories below), %s (%u directories below)\n",
              dir_table[largest_subtree].name, size[largest_subtree] - 1,
              dir_table[first_foldable].name, size[first_foldable] - 1);
}

// One call of the browser over keys; the time it spent on key number k.
double time_key(const std::vector<uword> &keys, size_t k) {
  key_script_set(keys);
  browse();
  const std::vector<double> &t = key_script_times();
  return t[k + 1] - t[k];
}

// Down to the directory's line, then Enter twice: the first unfolds it (the
// driver left it folded), the second folds it again, so every iteration
// starts from the same list.
void bench_fold(benchmark::State &state, uword dir, bool measure_fold) {
  fold_all();
  uword line = line_of(dir);
  std::vector<uword> keys(line - 1, key_down);
  keys.push_back(key_enter);
  keys.push_back(key_enter);
  size_t k = line - 1 + (measure_fold ? 1 : 0);
  for (auto _ : state) state.SetIterationTime(time_key(keys, k));
  state.counters["lines"] = static_cast<double>(line_count);
}

void bench_move(benchmark::State &state, uword key, bool unfolded) {
  if (unfolded) unfold_all();
  else fold_all();
  for (auto _ : state) state.SetIterationTime(time_key({key}, 0));
  state.counters["lines"] = static_cast<double>(line_count);
  fold_all();
}

void register_benchmarks() {
  struct fold_case {
    const char *name;
    uword *dir;
    bool fold;
  };
  for (const fold_case &c : {fold_case{"unfold/largest_subtree", &largest_subtree, false},
                             fold_case{"fold/largest_subtree", &largest_subtree, true},
                             fold_case{"unfold/first", &first_foldable, false},
                             fold_case{"fold/first", &first_foldable, true}}) {
    benchmark::RegisterBenchmark(c.name, [c](benchmark::State &s) { bench_fold(s, *c.dir, c.fold); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  struct move_case {
    const char *name;
    uword key;
    bool unfolded;
  };
  for (const move_case &c : {move_case{"end/folded", key_end, false},
                             move_case{"page_down/folded", key_pgdn, false},
                             move_case{"end/unfolded", key_end, true},
                             move_case{"page_down/unfolded", key_pgdn, true}}) {
    // A fixed count: each pass also redraws the first page, outside the time
    // taken, which would make an automatic count of these short keys long.
    benchmark::RegisterBenchmark(c.name, [c](benchmark::State &s) { bench_move(s, c.key, c.unfolded); })
        ->UseManualTime()
        ->Iterations(200)
        ->Unit(benchmark::kMillisecond);
  }
}

bool build_table(const std::string &tree) {
  const tree_kind *kind = find_tree_kind(tree);
  if (!kind) return false;
  auto start = std::chrono::steady_clock::now();
  std::vector<tree_dir> dirs = make_tree_shape(*kind);
  add_dir("C:");
  add_children(*kind, dirs, 0, 1);
  if (!alloc_lines()) return false;
  fold_all();
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s: %u directories in the table, built in %.1f s\n", tree.c_str(), dir_count - 1, s);
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  setlocale(LC_ALL, "C.UTF-8");
  std::string tree = "huge";
  std::vector<char *> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--tree=", 7) == 0) tree = argv[i] + 7;
    else rest.push_back(argv[i]);
  }
  if (!build_table(tree)) {
    std::fprintf(stderr, "bench_keys: no tree %s, or no memory for it\n", tree.c_str());
    return 1;
  }
  find_targets();
  mem_console_reset(120, 40);
  screen_open();
  register_benchmarks();
  int rest_count = static_cast<int>(rest.size());
  benchmark::Initialize(&rest_count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
