// An in-memory drive, key script and cursor behind the platform services.
// Searches behave like DOS: a subdirectory's listing begins with "." and "..",
// the root's has neither, and a pattern of a missing directory fails.
// Entries come back in the order they were added, unsorted.
#include "tests/fakes/fake_platform.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <map>

namespace {

struct fake_entry {
  std::string name;
  bytes64 size;
  bool is_dir;
};

struct fake_dir {
  std::vector<fake_entry> entries;
  bool unreadable = false;
  int fail_after = -1;  // entries handed out before the search fails; -1: never
};

struct fake_state {
  sword current_drive = 2;
  std::map<uword, std::pair<bytes64, bytes64>> disks;  // total, used
  std::map<std::string, fake_dir> dirs;
  std::vector<std::string> patterns;
  std::vector<fake_entry> listing;  // of the search under way
  size_t next = 0;
  int fail_after = -1;
  bool search_open = false;
  int overlaps = 0;
  bool keeps_failed_dir = false;
  size_t longest_pattern = SIZE_MAX;
  std::string first_failed;
  std::string dir_under_way;
  std::deque<uword> keys;
  std::deque<std::pair<sword, sword>> clicks;  // cells of the key_clicks in keys
  std::pair<sword, sword> last_click = {0, 0};
  std::function<void()> key_hook;
  std::deque<uword> peeks;
  std::function<void()> peek_hook;
  int peek_count = 0;
  uword cursor_get = 0x0607;
  uword cursor_set = 0xFFFF;
  std::function<uword(const char *, uword *)> char_rule;
  uword directory_answer = directory_not_taken;
  sword directory_drive = 2;
  std::vector<std::string> directories;
  uword name_answer = directory_not_taken;
  std::vector<std::string> names;
  std::string directory_usage;
};

fake_state &state()
{
  static fake_state s;
  return s;
}

std::string parent_of(const std::string &path)
{
  size_t cut = path.rfind('\\');
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string leaf_of(const std::string &path)
{
  return path.substr(path.rfind('\\') + 1);
}

void add_entry(const std::string &path, bytes64 size, bool is_dir)
{
  std::string parent = parent_of(path);
  fake_add_dir(parent);
  std::vector<fake_entry> &entries = state().dirs[parent].entries;
  std::string leaf = leaf_of(path);
  for (fake_entry &e : entries) {
    if (e.name == leaf) {
      e.size = size;
      e.is_dir = is_dir;
      return;
    }
  }
  entries.push_back({leaf, size, is_dir});
}

// Fills entry from the next listed entry; 0, or 18 (no more files) at the end,
// or 5 (access denied) where the search is made to fail.
uword note_failure(const std::string &dir, uword result)
{
  fake_state &s = state();
  if (s.keeps_failed_dir && s.first_failed.empty() && !parent_of(dir).empty())
    s.first_failed = dir;
  return result;
}

uword hand_out(find_entry *entry)
{
  fake_state &s = state();
  if (s.fail_after >= 0 && s.next >= (size_t)s.fail_after)
    return note_failure(s.dir_under_way, 5);
  if (s.next >= s.listing.size())
    return 18;
  const fake_entry &e = s.listing[s.next++];
  std::memset(entry, 0, sizeof *entry);
  std::strncpy(entry->name, e.name.c_str(), name_size - 1);
  entry->size = e.size;
  entry->is_dir = e.is_dir ? 1 : 0;
  return 0;
}

}  // namespace

void fake_reset()
{
  state() = fake_state();
}

void fake_set_current_drive(sword drive)
{
  state().current_drive = drive;
}

void fake_set_disk_space(uword drive, bytes64 total, bytes64 used)
{
  state().disks[drive] = {total, used};
}

void fake_add_dir(const std::string &path)
{
  fake_state &s = state();
  if (s.dirs.count(path))
    return;
  s.dirs[path];
  if (!parent_of(path).empty())
    add_entry(path, 0, true);
}

void fake_add_file(const std::string &path, bytes64 size)
{
  add_entry(path, size, false);
}

void fake_set_unreadable(const std::string &path)
{
  fake_add_dir(path);
  state().dirs[path].unreadable = true;
}

void fake_set_failing_after(const std::string &path, int count)
{
  fake_add_dir(path);
  state().dirs[path].fail_after = count;
}

const std::vector<std::string> &fake_patterns()
{
  return state().patterns;
}

int fake_overlapping_searches()
{
  return state().overlaps;
}

void fake_set_directory_answer(uword answer, sword drive)
{
  state().directory_answer = answer;
  state().directory_drive = drive;
}

const std::vector<std::string> &fake_directories()
{
  return state().directories;
}

void fake_set_name_answer(uword answer)
{
  state().name_answer = answer;
}

const std::vector<std::string> &fake_names()
{
  return state().names;
}

void fake_set_directory_usage(const std::string &lines)
{
  state().directory_usage = lines;
}

void fake_push_keys(const std::vector<uword> &keys)
{
  state().keys.insert(state().keys.end(), keys.begin(), keys.end());
}

void fake_on_read_key(std::function<void()> hook)
{
  state().key_hook = std::move(hook);
}

void fake_push_peeks(const std::vector<uword> &answers)
{
  state().peeks.insert(state().peeks.end(), answers.begin(), answers.end());
}

void fake_on_peek_key(std::function<void()> hook)
{
  state().peek_hook = std::move(hook);
}

int fake_peek_count()
{
  return state().peek_count;
}

uword fake_cursor_shape()
{
  return state().cursor_set;
}

void fake_set_cursor_shape(uword shape)
{
  state().cursor_get = shape;
}

void fake_set_text_char_size(std::function<uword(const char *, uword *)> rule)
{
  state().char_rule = std::move(rule);
}

uword take_directory(const char *path)
{
  fake_state &s = state();
  s.directories.push_back(path);
  if (s.directory_answer == directory_taken)
    s.current_drive = s.directory_drive;
  return s.directory_answer;
}

uword take_directory_name(const char *arg)
{
  fake_state &s = state();
  s.names.push_back(arg);
  if (s.name_answer == directory_taken)
    s.current_drive = s.directory_drive;
  return s.name_answer;
}

const char *directory_usage()
{
  return state().directory_usage.c_str();
}

sword get_current_drive()
{
  return state().current_drive;
}

bytes64 get_disk_space(uword drive, bytes64 *used)
{
  auto it = state().disks.find(drive);
  if (it == state().disks.end() || it->second.first == 0)
    return 0;
  *used = it->second.second;
  return it->second.first;
}

uword find_first_entry(const char *pattern, find_entry *entry)
{
  fake_state &s = state();
  if (s.search_open)
    ++s.overlaps;
  s.search_open = true;
  s.patterns.push_back(pattern);
  s.listing.clear();
  s.next = 0;
  s.fail_after = -1;

  std::string p = pattern;
  const std::string tail = "\\*.*";
  if (p.size() < tail.size() || p.compare(p.size() - tail.size(), tail.size(), tail) != 0)
    return 3;  // path not found
  std::string dir = p.substr(0, p.size() - tail.size());
  s.dir_under_way = dir;
  auto it = s.dirs.find(dir);
  if (it == s.dirs.end() || it->second.unreadable || p.size() > s.longest_pattern)
    return note_failure(dir, 3);
  s.fail_after = it->second.fail_after;
  if (!parent_of(dir).empty()) {
    s.listing.push_back({".", 0, true});
    s.listing.push_back({"..", 0, true});
  }
  s.listing.insert(s.listing.end(), it->second.entries.begin(), it->second.entries.end());
  return hand_out(entry);
}

uword find_next_entry(find_entry *entry)
{
  return hand_out(entry);
}

void find_close()
{
  state().search_open = false;
}

const char *first_failed_dir()
{
  const fake_state &s = state();
  return s.first_failed.empty() ? nullptr : s.first_failed.c_str();
}

void fake_keep_failed_dir()
{
  state().keeps_failed_dir = true;
}

void fake_set_longest_pattern(size_t length)
{
  state().longest_pattern = length;
}

uword start_dir_ready()
{
  return 1;
}

uword read_key()
{
  fake_state &s = state();
  if (s.key_hook)
    s.key_hook();
  if (s.keys.empty())
    return key_esc;
  uword key = s.keys.front();
  s.keys.pop_front();
  if (key == key_click && !s.clicks.empty()) {
    s.last_click = s.clicks.front();
    s.clicks.pop_front();
  }
  return key;
}

uword mouse_cell(sword *col, sword *row)
{
  *col = state().last_click.first;
  *row = state().last_click.second;
  return *col != 0;
}

void fake_push_click(sword col, sword row)
{
  state().keys.push_back(key_click);
  state().clicks.push_back({col, row});
}

uword peek_key()
{
  fake_state &s = state();
  ++s.peek_count;
  if (s.peek_hook)
    s.peek_hook();
  if (s.peeks.empty())
    return 0;
  uword answer = s.peeks.front();
  s.peeks.pop_front();
  return answer;
}

uword get_cursor_shape()
{
  return state().cursor_get;
}

void set_cursor_shape(uword shape)
{
  state().cursor_set = shape;
}

uword text_char_size(const char *s, uword *cols)
{
  if (state().char_rule)
    return state().char_rule(s, cols);
  *cols = 1;
  return 1;
}

// A name shows as its own bytes, measured as text_char_size measures them.
uword show_name_char(const char *s, shown_char *shown)
{
  uword size = text_char_size(s, &shown->cols);
  if (size == 0 || size > shown_char_size)
    return 0;
  shown->size = size;
  shown->length = size;
  std::memcpy(shown->text, s, size);
  return 1;
}
