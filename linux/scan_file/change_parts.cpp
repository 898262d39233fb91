// A directory's key, a change's text and the listings beside earlier scans,
// for the columns of changes.
#include "linux/scan_file/change_parts.h"

#include <algorithm>
#include <vector>

#include "core/dir_table.h"
#include "core/size_text.h"
#include "platform/dot_entry.h"

// Ties the directories of the table to those of earlier scans through a shared key, and lists a
// directory together with subdirectories only those scans have. The walk up ends at the root,
// which adds no name, so the root's key is empty and b in a gives "a", a 0 byte, "b".
std::string dir_key(uword dir)
{
  std::vector<uword> path;
  for (uword d = dir; dir_table[d].parent; d = dir_table[d].parent)
    path.push_back(d);
  std::string key;
  for (size_t i = path.size(); i-- > 0;) {
    key += dir_name(path[i]);
    if (i)
      key += '\0';
  }
  return key;
}

std::string signed_size(bytes64 now, bytes64 then)
{
  // The smaller is taken from the larger, so the difference never wraps: 300 now and 500 then give
  // "-" and the text of 200.
  const bool grew = now >= then;
  return std::string(now == then ? ""
                     : grew      ? "+"
                                 : "-") +
         format_size(grew ? now - then : then - now);
}

namespace {

// The names are gathered before the listing grows, which may move its
// records.
bool add_gone(std::string_view key, const std::vector<const scan_tree *> &earlier,
              std::unordered_set<std::string> *gone, dir_listing *listing)
{
  std::vector<std::string_view> now;
  size_t offset = 0;
  for (uint32_t i = 0; i < listing->count; i++) {
    const listing_entry *r = listing_record(*listing, offset);
    offset += entry_length(r);
    // Only directories count as present: a file now bearing an earlier directory's name does not
    // hide that directory.
    if ((r->attributes & file_directory) && !is_dot_entry(r->name, r->name_length))
      now.emplace_back(r->name, r->name_length);
  }
  std::sort(now.begin(), now.end());
  std::vector<std::string_view> missing;
  for (const scan_tree *t : earlier)
    for (std::string_view name : tree_subdirs(*t, key))
      if (!std::binary_search(now.begin(), now.end(), name))
        missing.push_back(name);
  // Several earlier scans may miss the same name; sorting brings the copies together for unique.
  std::sort(missing.begin(), missing.end());
  missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
  for (std::string_view name : missing) {
    size_t at = 0;
    if (!add_listing_entry(listing, name.data(), name.size(), true, &at))
      return false;
    std::string sub(key);
    if (!sub.empty())
      sub += '\0';
    gone->insert(sub.append(name));
  }
  return true;
}

}  // namespace

os2_rc listing_beside(const listing_request &request, listing_source source,
                      const std::vector<const scan_tree *> &earlier,
                      std::unordered_set<std::string> *gone, dir_listing *out)
{
  // The key went into the set when the parent was listed, so parents must be listed first.
  const bool was_gone = gone->count(std::string(request.key)) != 0;
  const os2_rc rc = was_gone ? empty_listing(request.with_dots, out) : source(request, out);
  if (rc == os2_ok && !add_gone(request.key, earlier, gone, out))
    return os2_error_not_enough_memory;
  return rc;
}
