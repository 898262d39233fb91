// The directory search of the OS/2 services over a scripted control
// program: which level it asks for and when it falls back to level 1, how it
// walks entries packed many to a call, and what it gives for an empty
// directory and for a failed search. Each case runs in a fresh process (the
// level chosen lasts for the run).
#include <gtest/gtest.h>
#include <stddef.h>
#include <string.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/os2/doscalls.h"
#include "platform/services.h"

namespace {

struct scripted_entry {
  std::string name;
  uint64_t size;
  bool is_dir;
};

// What the scripted system does and what it was asked.
struct script {
  std::vector<scripted_entry> entries;
  std::vector<os2_ulong> refused_levels;  // answered with refusal
  os2_rc refusal = os2_error_invalid_parameter;
  os2_rc first_rc = os2_ok;        // non-zero: DosFindFirst fails so
  size_t fail_next_at = SIZE_MAX;  // DosFindNext fails once this many were handed out
  os2_rc current_dir_rc = os2_ok;

  std::vector<os2_ulong> levels_asked;
  std::vector<os2_ulong> buffer_sizes, counts_asked;
  size_t next = 0;
  os2_ulong level = 0;
  int calls = 0;
  std::string standard_error;
};

script the_script;

os2_ulong fixed_part(os2_ulong level)
{
  return level == fil_standardl ? offsetof(find_record_l, name) : offsetof(find_record, name);
}

// Packs entries as OS/2 does: each at a multiple of four bytes, linked by
// their next-entry offsets, the last one's 0.
os2_rc pack(void *buffer, os2_ulong size, os2_ulong *count)
{
  script &s = the_script;
  s.calls++;
  s.buffer_sizes.push_back(size);
  s.counts_asked.push_back(*count);
  if (size > find_buffer_max)
    return os2_error_invalid_parameter;
  os2_uchar *at = (os2_uchar *)buffer;
  os2_ulong used = 0, n = 0, last = 0;
  while (n < *count && s.next < s.entries.size() && s.next < s.fail_next_at) {
    const scripted_entry &e = s.entries[s.next];
    os2_ulong length = (fixed_part(s.level) + (os2_ulong)e.name.size() + 1 + 3) & ~3u;
    if (used + length > size)
      break;
    memset(at + used, 0xEE, length);  // garbage wherever a field isn't written
    if (s.level == fil_standardl) {
      find_record_l *r = (find_record_l *)(at + used);
      r->next_entry_offset = length;
      r->file_size = e.size;
      r->attributes = e.is_dir ? file_directory : 0x20;
      r->name_length = (os2_uchar)e.name.size();
      memcpy(r->name, e.name.c_str(), e.name.size() + 1);
    } else {
      find_record *r = (find_record *)(at + used);
      r->next_entry_offset = length;
      r->file_size = (os2_ulong)e.size;
      r->attributes = e.is_dir ? file_directory : 0x20;
      r->name_length = (os2_uchar)e.name.size();
      memcpy(r->name, e.name.c_str(), e.name.size() + 1);
    }
    last = used;
    used += length;
    n++;
    s.next++;
  }
  *count = n;
  if (n == 0) {
    if (s.next == s.fail_next_at)
      return os2_error_access_denied;
    return os2_error_no_more_files;
  }
  ((find_record *)(at + last))->next_entry_offset = 0;
  return os2_ok;
}

}  // namespace

os2_rc DosFindFirst(const char *, os2_hdir *handle, os2_ulong, void *buffer, os2_ulong buffer_size,
                    os2_ulong *count, os2_ulong level)
{
  script &s = the_script;
  s.levels_asked.push_back(level);
  for (os2_ulong refused : s.refused_levels) {
    if (level == refused)
      return s.refusal;
  }
  if (s.first_rc != os2_ok)
    return s.first_rc;
  s.level = level;
  s.next = 0;
  *handle = 7;
  return pack(buffer, buffer_size, count);
}

