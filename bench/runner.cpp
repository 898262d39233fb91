// Times kelvorit against ncdu, gdu, du and the reference walk on the
// benchmark trees and prints the medians as tables.
//
//   bench_runner --trees DIR --kelvorit PATH [--kelvorit-plain PATH]
//                --ref PATH [--runs N] [--huge-runs N] [--cold-runs N]
//                [--cores N] [--tree NAME]... [--cold-tree NAME]...
//                [--only LABEL]... [--depth N] [--threads N]
//
// The huge tree gets --huge-runs rounds (3), the others --runs (5); the cold
// cache rounds (--cold-runs, 5) run on the --cold-tree trees, by default
// every tree but large and huge, where one cold round of all the commands
// takes long.
// --cores N pins every command to the same N CPUs (the first N of those the
// runner may use); kelvorit sizes its read-ahead from the CPUs it may use.
// When both huge trees (large and huge) are measured, a last table gives each
// command's memory per directory at the margin between them.
// The cold cache tables give each command's reads from the disk (requests
// the block layer completed for the tree's device while it ran, so other
// programs' reads on the same disk count too) and the device's floor for
// them: those reads at the random-read rate fio measures for the device,
// 4 KiB direct reads on a file of the tree's file system, at the queue depth
// kelvorit's read-ahead reaches (--depth, 64); the rate one read at a time is
// printed beside it. A scan's reads come from system calls that each wait
// for theirs, on as many threads as it runs, so a second floor takes the
// rate fio gets from as many threads (--threads, 256, the most workers
// kelvorit's read-ahead runs) each reading one block at a time. The device's
// own figures follow: the share of the run it had reads to serve (busy) and
// how many it had on average (in flt). A disk busy all through a run, whose
// rate doesn't rise with more reads in flight, is the floor for those blocks
// whatever fio gets from its file, which the host may hold in its cache. CPU
// is each command's user and system time.
// Each round runs every command once, starting one command later than the
// round before, so no command always runs first or right after another. The
// full-screen programs run in a pseudo-terminal: their time is that until
// the list is on the screen (kelvorit's and ncdu's with their status line),
// then the quit key is sent and the time to the exit is taken. Peak memory is
// each program's own maximum resident set, in MiB.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/device_counts.h"
#include "bench/pty_session.h"
#include "bench/tree_shape.h"

namespace {

enum class run_mode { kelvorit_pty, ncdu_pty, gdu_pty, batch };

struct command {
  std::string label;
  run_mode mode;
  std::vector<std::string> argv;  // the tree's path is appended for batch and ncdu
};

struct sample {
  bool ok = false;
  double main_s = 0;  // to the list, or to the end for a batch command
  double exit_s = 0;  // quit key to exit, full-screen programs only
  long peak_kb = 0;
  double cpu_s = 0;
  double reads = 0;   // completed by the tree's device while it ran
  double busy = 0;    // share of the run the device had requests in flight
  double queued = 0;  // requests in flight on average over the run
};

struct options {
  std::string trees, kelvorit, kelvorit_plain, ref;
  int runs = 5, cold_runs = 5, huge_runs = 3;
  int cores = 0;      // 0: the CPUs the runner may use
  int depth = 64;     // of the device's floor
  int threads = 256;  // of the floor for reads one at a time on threads
  std::vector<std::string> tree_names;
  std::vector<std::string> cold_tree_names;  // default: all but huge
  std::vector<std::string> only;             // labels of the commands to run; all if empty
};

constexpr int term_cols = 120, term_rows = 40;
constexpr double timeout_s = 1800;

// The list and, below it, the status line with the drive summary, which is
// written after the list is ready.
bool kelvorit_list_shown(const screen_rows_text &s)
{
  return s.rows[3].find(" Files  Dir Size  %Total ") != std::string::npos &&
         s.rows[4].find("C:") != std::string::npos &&
         s.rows[term_rows - 1].find("Drive C is") != std::string::npos;
}

bool ncdu_list_shown(const screen_rows_text &s)
{
  return s.rows[1].rfind("--- ", 0) == 0 &&
         s.rows[term_rows - 1].find("Total disk usage:") != std::string::npos;
}

bool gdu_list_shown(const screen_rows_text &s)
{
  return s.rows[1].rfind(" --- ", 0) == 0 &&
         s.rows[term_rows - 1].find("Total disk usage:") != std::string::npos;
}

// The CPUs every command runs on; empty: no pinning.
cpu_set_t pinned_cpus;
bool pinning = false;

bool choose_cpus(int cores)
{
  cpu_set_t own;
  if (cores <= 0)
    return true;
  if (sched_getaffinity(0, sizeof own, &own) != 0)
    return false;
  CPU_ZERO(&pinned_cpus);
  int chosen = 0;
  for (int c = 0; c < CPU_SETSIZE && chosen < cores; ++c) {
    if (CPU_ISSET(c, &own)) {
      CPU_SET(c, &pinned_cpus);
      ++chosen;
    }
  }
  pinning = true;
  return chosen == cores;
}

void pin_child()
{
  if (pinning && sched_setaffinity(0, sizeof pinned_cpus, &pinned_cpus) != 0)
    _exit(125);
}

std::string cpu_list()
{
  if (!pinning)
    return "all";
  std::string list;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &pinned_cpus))
      list += (list.empty() ? "" : ",") + std::to_string(c);
  return list;
}

