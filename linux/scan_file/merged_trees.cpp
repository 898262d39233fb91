// The listing source of many scans as one tree.
#include "linux/scan_file/merged_trees.h"

#include <stdio.h>

#include <algorithm>
#include <map>

#include "platform/os2/linux/printable_name.h"

namespace {

// The name of a top directory and the scan it lists from.
struct top_dir {
  std::string name;
  const scan_tree *tree;
};

std::vector<top_dir> tops;

// A path without the slashes at its end ("/" stays itself).
std::string trimmed(std::string path)
{
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

std::string last_part(const std::string &path)
{
  const std::string whole = trimmed(path);
  const size_t slash = whole.rfind('/');
  return slash == std::string::npos ? whole : whole.substr(slash + 1);
}

// A name the directory search can hand out: a backslash as '/'.
bool usable(std::string *name)
{
  if (name->empty() || *name == "." || *name == ".." || *name == "/" || name->size() > 255 ||
      name->find('/') != std::string::npos || name->find('\0') != std::string::npos)
    return false;
  std::replace(name->begin(), name->end(), '\\', '/');
  return true;
}

bool refuse(const scan_in_file &a, const scan_in_file &b, const std::string &why)
{
  fprintf(stderr, "kelvorit: %s and %s: %s\n", message_name(a.path).c_str(),
          message_name(b.path).c_str(), printable_name(why).c_str());
  return false;
}

// Each scan's top name: the last part of its path, unless another scan's is
// the same or it has none that can be a name; then its file's.
bool name_tops(const std::vector<scan_in_file> &scans, std::vector<std::string> *names)
{
  std::map<std::string, size_t> by_root, by_part;
  for (size_t i = 0; i < scans.size(); i++) {
    const std::string root = trimmed(scans[i].facts.root_name);
    const auto same = by_root.emplace(root, i);
    if (!same.second)
      return refuse(scans[same.first->second], scans[i], "both are scans of " + root);
    by_part[last_part(root)]++;
  }
  std::map<std::string, size_t> taken;
  for (size_t i = 0; i < scans.size(); i++) {
    std::string name = last_part(scans[i].facts.root_name);
    if (by_part[name] > 1 || !usable(&name)) {
      name = last_part(shown_path(scans[i].path));
      if (!usable(&name))
        name = "scan " + std::to_string(i + 1);
    }
    const auto clash = taken.emplace(name, i);
    if (!clash.second)
      return refuse(scans[clash.first->second], scans[i], "both would show as " + name);
    names->push_back(name);
  }
  return true;
}

os2_rc top_listing(dir_listing *out)
{
  clear_listing(out);
  size_t at = 0;
  for (const top_dir &t : tops) {
    if (!add_listing_entry(out, t.name.data(), t.name.size(), true, &at)) {
      clear_listing(out);
      finish_listing(out);
      return os2_error_not_enough_memory;
    }
  }
  finish_listing(out);
  return os2_ok;
}

// The root lists the top directories; a key below one is that scan's key
// without the top's name.
os2_rc merged_listing(const listing_request &request, dir_listing *out)
{
  if (request.key.empty())
    return top_listing(out);
  const size_t zero = request.key.find('\0');
  const std::string_view name = request.key.substr(0, zero);
  const std::string_view rest =
      zero == std::string_view::npos ? std::string_view() : request.key.substr(zero + 1);
  for (const top_dir &t : tops)
    if (t.name == name)
      return tree_listing(*t.tree, rest, request.with_dots, out);
  clear_listing(out);
  finish_listing(out);
  return os2_error_path_not_found;
}

// The parts of a path between its slashes.
std::vector<std::string> path_parts(const std::string &path)
{
  std::vector<std::string> parts;
  size_t from = 0;
  while (from <= path.size()) {
    const size_t slash = std::min(path.find('/', from), path.size());
    if (slash > from)
      parts.push_back(path.substr(from, slash - from));
    from = slash + 1;
  }
  return parts;
}

}  // namespace

bool serve_merged(const std::vector<scan_in_file> &scans)
{
  std::vector<std::string> names;
  if (!name_tops(scans, &names))
    return false;
  for (size_t i = 0; i < scans.size(); i++)
    tops.push_back({names[i], scans[i].tree});
  set_listing_source(merged_listing);
  return true;
}

std::string merged_root_name(const std::vector<scan_in_file> &scans)
{
  std::vector<std::string> common;
  bool absolute = true;
  for (size_t i = 0; i < scans.size(); i++) {
    const std::string root = trimmed(scans[i].facts.root_name);
    absolute = absolute && root[0] == '/';
    std::vector<std::string> parts = path_parts(root);
    if (!parts.empty())
      parts.pop_back();
    if (i == 0)
      common = parts;
    size_t same = 0;
    while (same < common.size() && same < parts.size() && common[same] == parts[same])
      same++;
    common.resize(same);
  }
  std::string path;
  for (const std::string &part : common)
    path += (path.empty() && !absolute ? "" : "/") + part;
  return path.empty() ? absolute ? "/" : "." : path;
}
