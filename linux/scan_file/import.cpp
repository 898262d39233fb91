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
#include "linux/scan_file/import_fields.h"

#include <errno.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include "linux/scan_file/export_stream.h"
#include "platform/os2/linux/printable_name.h"

namespace {

// Directories nested deeper than this are refused, so that a hostile file
// can't make the tree's walks arbitrarily deep.
constexpr size_t max_depth = 65536;
// A name as long as the directory search hands out.
constexpr size_t max_name = 255;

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
  scan_tree *tree = nullptr;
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
    // A time before 1970 is no time a scan was made: it is not known.
    if (negative && current == field_timestamp)
      value = 0;
    else if (negative)
      return refuse(field_text() + " is negative");
    switch (current) {
    case field_asize:
      it.asize = value;
      return true;
    case field_dsize:
      it.dsize = value;
      return true;
    case field_ino:
      it.ino = value;
      it.has_ino = true;
      return true;
    case field_nlink:
      it.nlink = value;
      return true;
    case field_dev:
      it.dev = value;
      it.has_dev = true;
      return true;
    case field_timestamp:
      facts->timestamp = value;
      return true;
    default:
      return refuse(field_text() + " is a number");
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
    static const char *const names[] = {"a member",  "name",     "asize",  "dsize",      "ino",
                                        "nlink",     "dev",      "hlnkc",  "read_error", "excluded",
                                        "timestamp", "progname", "progver"};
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
    case field_hlnkc:
      it.hard_link = b;
      return true;
    case field_read_error:
      it.read_error = b;
      return true;
    default:
      return refuse(field_text() + " is a truth value");
    }
  }
  bool Int(int i)
  {
    return number((uint64_t)(i < 0 ? -(int64_t)i : i), i < 0);
  }
  bool Uint(unsigned u)
  {
    return number(u, false);
  }
  bool Int64(int64_t i)
  {
    return number(i < 0 ? 0 - (uint64_t)i : (uint64_t)i, i < 0);
  }
  bool Uint64(uint64_t u)
  {
    return number(u, false);
  }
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
    case field_excluded:
      it.excluded = excluded_index(std::string_view(s, length));
      return true;
    case field_progname:
      facts->program.insert(0, std::string(s, length));
      return true;
    case field_progver:
      facts->program.append(" ").append(s, length);
      return true;
    default:
      return refuse(field_text() + " is a string");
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
    current = field_of(std::string_view(s, length), object_is_metadata);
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
    return add_file(tree->dirs[a.dir]);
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
    tree_dir &d = tree->dirs[a.dir];
    std::replace(it.name.begin(), it.name.end(), '\\', '/');
    d.name_at = tree->names.size();
    d.name_length = (uint8_t)(a.dir == 0 ? 0 : it.name.size());
    tree->names.append(it.name, 0, d.name_length);
    if (it.has_dev) {
      d.dev = it.dev;
      d.has_dev = true;
    }
    d.excluded = it.excluded;
    if (it.excluded)
      d.kind = dir_excluded;
    else if (it.read_error)
      d.kind = dir_unread;
    return true;
  }

  bool add_file(tree_dir &d)
  {
    if (!name_ok())
      return false;
    std::vector<char> &to = levels[arrays.size() - 2].files;
    const bool linked = it.has_ino && (it.hard_link || it.nlink > 1);
    to.push_back((char)((linked ? file_linked : 0) | (it.read_error ? file_read_error : 0) |
                        (it.has_dev ? file_has_dev : 0) | it.excluded << file_excluded_shift));
    to.push_back((char)it.name.size());
    to.insert(to.end(), it.name.begin(), it.name.end());
    put_number(&to, it.asize);
    put_number(&to, it.dsize);
    if (linked) {
      put_number(&to, it.ino);
      put_number(&to, it.nlink);
    }
    if (it.has_dev)
      put_number(&to, it.dev);
    // An excluded file is kept for an export but counted nowhere.
    if (!it.excluded)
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
    if (tree->dirs.size() >= UINT32_MAX - 1)
      return refuse("more directories than can be counted");
    a.elements++;
    // The top directory is tree->dirs[0].
    const uint32_t index = (uint32_t)tree->dirs.size();
    const uint64_t dev = a.is_dir ? tree->dirs[a.dir].dev : 0;
    if (a.is_dir)
      levels[arrays.size() - 2].subs.push_back(index);
    tree->dirs.emplace_back();
    tree->dirs.back().dev = dev;
    tree->dirs.back().parent = a.is_dir ? a.dir : 0;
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
    return end_dir(tree->dirs[a.dir], levels[arrays.size() - 1]);
  }

  // The subdirectories in the order of their names, as the scan sorts them;
  // two of one name would be one directory to the scan.
  bool end_dir(tree_dir &d, open_level &level)
  {
    std::vector<uint32_t> &s = level.subs;
    std::sort(s.begin(), s.end(),
              [this](uint32_t a, uint32_t b) { return tree->name_of(a) < tree->name_of(b); });
    for (size_t i = 1; i < s.size(); i++)
      if (tree->name_of(s[i - 1]) == tree->name_of(s[i]))
        return refuse("two directories named \"" + std::string(tree->name_of(s[i])) + "\" in one");
    d.subs_at = (uint32_t)tree->subs.size();
    d.sub_count = (uint32_t)s.size();
    tree->subs.insert(tree->subs.end(), s.begin(), s.end());
    d.files_at = tree->files.size();
    d.files_size = level.files.size();
    tree->files.insert(tree->files.end(), level.files.begin(), level.files.end());
    return true;
  }
};

}  // namespace

scan_tree *import_read(FILE *in, const char *name, import_facts *facts)
{
  *facts = import_facts();
  facts->timestamp = 0;
  static char buffer[64 * 1024];
  export_stream stream(in, buffer, sizeof buffer);
  scan_tree *tree = new scan_tree;
  import_reader handler;
  handler.facts = facts;
  handler.tree = tree;
  rapidjson::Reader reader;
  rapidjson::ParseResult ok = reader.Parse<rapidjson::kParseIterativeFlag>(stream, handler);
  const bool read_failed = ferror(in) != 0;
  if (ok && !read_failed && !tree->dirs.empty())
    return tree;
  std::string what;
  if (read_failed)
    what = strerror(errno);
  else if (ok)
    what = "the export holds no directory tree";
  else if (!handler.problem.empty())
    what = handler.problem;
  else if (stream.Peek() == '\0' && !stream.at_end())
    what = ok.Code() == rapidjson::kParseErrorDocumentEmpty ? "a 0 byte where the export begins"
                                                            : "a 0 byte where the export goes on";
  else if (ok.Code() != rapidjson::kParseErrorDocumentEmpty && stream.Peek() == '\0')
    what = "the file ends before the export does";
  else
    what = rapidjson::GetParseError_En(ok.Code());
  fprintf(stderr, "kelvorit: %s: byte %zu: %s\n", printable_name(name).c_str(), ok.Offset(),
          printable_name(what).c_str());
  delete tree;
  return nullptr;
}