std::string load_average()
{
  std::ifstream f("/proc/loadavg");
  std::string one, five, fifteen;
  f >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

sample run_batch(const std::vector<std::string> &argv)
{
  sample s;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    pin_child();
    int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    std::vector<char *> args;
    for (const auto &a : argv)
      args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  if (pid < 0 || wait4(pid, &status, 0, &ru) < 0)
    return s;
  s.main_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  s.peak_kb = ru.ru_maxrss;
  s.cpu_s = cpu_seconds(ru);
  s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return s;
}

sample run_command(const command &c, const std::string &tree)
{
  if (c.mode == run_mode::batch) {
    std::vector<std::string> argv = c.argv;
    argv.push_back(tree);
    return run_batch(argv);
  }
  pty_timing t;
  if (c.mode == run_mode::kelvorit_pty) {
    t = run_in_pty(c.argv, tree, term_cols, term_rows, kelvorit_list_shown, "\x1b", timeout_s,
                   pin_child);
  } else {
    std::vector<std::string> argv = c.argv;
    argv.push_back(tree);
    auto shown = c.mode == run_mode::gdu_pty ? gdu_list_shown : ncdu_list_shown;
    t = run_in_pty(argv, tree, term_cols, term_rows, shown, "q", timeout_s, pin_child);
  }
  if (!t.ok)
    std::fprintf(stderr, "  %s: %s\n", c.label.c_str(), t.error.c_str());
  return {t.ok, t.to_screen_s, t.to_exit_s, t.peak_kb, t.cpu_s, 0};
}

// The device's rates, measured once before the first cold table.
struct device_floor {
  double iops_1 = 0, iops_depth = 0, iops_threads = 0;
};
device_floor floor_rates;

double median(std::vector<double> v)
{
  if (v.empty())
    return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::vector<command> make_commands(const options &o)
{
  std::vector<command> c;
  c.push_back({"kelvorit", run_mode::kelvorit_pty, {o.kelvorit}});
  if (!o.kelvorit_plain.empty())
    c.push_back({"kelvorit, no read-ahead", run_mode::kelvorit_pty, {o.kelvorit_plain}});
  c.push_back({"ncdu (browser)", run_mode::ncdu_pty, {"ncdu"}});
  c.push_back({"ncdu -0 -o /dev/null", run_mode::batch, {"ncdu", "-0", "-o", "/dev/null"}});
  c.push_back({"gdu (browser)", run_mode::gdu_pty, {"gdu"}});
  c.push_back({"gdu -n -p -c", run_mode::batch, {"gdu", "-n", "-p", "-c"}});
  c.push_back({"gdu -n -p -c -m 1", run_mode::batch, {"gdu", "-n", "-p", "-c", "-m", "1"}});
  c.push_back({"du -sb", run_mode::batch, {"du", "-sb"}});
  c.push_back({"reference walk", run_mode::batch, {o.ref}});
  if (!o.only.empty())
    std::erase_if(c, [&](const command &x) {
      return std::find(o.only.begin(), o.only.end(), x.label) == o.only.end();
    });
  return c;
}

// Prints the table of one tree and returns each command's median peak memory
// in KiB.
std::vector<double> print_table(const std::string &title, uint32_t dirs, bool cold,
                                const std::vector<command> &cmds,
                                const std::vector<std::vector<sample>> &samples)
{
  std::vector<double> peaks;
  std::printf("\n%s\n", title.c_str());
  std::printf("%-26s %9s %7s %9s %9s %9s %7s %9s %7s", "command", "list/done", "x kel", "us/dir",
              "exit", "peak MiB", "x kel", "B/dir", "CPU s");
  if (cold)
    std::printf(" %8s %8s %7s %8s %7s %6s %7s", "reads", "floor s", "x floor", "thr fl s", "x thr",
                "busy", "in flt");
  std::printf(" %5s\n", "fails");
  double kel_time = 0, kel_mem = 0;
  for (size_t i = 0; i < cmds.size(); ++i) {
    std::vector<double> main_s, exit_s, peak, cpu, reads, busy, queued;
    int fails = 0;
    for (const sample &s : samples[i]) {
      if (!s.ok) {
        ++fails;
        continue;
      }
      main_s.push_back(s.main_s);
      exit_s.push_back(s.exit_s);
      peak.push_back(static_cast<double>(s.peak_kb));
      cpu.push_back(s.cpu_s);
      reads.push_back(s.reads);
      busy.push_back(s.busy);
      queued.push_back(s.queued);
    }
    double t = median(main_s), m = median(peak);
    peaks.push_back(m);
    if (i == 0)
      kel_time = t, kel_mem = m;
    char exit_text[16] = "-";
    if (cmds[i].mode != run_mode::batch)
      std::snprintf(exit_text, sizeof exit_text, "%.3f", median(exit_s));
    std::printf("%-26s %9.3f %7.2f %9.2f %9s %9.1f %7.2f %9.0f %7.2f", cmds[i].label.c_str(), t,
                kel_time > 0 ? t / kel_time : 0.0, t * 1e6 / dirs, exit_text, m / 1024,
                kel_mem > 0 ? m / kel_mem : 0.0, m * 1024 / dirs, median(cpu));
    if (cold) {
      double r = median(reads);
      double floor_s = floor_rates.iops_depth > 0 ? r / floor_rates.iops_depth : 0;
      double threads_s = floor_rates.iops_threads > 0 ? r / floor_rates.iops_threads : 0;
      std::printf(" %8.0f %8.3f %7.2f %8.3f %7.2f %5.0f%% %7.1f", r, floor_s,
                  floor_s > 0 ? t / floor_s : 0.0, threads_s, threads_s > 0 ? t / threads_s : 0.0,
                  median(busy) * 100, median(queued));
    }
    std::printf(" %5d\n", fails);
  }
  std::fflush(stdout);
  return peaks;
}

// Memory per directory at the margin: the difference of the peaks on two
// trees of the same shape over the difference of their directories, so that
// what a program takes whatever the tree drops out.
void print_margin(const std::vector<command> &cmds, const tree_kind &small,
                  const std::vector<double> &small_peaks, const tree_kind &big,
                  const std::vector<double> &big_peaks)
{
  std::printf("\nMemory per directory at the margin between %s (%u directories) and %s (%u)\n",
              small.name, small.dirs, big.name, big.dirs);
  std::printf("%-26s %9s %9s %12s %7s\n", "command", "small MiB", "big MiB", "B/dir margin",
              "x kel");
  double dirs = static_cast<double>(big.dirs) - static_cast<double>(small.dirs);
  double kel = 0;
  for (size_t i = 0; i < cmds.size(); ++i) {
    double margin = (big_peaks[i] - small_peaks[i]) * 1024 / dirs;
    if (i == 0)
      kel = margin;
    std::printf("%-26s %9.1f %9.1f %12.1f %7.2f\n", cmds[i].label.c_str(), small_peaks[i] / 1024,
                big_peaks[i] / 1024, margin, kel > 0 ? margin / kel : 0.0);
  }
  std::fflush(stdout);
}

std::vector<double> bench_tree(const options &o, const std::string &name, bool cold)
{
  const tree_kind *kind = find_tree_kind(name);
  std::string tree = o.trees + "/" + name;
  std::vector<command> cmds = make_commands(o);
  int runs = cold ? o.cold_runs : name == "huge" ? o.huge_runs : o.runs;
  if (cold && !drop_caches()) {
    std::printf("\n%s, cold cache: not measured (the page cache can't be dropped here)\n",
                name.c_str());
    return {};
  }
  std::string load_before = load_average();
  if (!cold)
    run_batch({o.ref, tree});  // fills the cache
  std::string stat_path = cold ? device_stat_path(tree) : "";
  std::vector<std::vector<sample>> samples(cmds.size());
  for (int r = 0; r < runs; ++r) {
    for (size_t k = 0; k < cmds.size(); ++k) {
      size_t i = (k + static_cast<size_t>(r)) % cmds.size();
      if (cold)
        drop_caches();
      device_counts before = stat_path.empty() ? device_counts{} : device_now(stat_path);
      sample s = run_command(cmds[i], tree);
      if (!stat_path.empty()) {
        device_counts after = device_now(stat_path);
        double run_ms = (s.main_s + s.exit_s) * 1000;
        s.reads = after.reads - before.reads;
        s.busy = run_ms > 0 ? (after.busy_ms - before.busy_ms) / run_ms : 0;
        s.queued = run_ms > 0 ? (after.queue_ms - before.queue_ms) / run_ms : 0;
      }
      samples[i].push_back(s);
    }
  }
  char title[400];
  std::snprintf(title, sizeof title,
                "%s (%u directories, %llu files), %s cache, median of %d runs, CPUs %s, "
                "load average %s before, %s after",
                name.c_str(), kind->dirs, static_cast<unsigned long long>(kind->files),
                cold ? "cold" : "warm", runs, cpu_list().c_str(), load_before.c_str(),
                load_average().c_str());
  return print_table(title, kind->dirs, cold, cmds, samples);
}

bool parse(int argc, char **argv, options &o)
{
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc)
      return false;
    std::string v = argv[++i];
    if (a == "--trees")
      o.trees = v;
    else if (a == "--kelvorit")
      o.kelvorit = v;
    else if (a == "--kelvorit-plain")
      o.kelvorit_plain = v;
    else if (a == "--ref")
      o.ref = v;
    else if (a == "--runs")
      o.runs = std::stoi(v);
    else if (a == "--cold-runs")
      o.cold_runs = std::stoi(v);
    else if (a == "--huge-runs")
      o.huge_runs = std::stoi(v);
    else if (a == "--cores")
      o.cores = std::stoi(v);
    else if (a == "--depth")
      o.depth = std::stoi(v);
    else if (a == "--threads")
      o.threads = std::stoi(v);
    else if (a == "--cold-tree" && find_tree_kind(v))
      o.cold_tree_names.push_back(v);
    else if (a == "--tree" && find_tree_kind(v))
      o.tree_names.push_back(v);
    else if (a == "--only")
      o.only.push_back(v);
    else
      return false;
  }
  // The full-screen programs start in the tree's directory.
  for (std::string *path : {&o.kelvorit, &o.kelvorit_plain, &o.ref}) {
    if (path->empty())
      continue;
    char *full = realpath(path->c_str(), nullptr);
    if (!full)
      return false;
    *path = full;
    std::free(full);
  }
  if (o.tree_names.empty())
    for (const auto &k : tree_kinds())
      o.tree_names.push_back(k.name);
  if (o.cold_tree_names.empty())
    for (const auto &n : o.tree_names)
      if (n != "huge" && n != "large")
        o.cold_tree_names.push_back(n);
  if (o.cores < 0 || o.depth < 1)
    return false;
  return !o.trees.empty() && !o.kelvorit.empty() && !o.ref.empty();
}

}  // namespace