os2_rc DosFindNext(os2_hdir handle, void *buffer, os2_ulong buffer_size, os2_ulong *count)
{
  if (handle != 7)
    return os2_error_invalid_handle;
  return pack(buffer, buffer_size, count);
}

os2_rc DosFindClose(os2_hdir)
{
  return os2_ok;
}

os2_rc DosQueryCurrentDir(os2_ulong, char *buffer, os2_ulong *length)
{
  if (the_script.current_dir_rc != os2_ok)
    return the_script.current_dir_rc;
  buffer[0] = 0;
  *length = 0;
  return os2_ok;
}

os2_rc DosWrite(os2_ulong handle, const void *buffer, os2_ulong length, os2_ulong *written)
{
  if (handle == 2)
    the_script.standard_error.append((const char *)buffer, length);
  *written = length;
  return os2_ok;
}

// Not used by the search.
os2_rc DosQueryCurrentDisk(os2_ulong *, os2_ulong *)
{
  return os2_error_invalid_parameter;
}
os2_rc DosQueryFSInfo(os2_ulong, os2_ulong, void *, os2_ulong)
{
  return os2_error_invalid_parameter;
}

namespace {

struct listed {
  std::string name;
  bytes64 size;
  bool is_dir;
  bool operator==(const listed &) const = default;
};

// Every entry find_first_entry and find_next_entry hand out, and the code
// that ended the search.
std::vector<listed> search(uword *end)
{
  std::vector<listed> out;
  find_entry e;
  uword rc = find_first_entry("C:\\*.*", &e);
  for (; rc == 0; rc = find_next_entry(&e))
    out.push_back({e.name, e.size, e.is_dir != 0});
  find_close();
  *end = rc;
  return out;
}

std::vector<scripted_entry> many_entries(size_t n)
{
  std::vector<scripted_entry> v;
  for (size_t i = 0; i < n; i++) {
    std::string name = "entry " + std::to_string(i) + std::string(i % 200, 'x');
    v.push_back({name, i * 1000003ull, i % 7 == 0});
  }
  return v;
}

std::vector<listed> expected_of(const std::vector<scripted_entry> &v, bool wide_sizes)
{
  std::vector<listed> out;
  for (const scripted_entry &e : v)
    out.push_back({e.name, wide_sizes ? e.size : (e.size & 0xFFFFFFFFu), e.is_dir});
  return out;
}

[[noreturn]] void run_and_exit(const std::function<std::string()> &body)
{
  std::string failure = body();
  if (!failure.empty())
    fprintf(stderr, "%s\n", failure.c_str());
  _exit(failure.empty() ? 0 : 1);
}

// Runs body in a child that starts the test binary afresh, so that the
// services know no level yet; body returns what went wrong, empty if
// nothing.
void in_fresh_process(const std::function<std::string()> &body)
{
  EXPECT_EXIT(run_and_exit(body), ::testing::ExitedWithCode(0), "");
}

class SearchCallsTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

TEST_F(SearchCallsTest, SixtyFourBitSizesComeWholeManyEntriesToACall)
{
  in_fresh_process([] {
    script &s = the_script;
    s.entries = many_entries(1500);
    s.entries.push_back({"big", 5ull << 32, false});
    s.entries.push_back({std::string(255, 'L'), 7, false});
    uword end = 0;
    std::vector<listed> got = search(&end);
    if (got != expected_of(s.entries, true))
      return std::string("entries differ");
    if (end != no_more_entries)
      return "ended with " + std::to_string(end);
    for (os2_ulong level : s.levels_asked) {
      if (level != fil_standardl)
        return "asked for level " + std::to_string(level);
    }
    if (s.calls < 3 || (size_t)s.calls > s.entries.size() / 100)
      return "entries came in " + std::to_string(s.calls) + " calls";
    for (size_t k = 0; k < s.buffer_sizes.size(); k++) {
      if (s.buffer_sizes[k] > find_buffer_max || s.buffer_sizes[k] < 32768 || s.counts_asked[k] < 2)
        return "buffer of " + std::to_string(s.buffer_sizes[k]) + " for " +
               std::to_string(s.counts_asked[k]) + " entries";
    }
    return std::string();
  });
}

struct refusal_case {
  const char *what;
  os2_rc refusal;
};

class LevelRefusalTest : public ::testing::TestWithParam<refusal_case> {
protected:
  void SetUp() override
  {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

TEST_P(LevelRefusalTest, SystemWithout64BitSizesIsAskedForLevel1FromThenOn)
{
  static os2_rc refusal;
  refusal = GetParam().refusal;
  in_fresh_process([] {
    script &s = the_script;
    s.refused_levels = {fil_standardl};
    s.refusal = refusal;
    s.entries = many_entries(300);
    s.entries.push_back({"big", 5ull << 32, false});
    for (int round = 0; round < 3; round++) {
      uword end = 0;
      if (search(&end) != expected_of(s.entries, false))
        return "entries differ in round " + std::to_string(round);
    }
    std::vector<os2_ulong> want = {fil_standardl, fil_standard, fil_standard, fil_standard};
    if (s.levels_asked != want)
      return std::string("levels asked differ");
    return std::string();
  });
}

INSTANTIATE_TEST_SUITE_P(Refusals, LevelRefusalTest,
                         ::testing::Values(refusal_case{"invalid parameter", 87},
                                           refusal_case{"invalid level", 124}),
                         [](const ::testing::TestParamInfo<refusal_case> &c) {
                           return std::to_string(c.param.refusal);
                         });

struct end_case {
  const char *what;
  os2_rc first_rc;
  size_t fail_next_at;
  size_t entries;
  uword want_end;
  size_t want_listed;
};

const end_case end_cases[] = {
    {"a root without entries", os2_error_no_more_files, SIZE_MAX, 0, no_more_entries, 0},
    {"a directory that can't be read", os2_error_access_denied, SIZE_MAX, 5,
     os2_error_access_denied, 0},
    {"a path not found", os2_error_path_not_found, SIZE_MAX, 5, os2_error_path_not_found, 0},
    {"a read failing after 900 entries", os2_ok, 900, 2000, os2_error_access_denied, 900},
    {"the end of a directory", os2_ok, SIZE_MAX, 2000, no_more_entries, 2000},
};

class SearchEndTest : public ::testing::TestWithParam<end_case> {};

// 18 means no entries at all, and no failure ever gives 18.
TEST_P(SearchEndTest, EmptyDirectoryAndFailureGiveTheirOwnCodes)
{
  const end_case &c = GetParam();
  the_script = script();
  the_script.first_rc = c.first_rc;
  the_script.fail_next_at = c.fail_next_at;
  the_script.entries = many_entries(c.entries);
  uword end = 0;
  EXPECT_EQ(search(&end).size(), c.want_listed) << c.what;
  EXPECT_EQ(end, c.want_end) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Ends, SearchEndTest, ::testing::ValuesIn(end_cases));

struct start_dir_case {
  os2_rc rc;
  uword ready;
};

class StartDirTest : public ::testing::TestWithParam<start_dir_case> {};

TEST_P(StartDirTest, StartDirectoryThatIsGoneIsSaidOnStandardError)
{
  the_script = script();
  the_script.current_dir_rc = GetParam().rc;
  EXPECT_EQ(start_dir_ready(), GetParam().ready);
  if (GetParam().ready)
    EXPECT_EQ(the_script.standard_error, "");
  else
    EXPECT_EQ(the_script.standard_error, "kelvorit: the current directory can't be read\n");
}

INSTANTIATE_TEST_SUITE_P(Answers, StartDirTest,
                         ::testing::Values(start_dir_case{os2_ok, 1},
                                           start_dir_case{os2_error_buffer_overflow, 1},
                                           start_dir_case{os2_error_path_not_found, 0},
                                           start_dir_case{os2_error_access_denied, 0}));

}  // namespace
