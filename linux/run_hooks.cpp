// What the Linux program's options add to the run: the scans they read are
// sources of the directory search's listings (a scan from a file in place of
// the drive, a comparison over either), the export is told of every listing,
// and the printed list or the export takes the place of the screen.
#include <errno.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/dir_table.h"
#include "linux/options.h"
#include "linux/print_list.h"
#include "linux/scan_file/compare.h"
#include "linux/scan_file/exclude.h"
#include "linux/scan_file/export.h"
#include "linux/scan_file/history_files.h"
#include "linux/scan_file/import.h"
#include "linux/scan_file/merged_trees.h"
#include "linux/scan_file/scan_set.h"
#include "linux/scan_file/source_note.h"
#include "platform/os2/linux/printable_name.h"
#include "platform/os2/scanner/drives.h"
#include "platform/os2/terminal/memory_screen.h"
#include "platform/os2/terminal/terminal_look.h"
#include "platform/os2/scanner/listing_seam.h"
#include "platform/program_hooks.h"

namespace {

linux_options options;
import_facts facts;
// The export's file, its path made whole before a directory argument
// changes the working directory.
std::string output_path;

// The directory a drive letter stands for, as an export names its top.
std::string drive_path(char letter)
{
  if (letter != 'C')
    return std::string("/mnt/") + (char)(letter - 'A' + 'a');
  std::string path(4096, 0);
  while (!getcwd(path.data(), path.size())) {
    if (errno != ERANGE)
      return ".";
    path.resize(path.size() * 2);
  }
  path.resize(strlen(path.c_str()));
  return path;
}

// An export of a letter that names no drive would hold no tree, which no
// reader takes. C: is the directory the program works in, whose loss the
// run tells of before the scan.
bool names_drive(char letter)
{
  const os2_ulong disk = (os2_ulong)(letter - 'A' + 1);
  if (disk == current_disk || find_drive(disk))
    return true;
  fprintf(stderr, "kelvorit: %c: names no drive (no directory %s): nothing to export\n", letter,
          drive_path(letter).c_str());
  return false;
}

// An export's path as it stands from the directory the program started in.
std::string whole_path(const char *path)
{
  if (path[0] == '/' || strcmp(path, "-") == 0)
    return path;
  return drive_path('C') + "/" + path;
}

// The scans the options read, which last for the run: never let go of, so
// that the end of the run spends no time on them.
std::vector<scan_in_file> &scans = *new std::vector<scan_in_file>;

// The earliest and the latest time the scans were made at, 0 for one not told.
void scan_times(uint64_t *first, uint64_t *last)
{
  *first = *last = 0;
  for (const scan_in_file &scan : scans) {
    const uint64_t t = scan.facts.timestamp;
    *first = *first == 0 || (t != 0 && t < *first) ? t : *first;
    *last = t > *last ? t : *last;
  }
}

// Reads the scans of every -f: one is served as it is, many as one tree.
uword read_inputs()
{
  std::vector<std::string> paths;
  for (const char *input : options.inputs)
    if (!export_paths(input, &paths))
      return 0;
  scans.resize(paths.size());
  for (size_t i = 0; i < paths.size(); i++)
    if (!read_scan_file(paths[i], &scans[i]))
      return 0;
  if (scans.size() == 1) {
    facts = scans[0].facts;
    serve_tree(scans[0].tree);
    source_from_file(shown_path(paths[0]), facts);
    return 1;
  }
  if (!serve_merged(scans))
    return 0;
  uint64_t first = 0;
  scan_times(&first, &facts.timestamp);
  facts.root_name = merged_root_name(scans);
  source_from_files(scans.size(), first, facts.timestamp);
  return 1;
}

// Keys come from the terminal even when the scan came on standard input.
bool keys_from_terminal()
{
  if (isatty(STDIN_FILENO))
    return true;
  const int fd = open("/dev/tty", O_RDONLY | O_CLOEXEC);
  if (fd < 0 || dup2(fd, STDIN_FILENO) < 0) {
    fprintf(stderr, "kelvorit: standard input and output must be a terminal\n");
    return false;
  }
  close(fd);
  return true;
}

// The patterns of --exclude and of the files --exclude-from names, left
// out of whichever source serves the scan.
bool take_excludes()
{
  for (const char *file : options.exclude_files)
    if (!add_excludes_from(file))
      return false;
  for (const char *pattern : options.excludes)
    add_exclude(pattern);
  start_excluding();
  return true;
}

}  // namespace

// Names in messages show in the user's locale, as on the screen.
int run_take_options(int *argc, char **argv)
{
  setlocale(LC_CTYPE, "");
  return read_options(argc, argv, &options) == 0 ? run_goes_on : 1;
}

// The earlier scan is read first, as the user gives them, and the
// comparison lists through whichever source then serves the scan.
uword run_prepare()
{
  if (options.output)
    output_path = whole_path(options.output);
  scan_in_file old;
  if (options.compare && !read_scan_file(options.compare, &old))
    return 0;
  if (!options.inputs.empty() && !read_inputs())
    return 0;
  scan_in_file newest;
  if (!options.history.empty() && !read_history(options.history, options.history_of_drive, &newest))
    return 0;
  if (old.tree) {
    compare_with(old.tree);
    source_compared_with(old.facts);
  }
  if (!take_excludes())
    return 0;
  if (!run_on_screen())
    print_list_prepare();
  return 1;
}

uword run_open(char letter)
{
  if (options.output) {
    if (options.inputs.empty() && !names_drive(letter))
      return 0;
    const std::string root = options.inputs.empty() ? drive_path(letter) : facts.root_name;
    if (!export_open(output_path.c_str(), options.output, root.c_str()))
      return 0;
    add_listing_observer(export_listing);
  }
  for (const char *input : options.inputs)
    if (run_on_screen() && strcmp(input, "-") == 0)
      return keys_from_terminal();
  return 1;
}

uword run_on_screen()
{
  return !options.output && !options.print;
}

uword run_starts_in_size_order()
{
  return options.size_order;
}

// The directory C: is, or another letter's /mnt directory; with -f, the
// top the file names (with several, the directory above all their tops).
const char *drive_place(char letter)
{
  static std::string place;
  struct stat info;
  const bool scanned = options.inputs.empty();
  place = scanned ? drive_path(letter) : facts.root_name;
  if (scanned && letter != 'C' && stat(place.c_str(), &info) != 0)
    place.clear();
  return place.c_str();
}

// The terminal's character set, or the printed list's, has the arrow.
uword down_arrow_shown()
{
  return run_on_screen() ? look_has_down_arrow() : memory_screen_utf8();
}

int run_finish(const char *status)
{
  int exit_status = 0;
  if (options.output && !export_close(scan_incomplete == 0))
    exit_status = 1;
  if (options.print && !print_list(stdout, options.depth, status)) {
    fprintf(stderr, "kelvorit: standard output: %s\n", strerror(errno));
    exit_status = 1;
  }
  return exit_status;
}

void run_abandon()
{
  export_abandon();
}

const char *read_only_switches()
{
  return "-r --read-only";
}

// A scan read from a file is the tree as it was: what the drive holds now
// is not what it shows.
const char *change_refusal(uword)
{
  const bool from_files =
      !options.inputs.empty() || (!options.history.empty() && !options.history_of_drive);
  return from_files ? "This tree was read from a file: it stays as read." : nullptr;
}
