// Reading an export back: RapidJSON's event reader, iterative so that deep
// nesting costs no stack, takes the file a piece at a time; the events build
// a compact tree of directories, each with its files and its subdirectories
// sorted as the scan asks for them, from which listings are formed.
//
// The format: [major, minor, {metadata}, [directory]], where a directory is
// an array whose first element is its own object and whose further elements
// are files (objects) and directories (arrays). Only major version 1 is read;
// members this program has no use for are passed over, whatever they hold.
#include "linux/scan_file/import.h"

#include <string.h>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include <rapidjson/error/en.h>
#include <rapidjson/filereadstream.h>
#include <rapidjson/reader.h>

namespace {

// Directories nested deeper than this are refused, so that a hostile file
// can't make the tree's walks arbitrarily deep.
constexpr size_t max_depth = 65536;
// A name as long as the directory search hands out.
constexpr size_t max_name = 255;

enum dir_kind : uint8_t { dir_listed, dir_unread, dir_excluded };

// A directory of the tree read. Its name, files and subdirectories lie in
// the tree's pools, each directory's together, so that a directory costs a
// record of fixed size and its files little more than their names.
struct import_dir {
  uint64_t name_at = 0;     // in names, as the search hands it out: a backslash as '/'
  uint64_t files_at = 0;    // in files: its files one after another (see put_file)
  uint64_t files_size = 0;  // bytes of them
  uint64_t dev = 0;         // the file system its files' inode numbers belong to
  uint32_t parent = 0;      // the top directory's is itself
  uint32_t subs_at = 0;     // in subs: its subdirectories, sorted by name
  uint32_t sub_count = 0;
  uint32_t file_count = 0;
  uint8_t name_length = 0;
  dir_kind kind = dir_listed;
};

struct import_tree {
  std::vector<import_dir> dirs;  // the top directory first
  std::string names;
  std::vector<char> files;
  std::vector<uint32_t> subs;

  std::string_view name_of(uint32_t d) const
  {
    return std::string_view(names.data() + dirs[d].name_at, dirs[d].name_length);
  }
};

// A file in the pool: a flags byte (file_linked: it has several links), its
// name's length and bytes, its length and its bytes on the disk; one with
// several links then its inode and link count. Numbers are in the machine's
// order, unaligned.
constexpr uint8_t file_linked = 1;

struct pooled_file {
  std::string_view name;
  uint64_t asize, dsize, ino, nlink;
  bool linked;
  size_t size;  // bytes it takes in the pool
};

uint64_t number_at(const char *at)
{
  uint64_t n;
  memcpy(&n, at, sizeof n);
  return n;
}

pooled_file file_at(const char *at)
{
  pooled_file f = {};
  f.linked = (at[0] & file_linked) != 0;
  const size_t length = (uint8_t)at[1];
  f.name = std::string_view(at + 2, length);
  const char *n = at + 2 + length;
  f.asize = number_at(n);
  f.dsize = number_at(n + 8);
  if (f.linked) {
    f.ino = number_at(n + 16);
    f.nlink = number_at(n + 24);
  }
  f.size = 2 + length + (f.linked ? 32 : 16);
  return f;
}

void put_number(std::vector<char> *to, uint64_t n)
{
  const char *bytes = (const char *)&n;
  to->insert(to->end(), bytes, bytes + sizeof n);
}

import_tree tree;
bool active = false;

}  // namespace

struct kept_tree {
  import_tree tree;
  std::vector<uint64_t> totals;
};

namespace {

// The members of one object that matter here.
struct item {
  std::string name;
  bool has_name = false;
  uint64_t asize = 0, dsize = 0, ino = 0, nlink = 0, dev = 0;
  bool has_ino = false, has_dev = false;
  bool hard_link = false, read_error = false, excluded = false;
};

enum field : uint8_t {
  field_other,
  field_name,
  field_asize,
  field_dsize,
  field_ino,
  field_nlink,
  field_dev,
  field_hlnkc,
  field_read_error,
  field_excluded,
  field_timestamp,
  field_progname,
  field_progver,
};

// A directory's files and subdirectories while its array is open, kept per
// depth and reused, then moved into the tree's pools when it ends.
struct open_level {
  std::vector<char> files;
  std::vector<uint32_t> subs;
};

// What an open array is: the whole file's, or a directory's.
struct open_array {
  bool is_dir;
  size_t elements;  // seen so far
  uint32_t dir;     // the directory's index in tree
};

struct import_reader : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, import_reader> {
  std::vector<open_array> arrays;
  std::vector<open_level> levels;  // levels[k]: the directory of arrays[k + 1]
  bool in_object = false;
  bool object_is_metadata = false;
  bool object_is_dir = false;  // the first element of a directory's array
  bool after_key = false;      // a member's value comes next
  field current = field_other;
  size_t skip_depth = 0;  // depth inside a value passed over
  bool done = false;      // the whole file's array has ended
  item it;
  import_facts *facts = nullptr;
  std::string problem;

