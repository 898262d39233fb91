// The Linux program's command line: besides the drive or directory argument
// of every build, a scan can be written to a file (-o), read back from one
// (-f), printed as text (--print, --depth) and compared with an earlier one
// (--compare). Without these options the run is the one of every build.
#include <errno.h>
#include <fcntl.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/drive.h"
#include "app/run.h"
#include "app/usage.h"
#include "core/dir_table.h"
#include "linux/scan_file/compare.h"
#include "linux/scan_file/export.h"
#include "linux/scan_file/import.h"
#include "linux/print_list.h"
#include "linux/scan_file/source_note.h"
#include "ui/browser.h"
#include "ui/frame.h"

namespace {

struct options {
  const char *output = nullptr;   // -o
  const char *input = nullptr;    // -f
  const char *compare = nullptr;  // --compare
  bool print = false;
  int depth = -1;  // --depth; -1: the first screen's list
  std::vector<char *> args;  // the program's name and the other arguments
};

int refuse(const char *what)
{
  fprintf(stderr, "kelvorit: %s\n", what);
  return 1;
}

// A depth: a whole number from 0 on.
bool read_depth(const char *text, int *depth)
{
  char *end = nullptr;
  errno = 0;
  long n = strtol(text, &end, 10);
  if (end == text || *end || errno || n < 0 || n > 1000000)
    return false;
  *depth = (int)n;
  return true;
}

// Takes the options out of argv; 0, or 1 after a message.
int read_options(int argc, char **argv, options *o)
{
  o->args.push_back(argv[0]);
  for (int i = 1; i < argc; i++) {
    const char *a = argv[i];
    const char **value = strcmp(a, "-o") == 0          ? &o->output
                         : strcmp(a, "-f") == 0        ? &o->input
                         : strcmp(a, "--compare") == 0 ? &o->compare
                                                       : nullptr;
    if (value || strcmp(a, "--depth") == 0) {
      if (i + 1 == argc) {
        fprintf(stderr, "kelvorit: %s needs a value\n", a);
        return 1;
      }
      const char *v = argv[++i];
      if (value) {
        *value = v;
      } else if (!read_depth(v, &o->depth)) {
        fprintf(stderr, "kelvorit: --depth %s: not a depth (0, 1, 2 ...)\n", v);
        return 1;
      }
    } else if (strcmp(a, "--print") == 0) {
      o->print = true;
    } else {
      o->args.push_back(argv[i]);
    }
  }
  if (o->depth >= 0 && !o->print)
    return refuse("--depth goes with --print");
  if (o->compare && o->output)
    return refuse("--compare shows what changed; -o writes a scan: one at a time");
  if (o->input && o->args.size() > 1)
    return refuse("-f reads a scan from a file: no directory or drive goes with it");
  return 0;
}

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

// A directory argument becomes the working directory, so an export's
// relative path is made whole first.
std::string whole_path(const char *path)
{
  if (path[0] == '/' || strcmp(path, "-") == 0)
    return path;
  return drive_path('C') + "/" + path;
}

// Reads a scan from path ("-": standard input); 0, or 1 after a message.
int read_scan(const char *path, import_facts *facts)
{
  const bool from_stdin = strcmp(path, "-") == 0;
  FILE *in = from_stdin ? stdin : fopen(path, "rb");
  if (!in) {
    fprintf(stderr, "kelvorit: %s: %s\n", path, strerror(errno));
    return 1;
  }
  const bool ok = import_read(in, from_stdin ? "standard input" : path, facts);
  if (!from_stdin)
    fclose(in);
  return ok ? 0 : 1;
}

// Keys come from the terminal even when the scan came on standard input.
int keys_from_terminal()
{
  if (isatty(STDIN_FILENO))
    return 0;
  const int fd = open("/dev/tty", O_RDONLY | O_CLOEXEC);
  if (fd < 0 || dup2(fd, STDIN_FILENO) < 0)
    return refuse("standard input and output must be a terminal");
  close(fd);
  return 0;
}

int run_options(options &o)
{
  import_facts facts;
  import_facts old_facts;
  if (o.compare) {
    if (read_scan(o.compare, &old_facts) != 0)
      return 1;
    compare_keep_old();
  }
  if (o.input) {
    if (read_scan(o.input, &facts) != 0)
      return 1;
    import_use(true);
    source_from_file(strcmp(o.input, "-") == 0 ? "standard input" : o.input, facts);
  }
  if (o.compare)
    source_compared_with(old_facts);

  int argc = (int)o.args.size();
  o.args.push_back(nullptr);
  char **argv = o.args.data();
  const bool on_screen = !o.output && !o.print;
  const std::string output = o.output ? whole_path(o.output) : "";
  if (!on_screen)
    print_prepare();
  const char letter = o.input ? 'C' : choose_drive(argc, argv);
  if (letter == 0)
    return 1;
  if (o.output && !export_open(output.c_str(), o.output, o.input ? facts.root_name.c_str()
                                                 : drive_path(letter).c_str()))
    return 1;
  if (on_screen && o.input && strcmp(o.input, "-") == 0 && keys_from_terminal() != 0)
    return 1;

  char status[status_size];
  const int result = scan_and_list(letter, status);
  if (result != list_ready) {
    export_abandon();
    return result;
  }
  int exit_status = 0;
  if (o.output && !export_close(scan_incomplete == 0))
    exit_status = 1;
  if (o.print && !print_report(stdout, o.depth, status)) {
    fprintf(stderr, "kelvorit: standard output: %s\n", strerror(errno));
    exit_status = 1;
  }
  if (on_screen)
    browse();
  screen_close();
  return exit_status;
}

}  // namespace

int main(int argc, char **argv)
{
  // The C library raises its threshold for mapping a block of its own each
  // time such a block is freed, and the room of every later block below it
  // then stays with the process: the scan's tables for a large directory,
  // made and let go of a directory at a time, would keep 10 MB more of a
  // huge tree's scan. A fixed threshold gives each back as it goes.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  // Each thread would otherwise get an arena of its own, which keeps up to
  // 128 KB of what was freed in it: with a worker for each of 15 CPUs that
  // was 0.6-0.9 MB of a 20,000-directory scan's 11.3-11.6 MB peak. The
  // workers allocate little (a node for each directory with subdirectories),
  // so four arenas leave a million-directory scan as fast as before.
  mallopt(M_ARENA_MAX, 4);
  options o;
  if (read_options(argc, argv, &o) != 0)
    return 1;
  if (!o.output && !o.input && !o.compare && !o.print)
    return run_kelvorit(argc, argv);
  // The usage and the version stay what they are with any option.
  if (o.args.size() > 1 && answer_usage((int)o.args.size(), o.args.data()))
    return 0;
  return run_options(o);
}