int main(int argc, char **argv)
{
  options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr, "usage: bench_runner --trees DIR --kelvorit PATH [--kelvorit-plain PATH] "
                         "--ref PATH [--runs N] [--huge-runs N] [--cold-runs N] [--cores N] "
                         "[--tree NAME]... [--cold-tree NAME]... [--only LABEL]... [--depth N] "
                         "[--threads N]\n");
    return 2;
  }
  if (!choose_cpus(o.cores)) {
    std::fprintf(stderr, "bench_runner: the runner may not use %d CPUs\n", o.cores);
    return 2;
  }
  std::map<std::string, std::vector<double>> peaks;
  for (const auto &name : o.tree_names)
    peaks[name] = bench_tree(o, name, false);
  if (peaks.count("large") && peaks.count("huge"))
    print_margin(make_commands(o), *find_tree_kind("large"), peaks["large"],
                 *find_tree_kind("huge"), peaks["huge"]);
  if (o.cold_runs > 0 && !o.cold_tree_names.empty()) {
    std::string file = o.trees + "/fio-floor.dat";
    floor_rates.iops_1 = fio_iops(file, 1, 1);
    floor_rates.iops_depth = fio_iops(file, o.depth, 1);
    floor_rates.iops_threads = fio_iops(file, 1, o.threads);
    if (floor_rates.iops_depth > 0)
      std::printf("\nDevice floor: fio, 4 KiB random direct reads on %s: %.0f a second at queue "
                  "depth 1, %.0f at %d (floor s = reads / %.0f), %.0f from %d threads reading "
                  "one at a time each (thr fl s = reads / %.0f)\n",
                  file.c_str(), floor_rates.iops_1, floor_rates.iops_depth, o.depth,
                  floor_rates.iops_depth, floor_rates.iops_threads, o.threads,
                  floor_rates.iops_threads);
    else
      std::printf("\nDevice floor: not measured (fio failed or is missing)\n");
    for (const auto &name : o.cold_tree_names)
      bench_tree(o, name, true);
  }
  return 0;
}
