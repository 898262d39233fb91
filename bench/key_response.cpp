// How long the browser takes over a key on a large tree: a fold, an unfold
// (the lines that change and the page redrawn), End and Page Down; and what
// unfolding every directory costs, in time and in bytes of the line table per
// line. The directory table is built by add_dir in the order a scan leaves
// it, from the same shape as the benchmark tree on disk (bench_keys
// [--tree=NAME], huge by default; Google Benchmark's flags follow). The
// screen is the memory console, 120 × 40.
#include <benchmark/benchmark.h>
#include <locale.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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
void add_children(const tree_kind &kind, const std::vector<tree_dir> &dirs, uint32_t s, uword r)
{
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
    if (!first)
      first = i;
    dir_table[i].parent = r;
  }
  dir_table[r].first_child = first;
  dir_table[r].child_count = static_cast<uword>(d.children.size());
  for (size_t k = 0; k < d.children.size(); ++k)
    add_children(kind, dirs, d.children[k], first + static_cast<uword>(k));
}

// The driver's folds: every directory below the root that has subdirectories.
void fold_all()
{
  for (uword i = 2; i < dir_count; ++i)
    dir_table[i].collapsed = dir_table[i].child_count ? 1 : 0;
  rebuild_lines(1);
}

void unfold_all()
{
  for (uword i = 2; i < dir_count; ++i)
    dir_table[i].collapsed = 0;
  rebuild_lines(1);
}

// The line showing directory dir in the current list.
uword line_of(uword dir)
{
  for (uword n = 0; n < line_count; ++n)
    if (line_table[n].dir == dir)
      return n + 1;
  return 0;
}

// The root's subdirectory with the most directories below it, and the first
// one (in the list's order) that has subdirectories; and the directory at
// depth 1 or 2 whose unfolding shows the number of lines closest to 100 (its
// subdirectories, each folded), the first in the list's order of those as
// close.
uword largest_subtree = 0, first_foldable = 0, hundred_lines = 0;
// With every directory unfolded, the directory among the first 20,000 lines
// whose subdirectories are closest to 100.
uword hundred_lines_early = 0;

uword distance_to_hundred(uword dir)
{
  uword n = dir_table[dir].child_count;
  return n > 100 ? n - 100 : 100 - n;
}

void find_targets()
{
  std::vector<uword> size(dir_count, 1);
  for (uword i = dir_count - 1; i >= 2; --i)
    size[dir_table[i].parent] += size[i];
  const dir_record &root = dir_table[1];
  for (uword k = 0; k < root.child_count; ++k) {
    uword c = root.first_child + k;
    if (!largest_subtree || size[c] > size[largest_subtree])
      largest_subtree = c;
    if (!first_foldable && dir_table[c].child_count)
      first_foldable = c;
    const dir_record &d = dir_table[c];
    for (uword j = 0; j <= d.child_count; ++j) {
      uword t = j == 0 ? c : d.first_child + j - 1;
      if (!hundred_lines || distance_to_hundred(t) < distance_to_hundred(hundred_lines))
        hundred_lines = t;
    }
  }
  std::printf("fold targets at depth 1: %s (%u directories below), %s (%u directories below)\n",
              dir_name(largest_subtree), size[largest_subtree] - 1, dir_name(first_foldable),
              size[first_foldable] - 1);
  std::vector<uword> stack{1};
  for (uword lines = 0; !stack.empty() && lines < 20000; ++lines) {
    uword d = stack.back();
    stack.pop_back();
    if (d > 1 &&
        (!hundred_lines_early || distance_to_hundred(d) < distance_to_hundred(hundred_lines_early)))
      hundred_lines_early = d;
    for (uword k = dir_table[d].child_count; k-- > 0;)
      stack.push_back(dir_table[d].first_child + k);
  }
  std::printf("fold target with about 100 lines below it: %s at depth %u (%u subdirectories)\n",
              dir_name(hundred_lines), dir_depth(hundred_lines),
              dir_table[hundred_lines].child_count);
  std::printf(
      "the same among the first lines of the whole list: %s at depth %u (%u subdirectories)\n",
      dir_name(hundred_lines_early), dir_depth(hundred_lines_early),
      dir_table[hundred_lines_early].child_count);
}

// One call of the browser over keys; the time it spent on key number k.
double time_key(const std::vector<uword> &keys, size_t k)
{
  key_script_set(keys);
  browse();
  const std::vector<double> &t = key_script_times();
  return t[k + 1] - t[k];
}

// Unfolds the ancestors of dir below the root, from the top, so that its line
// shows.
void show_line_of(uword dir)
{
  std::vector<uword> up;
  for (uword a = dir_table[dir].parent; a > 1; a = dir_table[a].parent)
    up.push_back(a);
  for (size_t k = up.size(); k-- > 0;)
    if (dir_table[up[k]].collapsed)
      set_line_fold(line_of(up[k]), 0);
}

