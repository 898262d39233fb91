// Leaving out what the user's patterns name, between the listing source and
// the search: the listing is read as always, then the entries the patterns
// name are taken out, so that the scan, the files box, a re-reading, the
// export and the printed list all see the same tree.
#include "linux/scan_file/exclude.h"

#include <errno.h>
#include <fnmatch.h>
#include <stdio.h>
#include <string.h>

#include <fstream>
#include <memory>

#include "platform/dot_entry.h"
#include "platform/os2/scanner/listing_seam.h"

namespace {

std::vector<std::string> patterns;
listing_source inner_source = nullptr;

bool matches(const std::string &pattern, const std::string &text)
{
  return fnmatch(pattern.c_str(), text.c_str(), 0) == 0;
}

// A pattern that begins with a slash is anchored at the drive; one with a
// slash further in matches the path's last names, from any slash on.
bool path_matches(const std::string &pattern, const std::string &rooted)
{
  if (pattern[0] == '/')
    return matches(pattern, rooted);
  for (size_t at = 0; at != std::string::npos; at = rooted.find('/', at + 1))
    if (matches(pattern, rooted.substr(at + 1)))
      return true;
  return false;
}

// The path below the drive of the entry name in the directory with key.
std::string path_of(std::string_view key, std::string_view name)
{
  std::string path(key);
  for (char &c : path)
    if (c == 0)
      c = '/';
  if (!path.empty())
    path += '/';
  path.append(name);
  return path;
}

os2_rc excluding_listing(const listing_request &request, dir_listing *out)
{
  const os2_rc rc = inner_source ? inner_source(request, out) : disk_listing(request, out);
  if (rc != os2_ok)
    return rc;
  std::vector<uint32_t> gone;
  std::vector<left_out_entry> dirs;
  size_t offset = 0;
  for (uint32_t i = 0; i < out->count; i++) {
    const listing_entry *e = listing_record(*out, offset);
    const std::string_view name(e->name, e->name_length);
    if (!is_dot_entry(e->name, e->name_length) && is_excluded(path_of(request.key, name), name)) {
      gone.push_back((uint32_t)offset);
      if (e->attributes & file_directory)
        dirs.push_back({std::string(name), "pattern", false, 0});
    }
    offset += entry_length(e);
  }
  if (!gone.empty())
    remove_listing_entries(out, gone.data(), gone.size());
  // The directories left out stay in the listing's notes, which an export
  // writes as marked.
  if (!dirs.empty()) {
    if (!out->notes)
      out->notes = std::make_unique<listing_notes>();
    for (left_out_entry &d : dirs)
      out->notes->left_out.push_back(std::move(d));
  }
  return os2_ok;
}

}  // namespace

void add_exclude(std::string_view pattern)
{
  if (!pattern.empty())
    patterns.emplace_back(pattern);
}

bool add_excludes_from(const char *path)
{
  std::ifstream in(path);
  if (!in) {
    fprintf(stderr, "kelvorit: %s: %s\n", path, strerror(errno));
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#')
      continue;
    add_exclude(line);
  }
  if (in.bad()) {
    fprintf(stderr, "kelvorit: %s: %s\n", path, strerror(errno));
    return false;
  }
  return true;
}

bool is_excluded(std::string_view path, std::string_view name)
{
  const std::string whole(name);
  const std::string rooted = "/" + std::string(path);
  for (const std::string &p : patterns) {
    if (p.find('/') == std::string::npos ? matches(p, whole) : path_matches(p, rooted))
      return true;
  }
  return false;
}

void start_excluding()
{
  if (patterns.empty())
    return;
  inner_source = current_listing_source();
  set_listing_source(excluding_listing);
}

void reset_excludes()
{
  patterns.clear();
  inner_source = nullptr;
}
