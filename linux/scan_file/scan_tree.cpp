// The tree of a scan read back: its directories found by key, listed as the
// directory search lists a drive's, and summed for a comparison.
#include "linux/scan_file/scan_tree.h"

#include <string.h>

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "platform/os2/scanner/common_prefix.h"

namespace {

uint64_t number_at(const char *at)
{
  uint64_t n;
  memcpy(&n, at, sizeof n);
  return n;
}

struct file_key {
  uint64_t dev, ino;
  bool operator==(const file_key &o) const
  {
    return dev == o.dev && ino == o.ino;
  }
};
struct file_key_hash {
  size_t operator()(const file_key &k) const
  {
    return (size_t)(k.ino * 0x9E3779B97F4A7C15ull ^ k.dev);
  }
};

// The bytes of d's own files; a file with several links counts where it is
// met first.
uint64_t own_bytes(const scan_tree &t, const tree_dir &d,
                   std::unordered_set<file_key, file_key_hash> *seen)
{
  uint64_t sum = 0;
  const char *at = t.files.data() + d.files_at;
  for (const char *end = at + d.files_size; at < end;) {
    const pooled_file f = file_at(at);
    at += f.size;
    if (f.excluded)
      continue;
    if (!f.linked || seen->insert(file_key{f.has_dev ? f.dev : d.dev, f.ino}).second)
      sum = sum + f.asize < sum ? ~(uint64_t)0 : sum + f.asize;
  }
  return sum;
}

const scan_tree *served = nullptr;

os2_rc served_listing(const listing_request &request, dir_listing *out)
{
  return tree_listing(*served, request.key, request.with_dots, out);
}

// The notes of a listing, made when the first is needed.
listing_notes &notes_of(dir_listing *out)
{
  if (!out->notes)
    out->notes = std::make_unique<listing_notes>();
  return *out->notes;
}

// What the file said of d itself that a drive's listing doesn't say.
void note_dir(const tree_dir &d, dir_listing *out)
{
  if (d.has_dev) {
    notes_of(out).has_dev = true;
    out->notes->dev = d.dev;
  }
  if (d.kind == dir_excluded && d.excluded)
    notes_of(out).excluded = excluded_words[d.excluded];
  if (d.kind == dir_unread)
    notes_of(out).read_error = true;
}

// A file left out of the listing, or the facts of one listed at offset at.
void note_file(const pooled_file &f, size_t at, dir_listing *out)
{
  if (f.excluded) {
    notes_of(out).left_out.push_back(
        {std::string(f.name), excluded_words[f.excluded], f.has_dev, f.dev});
  } else if (f.read_error || f.has_dev) {
    notes_of(out).entries.push_back({(uint32_t)at, f.read_error, f.has_dev, f.dev});
  }
}

}  // namespace

const char *const excluded_words[excluded_word_count] = {
    nullptr, "pattern", "otherfs", "othfs", "kernfs", "frmlnk",
};

uint8_t excluded_index(std::string_view word)
{
  for (uint8_t i = 2; i < excluded_word_count; i++)
    if (word == excluded_words[i])
      return i;
  return 1;
}

pooled_file file_at(const char *at)
{
  pooled_file f = {};
  const uint8_t flags = (uint8_t)at[0];
  f.linked = (flags & file_linked) != 0;
  f.read_error = (flags & file_read_error) != 0;
  f.has_dev = (flags & file_has_dev) != 0;
  f.excluded = (uint8_t)(flags >> file_excluded_shift);
  const size_t length = (uint8_t)at[1];
  f.name = std::string_view(at + 2, length);
  const char *n = at + 2 + length;
  f.asize = number_at(n);
  f.dsize = number_at(n + 8);
  n += 16;
  if (f.linked) {
    f.ino = number_at(n);
    f.nlink = number_at(n + 8);
    n += 16;
  }
  if (f.has_dev) {
    f.dev = number_at(n);
    n += 8;
  }
  f.size = (size_t)(n - at);
  return f;
}

void put_number(std::vector<char> *to, uint64_t n)
{
  const char *bytes = (const char *)&n;
  to->insert(to->end(), bytes, bytes + sizeof n);
}

