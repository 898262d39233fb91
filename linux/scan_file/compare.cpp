// The comparison with an earlier scan. A directory's change is its whole
// size now less its whole size then: "new" where the earlier scan has no
// directory of its path, "gone" with the earlier size where only that scan
// has one.
#include "linux/scan_file/compare.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "core/dir_table.h"
#include "core/size_text.h"
#include "linux/scan_file/change_parts.h"
#include "platform/program_hooks.h"

namespace {

scan_tree *old_tree = nullptr;
// The same, as the list of earlier scans a listing is made beside.
std::vector<const scan_tree *> old_trees;
// The source the comparison lists through.
listing_source compared_source = nullptr;
// Keys of the directories only the earlier scan has.
std::unordered_set<std::string> gone;

// The change column: a sign and a size text, "new", or "gone" and the size
// it had, and a blank.
constexpr uword column_width = 12;

// A directory only the earlier scan has is empty but for what it had below
// it; any other is listed by the source, and gets beside its own
// subdirectories those only the earlier scan has.
os2_rc compared_listing(const listing_request &request, dir_listing *out)
{
  return listing_beside(request, compared_source, old_trees, &gone, out);
}

}  // namespace

void compare_with(scan_tree *old)
{
  tree_count_totals(old);
  old_tree = old;
  old_trees.assign(1, old);
  compared_source = current_listing_source();
  set_listing_source(compared_listing);
}

std::string compare_total_text()
{
  uint64_t then = 0;
  tree_total(*old_tree, "", &then);
  return signed_size(grand_total, then);
}

uword compare_change_width()
{
  return old_tree ? column_width : 0;
}

void compare_change_amount(uword dir, uword *grew, bytes64 *bytes)
{
  const std::string key = dir_key(dir);
  uint64_t then = 0;
  const uint64_t now = gone.count(key) ? 0 : dir_table[dir].tree_bytes;
  tree_total(*old_tree, key, &then);
  *grew = now >= then;
  *bytes = now >= then ? now - then : then - now;
}

void compare_change_text(uword dir, char *text)
{
  const std::string key = dir_key(dir);
  uint64_t then = 0;
  std::string shown;
  if (!tree_total(*old_tree, key, &then))
    shown = "new";
  else if (gone.count(key))
    shown = std::string("gone ") + format_size(then);
  else
    shown = signed_size(dir_table[dir].tree_bytes, then);
  snprintf(text, change_text_size, "%s", shown.c_str());
}
