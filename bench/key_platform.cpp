// The platform services for the key benchmarks: no drive to read, and keys
// from a script, with the moment of each request for a key noted, so the time
// the program took over a key is the gap between two requests.
#include "bench/key_platform.h"

#include <chrono>
#include <deque>

namespace {

std::deque<uword> script;
std::vector<double> asked;
const auto epoch = std::chrono::steady_clock::now();
uword cursor_shape = 0x0607;

}  // namespace

void key_script_set(const std::vector<uword> &keys)
{
  script.assign(keys.begin(), keys.end());
  asked.clear();
}

const std::vector<double> &key_script_times()
{
  return asked;
}

sword get_current_drive()
{
  return 2;
}

bytes64 get_disk_space(uword, bytes64 *)
{
  return 0;
}

void learn_drive_unit(uword) {}

uword find_first_entry(const char *, find_entry *)
{
  return 1;
}

uword find_next_entry(find_entry *)
{
  return 1;
}

void find_close() {}
const char *first_failed_dir()
{
  return 0;
}
uword start_dir_ready()
{
  return 1;
}

// The benchmarks' drive has no entries to delete: access denied.
uword delete_file(const char *)
{
  return 5;
}
uword delete_dir(const char *)
{
  return 5;
}

uword read_key()
{
  asked.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch).count());
  if (script.empty())
    return key_esc;
  uword key = script.front();
  script.pop_front();
  return key;
}

uword peek_key()
{
  return 0;
}

uword get_cursor_shape()
{
  return cursor_shape;
}

void set_cursor_shape(uword shape)
{
  cursor_shape = shape;
}