  bool refuse(const std::string &what)
  {
    problem = what;
    return false;
  }

  // What is wrong with a value of the whole file's array at a's place.
  static const char *out_of_place(const open_array &a)
  {
    if (a.elements < 2)
      return "the version is no number";
    if (a.elements == 2)
      return "the metadata is no object";
    if (a.elements == 3)
      return "the directory tree is no array";
    return "more follows the directory tree";
  }

  // A value outside any object: the versions, or something out of place.
  bool top_value(const char *what)
  {
    if (done)
      return refuse("more follows the export's end");
    if (arrays.empty())
      return refuse("not an export: it is no array");
    open_array &a = arrays.back();
    if (a.is_dir)
      return refuse(std::string("a directory holds ") + what);
    return refuse(out_of_place(a));
  }

  // Begins or ends a value passed over; true while inside one.
  bool skipping()
  {
    if (skip_depth == 0 && after_key && current == field_other) {
      after_key = false;
      return true;
    }
    return skip_depth != 0;
  }

  bool number(uint64_t value, bool negative)
  {
    if (skipping())
      return true;
    if (!in_object)
      return version(value, negative);
    after_key = false;
    if (negative)
      return refuse(field_text() + " is negative");
    switch (current) {
    case field_asize: it.asize = value; return true;
    case field_dsize: it.dsize = value; return true;
    case field_ino: it.ino = value; it.has_ino = true; return true;
    case field_nlink: it.nlink = value; return true;
    case field_dev: it.dev = value; it.has_dev = true; return true;
    case field_timestamp: facts->timestamp = value; return true;
    default: return refuse(field_text() + " is a number");
    }
  }

  bool version(uint64_t value, bool negative)
  {
    if (done || arrays.empty() || arrays.back().is_dir || arrays.back().elements >= 2)
      return top_value("a number");
    open_array &a = arrays.back();
    if (a.elements == 0 && (negative || value != 1))
      return refuse("major version " + std::string(negative ? "-" : "") + std::to_string(value) +
                    ", only 1 is read");
    a.elements++;
    return true;
  }

  std::string field_text()
  {
    static const char *const names[] = {"a member",  "name",  "asize", "dsize",
                                        "ino",       "nlink", "dev",   "hlnkc",
                                        "read_error", "excluded", "timestamp", "progname",
                                        "progver"};
    return std::string("\"") + names[current] + "\"";
  }

  // A value that is not an object or an array: false when it is the
  // current member's value, to be taken; true when it is passed over or
  // stands outside any object, and then *goes_on tells whether reading goes
  // on.
  bool taken_elsewhere(const char *what, bool *goes_on)
  {
    if (skipping())
      return true;
    if (!in_object) {
      *goes_on = top_value(what);
      return true;
    }
    after_key = false;
    return false;
  }

  bool Null()
  {
    bool goes_on = true;
    if (taken_elsewhere("null", &goes_on))
      return goes_on;
    return refuse(field_text() + " is null");
  }
  bool Bool(bool b)
  {
    bool goes_on = true;
    if (taken_elsewhere("a truth value", &goes_on))
      return goes_on;
    switch (current) {
    case field_hlnkc: it.hard_link = b; return true;
    case field_read_error: it.read_error = b; return true;
    default: return refuse(field_text() + " is a truth value");
    }
  }
  bool Int(int i) { return number((uint64_t)(i < 0 ? -(int64_t)i : i), i < 0); }
  bool Uint(unsigned u) { return number(u, false); }
  bool Int64(int64_t i) { return number(i < 0 ? 0 - (uint64_t)i : (uint64_t)i, i < 0); }
  bool Uint64(uint64_t u) { return number(u, false); }
  bool Double(double)
  {
    bool goes_on = true;
    if (taken_elsewhere("a number", &goes_on))
      return goes_on;
    return refuse(field_text() + " is not a whole number of at most 2^64 - 1");
  }
  bool String(const char *s, rapidjson::SizeType length, bool)
  {
    bool goes_on = true;
    if (taken_elsewhere("a string", &goes_on))
      return goes_on;
    switch (current) {
    case field_name:
      it.name.assign(s, length);
      it.has_name = true;
      return true;
    case field_excluded: it.excluded = true; return true;
    case field_progname: facts->program.insert(0, std::string(s, length)); return true;
    case field_progver: facts->program.append(" ").append(s, length); return true;
    default: return refuse(field_text() + " is a string");
    }
  }

