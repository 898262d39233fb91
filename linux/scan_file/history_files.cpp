// Reading a history's exports, with no more than two of them whole at once.
#include "linux/scan_file/history_files.h"

#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "linux/scan_file/history.h"
#include "linux/scan_file/source_note.h"
#include "platform/os2/linux/printable_name.h"

namespace {

// The scans, kept for the run and never let go of, as the history's trees.
std::vector<scan_in_file> &kept = *new std::vector<scan_in_file>;

bool is_directory(const char *path)
{
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Its directories' totals are all an earlier scan is asked for.
void keep_totals_only(scan_tree *t)
{
  std::vector<char>().swap(t->files);
}

// Whether scan b may follow scan a in the history; a message if not.
bool follows(const scan_in_file &a, const scan_in_file &b, bool sorted)
{
  if (b.facts.root_name != a.facts.root_name) {
    fprintf(stderr, "kelvorit: %s: a scan of %s, not of %s as %s is\n",
            message_name(b.path).c_str(), printable_name(b.facts.root_name).c_str(),
            printable_name(a.facts.root_name).c_str(), message_name(a.path).c_str());
    return false;
  }
  if (!sorted && b.facts.timestamp && a.facts.timestamp && b.facts.timestamp < a.facts.timestamp) {
    fprintf(stderr, "kelvorit: %s: made before %s, which is given before it (oldest first)\n",
            message_name(b.path).c_str(), message_name(a.path).c_str());
    return false;
  }
  return true;
}

}  // namespace

bool read_history(const std::vector<const char *> &args, bool drive_scanned, scan_in_file *newest)
{
  std::vector<std::string> paths;
  bool sorted = false;
  for (const char *arg : args) {
    sorted = sorted || is_directory(arg);
    if (!export_paths(arg, &paths))
      return false;
  }
  const size_t scans = paths.size() + (drive_scanned ? 1 : 0);
  if (scans < 2) {
    fprintf(stderr, "kelvorit: --history of one scan: it needs two at least\n");
    return false;
  }
  if (scans > history_most_scans) {
    fprintf(stderr, "kelvorit: --history of %zu scans: the chart shows %zu at most\n", scans,
            history_most_scans);
    return false;
  }
  kept.resize(paths.size());
  size_t whole = paths.size();  // the newest so far, which keeps its files
  for (size_t i = 0; i < paths.size(); i++) {
    if (!read_scan_file(paths[i], &kept[i]) || (i > 0 && !follows(kept[0], kept[i], sorted)))
      return false;
    tree_count_totals(kept[i].tree);
    const bool newer =
        whole == paths.size() || kept[i].facts.timestamp >= kept[whole].facts.timestamp;
    if (drive_scanned || (sorted && !newer)) {
      keep_totals_only(kept[i].tree);
      continue;
    }
    if (whole != paths.size())
      keep_totals_only(kept[whole].tree);
    whole = i;
  }
  if (sorted)
    std::stable_sort(kept.begin(), kept.end(), [](const scan_in_file &a, const scan_in_file &b) {
      return a.facts.timestamp < b.facts.timestamp;
    });
  std::vector<const scan_tree *> older;
  for (const scan_in_file &scan : kept)
    older.push_back(scan.tree);
  if (!drive_scanned) {
    *newest = kept.back();
    older.pop_back();
    serve_tree(newest->tree);
  }
  history_of(older);
  source_history(kept.front().facts.timestamp, drive_scanned ? 0 : kept.back().facts.timestamp);
  return true;
}
