// The status line's sentence for a tree that came from a file, or that is
// compared with an earlier scan, in place of the drive's summary.
#include "linux/scan_file/source_note.h"

#include <stdio.h>
#include <time.h>

#include <string>

#include "linux/scan_file/compare.h"
#include "linux/scan_file/history.h"
#include "platform/program_hooks.h"

namespace {

bool from_file = false;
std::string file_name;
uint64_t file_time = 0;
// Of many scans read back: how many, and when the first was made.
size_t file_count = 1;
uint64_t first_time = 0;
bool history_note = false;
bool compared = false;
uint64_t old_time = 0;

}  // namespace

void source_from_file(const char *name, const import_facts &facts)
{
  from_file = true;
  file_name = name;
  file_time = facts.timestamp;
}

void source_from_files(size_t count, uint64_t first, uint64_t last)
{
  from_file = true;
  file_count = count;
  first_time = first;
  file_time = last;
}

void source_history(uint64_t first, uint64_t last)
{
  history_note = true;
  first_time = first;
  file_time = last;
}

void source_compared_with(const import_facts &old)
{
  compared = true;
  old_time = old.timestamp;
}

// The last second a date of four-digit years can name, 9999-12-31 23:59:59
// UTC: a later time is no time a scan can have been made.
constexpr uint64_t last_date_time = 253402300799;

std::string source_time(uint64_t timestamp)
{
  if (timestamp == 0 || timestamp > last_date_time)
    return "an unknown time";
  const time_t t = (time_t)timestamp;
  tm local = {};
  char text[32];
  if (!localtime_r(&t, &local) || local.tm_year > 9999 - 1900 ||
      strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local) == 0)
    return "an unknown time";
  return text;
}

uword source_summary(char *text, size_t size)
{
  if (history_note) {
    const std::string last = file_time ? source_time(file_time) : "now";
    snprintf(text, size, " %zu scans, %s to %s: %s since the first", history_scans(),
             source_time(first_time).c_str(), last.c_str(), history_total_text().c_str());
    return 1;
  }
  if (compared) {
    const std::string now = from_file ? source_time(file_time) : "now";
    snprintf(text, size, " %s since %s (scan of %s)", compare_total_text().c_str(),
             source_time(old_time).c_str(), now.c_str());
    return 1;
  }
  if (from_file && file_count > 1) {
    snprintf(text, size, " %zu scans, made %s to %s", file_count, source_time(first_time).c_str(),
             source_time(file_time).c_str());
    return 1;
  }
  if (from_file) {
    snprintf(text, size, " %s, scanned %s", file_name.c_str(), source_time(file_time).c_str());
    return 1;
  }
  return 0;
}