  bool StartObject()
  {
    if (skipping())
      return ++skip_depth != 0;
    if (in_object)
      return refuse("an object inside an object");
    if (done || arrays.empty())
      return top_value("an object");
    open_array &a = arrays.back();
    if (!a.is_dir && a.elements != 2)
      return refuse(out_of_place(a));
    in_object = true;
    object_is_metadata = !a.is_dir;
    object_is_dir = a.is_dir && a.elements == 0;
    after_key = false;
    it = item();
    return true;
  }

  bool Key(const char *s, rapidjson::SizeType length, bool)
  {
    if (skip_depth != 0)
      return true;
    static const struct {
      const char *name;
      field f;
    } known[] = {{"name", field_name},     {"asize", field_asize},
                 {"dsize", field_dsize},   {"ino", field_ino},
                 {"nlink", field_nlink},   {"dev", field_dev},
                 {"hlnkc", field_hlnkc},   {"read_error", field_read_error},
                 {"excluded", field_excluded}};
    std::string key(s, length);
    current = field_other;
    if (object_is_metadata) {
      if (key == "timestamp")
        current = field_timestamp;
      else if (key == "progname")
        current = field_progname;
      else if (key == "progver")
        current = field_progver;
    } else {
      for (const auto &k : known)
        if (key == k.name)
          current = k.f;
    }
    after_key = true;
    return true;
  }

  bool EndObject(rapidjson::SizeType)
  {
    if (skip_depth != 0)
      return skip_depth-- != 0;
    in_object = false;
    open_array &a = arrays.back();
    a.elements++;
    if (object_is_metadata)
      return true;
    if (object_is_dir)
      return begin_dir(a);
    return add_file(tree.dirs[a.dir]);
  }

  // Whether the item's name can be a name of a directory's entry; false
  // with the reason if not.
  bool name_ok()
  {
    const std::string &name = it.name;
    if (!it.has_name)
      return refuse("an entry without a name");
    if (name.empty() || name == "." || name == "..")
      return refuse("the name \"" + name + "\"");
    if (name.size() > max_name)
      return refuse("a name of " + std::to_string(name.size()) + " bytes, more than 255");
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
      return refuse("a name with a '/' or a 0 byte");
    return true;
  }

  bool begin_dir(const open_array &a)
  {
    if (a.dir == 0) {
      if (!it.has_name)
        return refuse("the top directory has no name");
      facts->root_name = it.name;
    } else if (!name_ok()) {
      return false;
    }
    import_dir &d = tree.dirs[a.dir];
    std::replace(it.name.begin(), it.name.end(), '\\', '/');
    d.name_at = tree.names.size();
    d.name_length = (uint8_t)(a.dir == 0 ? 0 : it.name.size());
    tree.names.append(it.name, 0, d.name_length);
    if (it.has_dev)
      d.dev = it.dev;
    if (it.excluded)
      d.kind = dir_excluded;
    else if (it.read_error)
      d.kind = dir_unread;
    return true;
  }

  bool add_file(import_dir &d)
  {
    if (!name_ok())
      return false;
    // An excluded file is shown by ncdu but counted nowhere.
    if (it.excluded)
      return true;
    std::vector<char> &to = levels[arrays.size() - 2].files;
    const bool linked = it.has_ino && (it.hard_link || it.nlink > 1);
    to.push_back(linked ? (char)file_linked : 0);
    to.push_back((char)it.name.size());
    to.insert(to.end(), it.name.begin(), it.name.end());
    put_number(&to, it.asize);
    put_number(&to, it.dsize);
    if (linked) {
      put_number(&to, it.ino);
      put_number(&to, it.nlink);
    }
    d.file_count++;
    return true;
  }

