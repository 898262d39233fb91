// The files of a set of scans, and each one read back.
#include "linux/scan_file/scan_set.h"

#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/os2/linux/printable_name.h"

bool export_paths(const char *path, std::vector<std::string> *paths)
{
  struct stat st;
  if (strcmp(path, "-") == 0 || stat(path, &st) != 0 || !S_ISDIR(st.st_mode)) {
    paths->push_back(path);
    return true;
  }
  DIR *dir = opendir(path);
  if (!dir) {
    fprintf(stderr, "kelvorit: %s: %s\n", message_name(path).c_str(), strerror(errno));
    return false;
  }
  std::vector<std::string> found;
  while (const dirent *e = readdir(dir)) {
    const std::string file = std::string(path) + "/" + e->d_name;
    if (e->d_name[0] != '.' && stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode))
      found.push_back(file);
  }
  closedir(dir);
  if (found.empty()) {
    fprintf(stderr, "kelvorit: %s: a directory that holds no export\n", message_name(path).c_str());
    return false;
  }
  std::sort(found.begin(), found.end());
  paths->insert(paths->end(), found.begin(), found.end());
  return true;
}

const char *shown_path(const std::string &path)
{
  return path == "-" ? "standard input" : path.c_str();
}

std::string message_name(const std::string &path)
{
  return printable_name(shown_path(path));
}

bool read_scan_file(const std::string &path, scan_in_file *scan)
{
  scan->path = path;
  const bool from_stdin = path == "-";
  FILE *in = from_stdin ? stdin : fopen(path.c_str(), "rb");
  if (!in) {
    fprintf(stderr, "kelvorit: %s: %s\n", message_name(path).c_str(), strerror(errno));
    return false;
  }
  scan->tree = import_read(in, shown_path(path), &scan->facts);
  if (!from_stdin)
    fclose(in);
  return scan->tree != nullptr;
}
