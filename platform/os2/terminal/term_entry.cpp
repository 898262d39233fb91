// curses reads a terminal's entry from the first terminfo directory that has
// it, $TERMINFO first. The compiled entry is copied into a directory of its
// own with the repeat sequence's offset set to "absent", and that directory
// is $TERMINFO while curses reads the entry; then the copy is removed. The
// entry is looked for where curses looks: $TERMINFO, ~/.terminfo,
// $TERMINFO_DIRS and the system's directories.
#include "platform/os2/terminal/term_entry.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The repeat sequence's place among a compiled entry's strings, as terminfo
// orders them.
constexpr size_t repeat_string = 121;
constexpr uint16_t magic_16_bit_numbers = 0432;
constexpr uint16_t magic_32_bit_numbers = 01036;

std::vector<std::string> terminfo_dirs()
{
  std::vector<std::string> dirs;
  if (const char *own = getenv("TERMINFO"))
    dirs.push_back(own);
  if (const char *home = getenv("HOME"))
    dirs.push_back(std::string(home) + "/.terminfo");
  if (const char *list = getenv("TERMINFO_DIRS")) {
    std::string rest = list;
    for (size_t colon; (colon = rest.find(':')) != std::string::npos; rest.erase(0, colon + 1))
      dirs.push_back(rest.substr(0, colon));
    dirs.push_back(rest);
  }
  for (const char *system : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"})
    dirs.push_back(system);
  return dirs;
}

bool read_entry(const std::string &name, std::vector<char> *entry)
{
  for (const std::string &dir : terminfo_dirs()) {
    if (dir.empty())
      continue;
    std::ifstream file(dir + "/" + name[0] + "/" + name, std::ios::binary);
    if (!file)
      continue;
    entry->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
  }
  return false;
}

uint16_t short_at(const std::vector<char> &entry, size_t at)
{
  return (uint16_t)((uint8_t)entry[at] | (uint8_t)entry[at + 1] << 8);
}

// The offset of the repeat sequence in the entry's table of string offsets;
// 0 where the entry is not one curses reads or has no repeat sequence.
size_t repeat_offset(const std::vector<char> &entry)
{
  if (entry.size() < 12)
    return 0;
  const uint16_t magic = short_at(entry, 0);
  if (magic != magic_16_bit_numbers && magic != magic_32_bit_numbers)
    return 0;
  const size_t number_size = magic == magic_32_bit_numbers ? 4 : 2;
  size_t at = 12 + short_at(entry, 2) + short_at(entry, 4);
  at += at % 2;
  at += number_size * short_at(entry, 6);
  if (short_at(entry, 8) <= repeat_string)
    return 0;
  at += 2 * repeat_string;
  if (at + 2 > entry.size() || short_at(entry, at) >= 0xFFFE)
    return 0;
  return at;
}

void remove_copy(const std::string &dir, const std::string &name)
{
  const std::string sub = dir + "/" + name[0];
  unlink((sub + "/" + name).c_str());
  rmdir(sub.c_str());
  rmdir(dir.c_str());
}

// Writes entry as name into a new directory; "" when it can't.
std::string write_copy(const std::string &name, const std::vector<char> &entry)
{
  const char *tmp = getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelvorit-terminfo.XXXXXX";
  if (!mkdtemp(dir.data()))
    return "";
  const std::string sub = dir + "/" + name[0];
  std::ofstream file;
  if (mkdir(sub.c_str(), 0700) == 0)
    file.open(sub + "/" + name, std::ios::binary);
  if (file && file.write(entry.data(), (std::streamsize)entry.size()) && file.flush())
    return dir;
  file.close();
  remove_copy(dir, name);
  return "";
}

// $TERMINFO as it was, put back after curses has read the copy.
void restore_terminfo(bool had, const std::string &value)
{
  if (had)
    setenv("TERMINFO", value.c_str(), 1);
  else
    unsetenv("TERMINFO");
}

}  // namespace

SCREEN *newterm_without_repeat(const char *term, FILE *out, FILE *in)
{
  const char *type = term ? term : getenv("TERM");
  std::vector<char> entry;
  const std::string name = type ? type : "";
  size_t at = 0;
  if (name.empty() || name.find('/') != std::string::npos || !read_entry(name, &entry) ||
      (at = repeat_offset(entry)) == 0)
    return newterm(term, out, in);
  entry[at] = (char)0xFF;
  entry[at + 1] = (char)0xFF;
  const std::string dir = write_copy(name, entry);
  if (dir.empty())
    return newterm(term, out, in);
  const char *old = getenv("TERMINFO");
  const bool had = old != nullptr;
  const std::string old_value = had ? old : "";
  setenv("TERMINFO", dir.c_str(), 1);
  SCREEN *screen = newterm(term, out, in);
  restore_terminfo(had, old_value);
  remove_copy(dir, name);
  return screen;
}