  bool StartArray()
  {
    if (skipping())
      return ++skip_depth != 0;
    if (in_object)
      return refuse("an array inside an object");
    if (done)
      return refuse("more follows the export's end");
    if (arrays.empty()) {
      arrays.push_back({false, 0, 0});
      return true;
    }
    open_array &a = arrays.back();
    if (a.is_dir && a.elements == 0)
      return refuse("a directory's array begins with no object");
    if (!a.is_dir && a.elements != 3)
      return refuse(out_of_place(a));
    if (arrays.size() > max_depth)
      return refuse("directories nested more than " + std::to_string(max_depth) + " deep");
    if (tree.dirs.size() >= UINT32_MAX - 1)
      return refuse("more directories than can be counted");
    a.elements++;
    // The top directory is tree.dirs[0].
    const uint32_t index = (uint32_t)tree.dirs.size();
    const uint64_t dev = a.is_dir ? tree.dirs[a.dir].dev : 0;
    if (a.is_dir)
      levels[arrays.size() - 2].subs.push_back(index);
    tree.dirs.emplace_back();
    tree.dirs.back().dev = dev;
    tree.dirs.back().parent = a.is_dir ? a.dir : 0;
    arrays.push_back({true, 0, index});
    if (levels.size() < arrays.size() - 1)
      levels.emplace_back();
    levels[arrays.size() - 2].files.clear();
    levels[arrays.size() - 2].subs.clear();
    return true;
  }

  bool EndArray(rapidjson::SizeType)
  {
    if (skip_depth != 0)
      return skip_depth-- != 0;
    open_array a = arrays.back();
    arrays.pop_back();
    if (!a.is_dir) {
      done = true;
      if (a.elements < 4)
        return refuse("the export holds no directory tree");
      return true;
    }
    if (a.elements == 0)
      return refuse("a directory's array is empty");
    return end_dir(tree.dirs[a.dir], levels[arrays.size() - 1]);
  }

  // The subdirectories in the order of their names, as the scan sorts them;
  // two of one name would be one directory to the scan.
  bool end_dir(import_dir &d, open_level &level)
  {
    std::vector<uint32_t> &s = level.subs;
    std::sort(s.begin(), s.end(),
              [](uint32_t a, uint32_t b) { return tree.name_of(a) < tree.name_of(b); });
    for (size_t i = 1; i < s.size(); i++)
      if (tree.name_of(s[i - 1]) == tree.name_of(s[i]))
        return refuse("two directories named \"" + std::string(tree.name_of(s[i])) + "\" in one");
    d.subs_at = (uint32_t)tree.subs.size();
    d.sub_count = (uint32_t)s.size();
    tree.subs.insert(tree.subs.end(), s.begin(), s.end());
    d.files_at = tree.files.size();
    d.files_size = level.files.size();
    tree.files.insert(tree.files.end(), level.files.begin(), level.files.end());
    return true;
  }
};

// The directory a key names in t, or null.
const import_dir *find_dir(const import_tree &t, std::string_view key)
{
  if (t.dirs.empty())
    return nullptr;
  const import_dir *d = &t.dirs[0];
  while (!key.empty()) {
    const size_t zero = key.find('\0');
    const std::string_view name = key.substr(0, zero);
    key = zero == std::string_view::npos ? std::string_view() : key.substr(zero + 1);
    const uint32_t *first = t.subs.data() + d->subs_at;
    const uint32_t *last = first + d->sub_count;
    const uint32_t *at = std::lower_bound(
        first, last, name, [&t](uint32_t i, std::string_view n) { return t.name_of(i) < n; });
    if (at == last || t.name_of(*at) != name)
      return nullptr;
    d = &t.dirs[*at];
  }
  return d;
}

struct file_key {
  uint64_t dev, ino;
  bool operator==(const file_key &o) const { return dev == o.dev && ino == o.ino; }
};
struct file_key_hash {
  size_t operator()(const file_key &k) const { return (size_t)(k.ino * 0x9E3779B97F4A7C15ull ^ k.dev); }
};

// The bytes of d's own files; a file with several links counts where it is
// met first.
uint64_t own_bytes(const import_tree &t, const import_dir &d,
                   std::unordered_set<file_key, file_key_hash> *seen)
{
  uint64_t sum = 0;
  const char *at = t.files.data() + d.files_at;
  for (const char *end = at + d.files_size; at < end;) {
    const pooled_file f = file_at(at);
    at += f.size;
    if (!f.linked || seen->insert(file_key{d.dev, f.ino}).second)
      sum = sum + f.asize < sum ? ~(uint64_t)0 : sum + f.asize;
  }
  return sum;
}

}  // namespace

