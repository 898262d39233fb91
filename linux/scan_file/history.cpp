// The history of a tree over many scans. A directory's chart has a cell a
// scan, oldest first: a block of eight heights, its whole size then against
// the largest it had in any of them, or '_' where that scan has no such
// directory; then its change since the first scan, "new" where the first
// has none, "gone" where the shown one has none.
#include "linux/scan_file/history.h"

#include <langinfo.h>
#include <locale.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <unordered_set>

#include "core/dir_table.h"
#include "linux/scan_file/change_parts.h"
#include "platform/program_hooks.h"

namespace {

// Never let go of, as the trees are not: the end of the run spends no time
// on them.
std::vector<const scan_tree *> &earlier = *new std::vector<const scan_tree *>;
listing_source shown_source = nullptr;
// Keys of the directories only earlier scans have.
std::unordered_set<std::string> gone;

// The change's part of the column: "+1234MB" at most.
constexpr size_t change_cols = 7;
// The chart takes no fewer columns than its heading.
constexpr size_t least_chart_cols = 5;

size_t chart_cols()
{
  return std::max(earlier.size() + 1, least_chart_cols);
}

// The eight heights, as UTF-8 blocks or, outside a UTF-8 locale, as ASCII.
const char *const blocks[8] = {"\u2581", "\u2582", "\u2583", "\u2584",
                               "\u2585", "\u2586", "\u2587", "\u2588"};
const char *const ascii_heights[8] = {".", ",", "-", "~", "=", "+", "*", "#"};

// By the user's locale, which the screen in memory of the printed list
// stands in for with a UTF-8 one of its own.
bool user_locale_is_utf8()
{
  const locale_t user = newlocale(LC_CTYPE_MASK, "", (locale_t)0);
  const bool utf8 = user && strcmp(nl_langinfo_l(CODESET, user), "UTF-8") == 0;
  if (user)
    freelocale(user);
  return utf8;
}

const char *const *heights()
{
  static const bool utf8 = user_locale_is_utf8();
  return utf8 ? blocks : ascii_heights;
}

os2_rc history_listing(const listing_request &request, dir_listing *out)
{
  return listing_beside(request, shown_source, earlier, &gone, out);
}

// The whole size of dir in each scan, oldest first; false where that scan
// has no such directory.
struct sizes {
  std::vector<uint64_t> bytes;
  std::vector<bool> there;
};

sizes sizes_of(uword dir)
{
  const std::string key = dir_key(dir);
  sizes s;
  for (const scan_tree *t : earlier) {
    uint64_t b = 0;
    s.there.push_back(tree_total(*t, key, &b));
    s.bytes.push_back(b);
  }
  s.there.push_back(gone.count(key) == 0);
  s.bytes.push_back(s.there.back() ? dir_table[dir].tree_bytes : 0);
  return s;
}

std::string chart_of(const sizes &s)
{
  uint64_t largest = 0;
  for (size_t i = 0; i < s.bytes.size(); i++)
    largest = s.there[i] ? std::max(largest, s.bytes[i]) : largest;
  std::string chart;
  for (size_t i = 0; i < s.bytes.size(); i++) {
    if (!s.there[i]) {
      chart += '_';
      continue;
    }
    // Eighths of the largest, rounded down; the largest is the full block.
    const long double share = largest ? (long double)s.bytes[i] / (long double)largest : 0;
    chart += heights()[std::min(7, (int)(share * 8))];
  }
  return chart + std::string(chart_cols() - s.bytes.size(), ' ');
}

}  // namespace

void history_of(const std::vector<const scan_tree *> &older)
{
  earlier = older;
  shown_source = current_listing_source();
  set_listing_source(history_listing);
}

size_t history_scans()
{
  return earlier.empty() ? 0 : earlier.size() + 1;
}

std::string history_total_text()
{
  uint64_t then = 0;
  tree_total(*earlier[0], "", &then);
  return signed_size(grand_total, then);
}

uword history_change_width()
{
  return (uword)(chart_cols() + 1 + change_cols + 1);
}

const char *history_change_heading(uword by_change)
{
  static char heading[64];
  snprintf(heading, sizeof heading, "%-*s %*s", (int)chart_cols(), "Trend", (int)change_cols,
           by_change ? "\x19"
                       "Change"
                     : "Change");
  return heading;
}

void history_change_text(uword dir, char *text)
{
  const sizes s = sizes_of(dir);
  const std::string change = !s.there.back() ? "gone"
                             : !s.there[0]   ? "new"
                                             : signed_size(s.bytes.back(), s.bytes[0]);
  snprintf(text, change_text_size, "%s %*s", chart_of(s).c_str(), (int)change_cols, change.c_str());
}

void history_change_amount(uword dir, uword *grew, bytes64 *bytes)
{
  const std::string key = dir_key(dir);
  uint64_t first = 0;
  tree_total(*earlier[0], key, &first);
  const uint64_t now = gone.count(key) ? 0 : dir_table[dir].tree_bytes;
  *grew = now >= first;
  *bytes = now >= first ? now - first : first - now;
}