// Down to the directory's line, then Enter twice: the first unfolds it (the
// driver left it folded), the second folds it again, so every iteration
// starts from the same list. With the rest of the list unfolded, the lines
// behind the directory's are moved by every fold.
void bench_fold(benchmark::State &state, uword dir, bool measure_fold, bool rest_unfolded = false)
{
  if (rest_unfolded) {
    // Everything unfolded but dir and its subdirectories, so that unfolding
    // dir shows its subdirectories' lines alone.
    for (uword i = 2; i < dir_count; ++i)
      dir_table[i].collapsed = dir_table[i].child_count && (i == dir || dir_table[i].parent == dir);
    rebuild_lines(1);
  } else {
    fold_all();
    show_line_of(dir);
  }
  // Page Down, then Down, to the directory's line.
  const uword page_rows = 40 - 7;
  const uword line = line_of(dir);
  std::vector<uword> keys((line - 1) / page_rows, key_pgdn);
  keys.insert(keys.end(), (line - 1) % page_rows, key_down);
  const size_t moves = keys.size();
  keys.push_back(key_enter);
  keys.push_back(key_enter);
  size_t k = moves + (measure_fold ? 1 : 0);
  for (auto _ : state)
    state.SetIterationTime(time_key(keys, k));
  state.counters["lines"] = static_cast<double>(line_count);
  state.counters["lines_changed"] = static_cast<double>(dir_table[dir].child_count);
}

// Resident memory of the process in bytes.
double resident_bytes()
{
  std::ifstream statm("/proc/self/statm");
  double pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// Every directory unfolded at once, as no key does: the time of the whole
// list built, and the line table's bytes per line, both as allocated and as
// resident memory grew the first time every line was written.
double first_unfold_growth = 0;

void bench_unfold_all(benchmark::State &state)
{
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    unfold_all();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    state.counters["lines"] = static_cast<double>(line_count);
    fold_all();
    state.ResumeTiming();
  }
  state.counters["bytes_per_line"] = static_cast<double>((dir_count - 1) * sizeof(report_line)) /
                                     static_cast<double>(dir_count - 1);
  state.counters["resident_bytes_per_line"] =
      first_unfold_growth / static_cast<double>(dir_count - 1);
}

void bench_move(benchmark::State &state, uword key, bool unfolded)
{
  if (unfolded)
    unfold_all();
  else
    fold_all();
  for (auto _ : state)
    state.SetIterationTime(time_key({key}, 0));
  state.counters["lines"] = static_cast<double>(line_count);
  fold_all();
}

void register_benchmarks()
{
  struct fold_case {
    const char *name;
    uword *dir;
    bool fold;
  };
  for (const fold_case &c : {fold_case{"unfold/largest_subtree", &largest_subtree, false},
                             fold_case{"fold/largest_subtree", &largest_subtree, true},
                             fold_case{"unfold/first", &first_foldable, false},
                             fold_case{"fold/first", &first_foldable, true},
                             fold_case{"unfold/hundred_lines", &hundred_lines, false},
                             fold_case{"fold/hundred_lines", &hundred_lines, true}}) {
    benchmark::RegisterBenchmark(c.name,
                                 [c](benchmark::State &s) { bench_fold(s, *c.dir, c.fold); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  for (bool fold : {false, true}) {
    benchmark::RegisterBenchmark(
        fold ? "fold/hundred_lines/rest_unfolded" : "unfold/hundred_lines/rest_unfolded",
        [fold](benchmark::State &s) { bench_fold(s, hundred_lines_early, fold, true); })
        ->UseManualTime()
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("unfold_all", bench_unfold_all)
      ->UseManualTime()
      ->Iterations(5)
      ->Unit(benchmark::kMillisecond);
  struct move_case {
    const char *name;
    uword key;
    bool unfolded;
  };
  for (const move_case &c :
       {move_case{"end/folded", key_end, false}, move_case{"page_down/folded", key_pgdn, false},
        move_case{"end/unfolded", key_end, true},
        move_case{"page_down/unfolded", key_pgdn, true}}) {
    // A fixed count: each pass also redraws the first page, outside the time
    // taken, which would make an automatic count of these short keys long.
    benchmark::RegisterBenchmark(c.name,
                                 [c](benchmark::State &s) { bench_move(s, c.key, c.unfolded); })
        ->UseManualTime()
        ->Iterations(200)
        ->Unit(benchmark::kMillisecond);
  }
}

bool build_table(const std::string &tree)
{
  const tree_kind *kind = find_tree_kind(tree);
  if (!kind)
    return false;
  auto start = std::chrono::steady_clock::now();
  std::vector<tree_dir> dirs = make_tree_shape(*kind);
  add_dir("C:");
  add_children(*kind, dirs, 0, 1);
  if (!alloc_lines())
    return false;
  fold_all();
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "%s: %u directories in the table, built in %.1f s; %zu bytes a record, %.1f bytes of name"
      " per directory\n",
      tree.c_str(), dir_count - 1, s, sizeof(dir_record),
      static_cast<double>(name_bytes) / (dir_count - 1));
  return true;
}

}  // namespace

int main(int argc, char **argv)
{
  setlocale(LC_ALL, "C.UTF-8");
  std::string tree = "huge";
  std::vector<char *> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--tree=", 7) == 0)
      tree = argv[i] + 7;
    else
      rest.push_back(argv[i]);
  }
  if (!build_table(tree)) {
    std::fprintf(stderr, "bench_keys: no tree %s, or no memory for it\n", tree.c_str());
    return 1;
  }
  find_targets();
  double before = resident_bytes();
  unfold_all();
  first_unfold_growth = resident_bytes() - before;
  fold_all();
  mem_console_reset(120, 40);
  screen_open();
  register_benchmarks();
  int rest_count = static_cast<int>(rest.size());
  benchmark::Initialize(&rest_count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