bool import_read(FILE *in, const char *name, import_facts *facts)
{
  import_reset();
  *facts = import_facts();
  facts->timestamp = 0;
  static char buffer[64 * 1024];
  rapidjson::FileReadStream stream(in, buffer, sizeof buffer);
  import_reader handler;
  handler.facts = facts;
  rapidjson::Reader reader;
  rapidjson::ParseResult ok = reader.Parse<rapidjson::kParseIterativeFlag>(stream, handler);
  const bool read_failed = ferror(in) != 0;
  if (ok && !read_failed && !tree.dirs.empty())
    return true;
  std::string what;
  if (read_failed)
    what = strerror(errno);
  else if (ok)
    what = "the export holds no directory tree";
  else if (!handler.problem.empty())
    what = handler.problem;
  else if (ok.Code() != rapidjson::kParseErrorDocumentEmpty && stream.Peek() == '\0' &&
           feof(in))
    what = "the file ends before the export does";
  else
    what = rapidjson::GetParseError_En(ok.Code());
  fprintf(stderr, "kelvorit: %s: byte %zu: %s\n", name, ok.Offset(), what.c_str());
  import_reset();
  return false;
}

bool import_active()
{
  return active;
}

void import_use(bool use)
{
  active = use;
}

os2_rc import_listing(std::string_view key, bool with_dots, dir_listing *out)
{
  clear_listing(out);
  const import_dir *d = find_dir(tree, key);
  if (!d) {
    finish_listing(out);
    return os2_error_path_not_found;
  }
  if (d->kind == dir_unread && d->file_count == 0 && d->sub_count == 0) {
    finish_listing(out);
    return os2_error_access_denied;
  }
  size_t at = 0;
  bool ok = !with_dots ||
            (add_listing_entry(out, ".", 1, true, &at) && add_listing_entry(out, "..", 2, true, &at));
  for (uint32_t i = 0; ok && i < d->sub_count; i++) {
    const std::string_view name = tree.name_of(tree.subs[d->subs_at + i]);
    ok = add_listing_entry(out, name.data(), name.size(), true, &at);
  }
  const char *file = tree.files.data() + d->files_at;
  for (const char *end = file + d->files_size; ok && file < end;) {
    const pooled_file f = file_at(file);
    file += f.size;
    ok = add_listing_entry(out, f.name.data(), f.name.size(), false, &at);
    if (!ok)
      break;
    listing_entry *r = entry_at(out->records, at);
    r->file_size = f.asize;
    r->alloc_size = f.dsize;
    if (f.linked)
      out->links.push_back({(uint32_t)at, d->dev, f.ino, f.nlink});
  }
  if (!ok) {
    clear_listing(out);
    finish_listing(out);
    return os2_error_not_enough_memory;
  }
  out->other_mount = d->kind == dir_excluded;
  finish_listing(out);
  return os2_ok;
}

void import_reset()
{
  tree = import_tree();
  active = false;
}

// The directories in the order the scan reads them, depth-first in name
// order, so that a file with several links counts where the scan would count
// it; then every whole size from the deepest up.
kept_tree *import_keep()
{
  kept_tree *kept = new kept_tree;
  kept->tree = std::move(tree);
  import_reset();
  const import_tree &t = kept->tree;
  kept->totals.assign(t.dirs.size(), 0);
  std::unordered_set<file_key, file_key_hash> seen;
  std::vector<uint32_t> order;
  std::vector<uint32_t> to_visit;
  if (!t.dirs.empty())
    to_visit.push_back(0);
  while (!to_visit.empty()) {
    const uint32_t d = to_visit.back();
    to_visit.pop_back();
    order.push_back(d);
    kept->totals[d] = own_bytes(t, t.dirs[d], &seen);
    const uint32_t *subs = t.subs.data() + t.dirs[d].subs_at;
    for (uint32_t i = t.dirs[d].sub_count; i-- > 0;)
      to_visit.push_back(subs[i]);
  }
  for (size_t i = order.size(); i-- > 1;) {
    uint64_t &parent = kept->totals[t.dirs[order[i]].parent];
    const uint64_t sum = parent + kept->totals[order[i]];
    parent = sum < parent ? ~(uint64_t)0 : sum;
  }
  return kept;
}

bool kept_total(const kept_tree *kept, std::string_view key, uint64_t *bytes)
{
  const import_dir *d = find_dir(kept->tree, key);
  if (!d)
    return false;
  *bytes = kept->totals[(size_t)(d - kept->tree.dirs.data())];
  return true;
}

std::vector<std::string_view> kept_subdirs(const kept_tree *kept, std::string_view key)
{
  std::vector<std::string_view> names;
  const import_dir *d = find_dir(kept->tree, key);
  for (uint32_t i = 0; d && i < d->sub_count; i++)
    names.push_back(kept->tree.name_of(kept->tree.subs[d->subs_at + i]));
  return names;
}

os2_rc import_empty_listing(bool with_dots, dir_listing *out)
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