// The scan asks for a directory after its parent or after a directory below
// one of its ancestors, so the search for a key starts from the deepest
// directory it shares with the key found last: a deep directory costs its
// own name, not every name above it.
const tree_dir *find_dir(const scan_tree &t, std::string_view key)
{
  if (t.dirs.empty())
    return nullptr;
  const size_t same = common_prefix(key, t.last_key);
  uint32_t d = t.last_dir;
  size_t length = t.last_key.size();
  while (length != 0 && !(length <= same && (length == key.size() || key[length] == '\0'))) {
    const tree_dir &up = t.dirs[d];
    length = up.parent == 0 ? 0 : length - up.name_length - 1;
    d = up.parent;
  }
  std::string_view rest = key.substr(length == 0 || length == key.size() ? length : length + 1);
  while (!rest.empty()) {
    const size_t zero = rest.find('\0');
    const std::string_view name = rest.substr(0, zero);
    rest = zero == std::string_view::npos ? std::string_view() : rest.substr(zero + 1);
    const uint32_t *first = t.subs.data() + t.dirs[d].subs_at;
    const uint32_t *last = first + t.dirs[d].sub_count;
    const uint32_t *at = std::lower_bound(
        first, last, name, [&t](uint32_t i, std::string_view n) { return t.name_of(i) < n; });
    if (at == last || t.name_of(*at) != name)
      return nullptr;
    d = *at;
  }
  t.last_key.resize(length);
  t.last_key.append(key.substr(length));
  t.last_dir = d;
  return &t.dirs[d];
}

os2_rc tree_listing(const scan_tree &t, std::string_view key, bool with_dots, dir_listing *out)
{
  clear_listing(out);
  const tree_dir *d = find_dir(t, key);
  if (!d) {
    finish_listing(out);
    return os2_error_path_not_found;
  }
  if (d->kind == dir_unread && d->file_count == 0 && d->sub_count == 0) {
    finish_listing(out);
    return os2_error_access_denied;
  }
  size_t at = 0;
  bool ok = !with_dots || (add_listing_entry(out, ".", 1, true, &at) &&
                           add_listing_entry(out, "..", 2, true, &at));
  for (uint32_t i = 0; ok && i < d->sub_count; i++) {
    const std::string_view name = t.name_of(t.subs[d->subs_at + i]);
    ok = add_listing_entry(out, name.data(), name.size(), true, &at);
  }
  const char *file = t.files.data() + d->files_at;
  for (const char *end = file + d->files_size; ok && file < end;) {
    const pooled_file f = file_at(file);
    file += f.size;
    if (!f.excluded) {
      ok = add_listing_entry(out, f.name.data(), f.name.size(), false, &at);
      if (!ok)
        break;
      listing_entry *r = entry_at(out->records, at);
      r->file_size = f.asize;
      r->alloc_size = f.dsize;
      if (f.linked)
        out->links.push_back({(uint32_t)at, f.has_dev ? f.dev : d->dev, f.ino, f.nlink});
    }
    note_file(f, at, out);
  }
  if (!ok) {
    clear_listing(out);
    finish_listing(out);
    return os2_error_not_enough_memory;
  }
  note_dir(*d, out);
  out->other_mount = d->kind == dir_excluded;
  finish_listing(out);
  return os2_ok;
}

os2_rc empty_listing(bool with_dots, dir_listing *out)
{
  clear_listing(out);
  size_t at = 0;
  const bool ok = !with_dots || (add_listing_entry(out, ".", 1, true, &at) &&
                                 add_listing_entry(out, "..", 2, true, &at));
  if (!ok)
    clear_listing(out);
  finish_listing(out);
  return ok ? os2_ok : os2_error_not_enough_memory;
}

void serve_tree(const scan_tree *t)
{
  served = t;
  set_listing_source(t ? served_listing : nullptr);
}

// The directories in the order the scan reads them, depth-first in name
// order, so that a file with several links counts where the scan would count
// it; then every whole size from the deepest up.
void tree_count_totals(scan_tree *t)
{
  t->totals.assign(t->dirs.size(), 0);
  std::unordered_set<file_key, file_key_hash> seen;
  std::vector<uint32_t> order;
  std::vector<uint32_t> to_visit;
  if (!t->dirs.empty())
    to_visit.push_back(0);
  while (!to_visit.empty()) {
    const uint32_t d = to_visit.back();
    to_visit.pop_back();
    order.push_back(d);
    t->totals[d] = own_bytes(*t, t->dirs[d], &seen);
    const uint32_t *subs = t->subs.data() + t->dirs[d].subs_at;
    for (uint32_t i = t->dirs[d].sub_count; i-- > 0;)
      to_visit.push_back(subs[i]);
  }
  for (size_t i = order.size(); i-- > 1;) {
    uint64_t &parent = t->totals[t->dirs[order[i]].parent];
    const uint64_t sum = parent + t->totals[order[i]];
    parent = sum < parent ? ~(uint64_t)0 : sum;
  }
}

bool tree_total(const scan_tree &t, std::string_view key, uint64_t *bytes)
{
  const tree_dir *d = find_dir(t, key);
  if (!d)
    return false;
  *bytes = t.totals[(size_t)(d - t.dirs.data())];
  return true;
}

std::vector<std::string_view> tree_subdirs(const scan_tree &t, std::string_view key)
{
  std::vector<std::string_view> names;
  const tree_dir *d = find_dir(t, key);
  for (uint32_t i = 0; d && i < d->sub_count; i++)
    names.push_back(t.name_of(t.subs[d->subs_at + i]));
  return names;
}
