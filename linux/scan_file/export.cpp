// The export of a scan as ncdu's JSON. The scan reads a directory whole
// before its subdirectories and those depth-first in name order, so each
// listing opens a directory's array inside its parent's, writes its files,
// and the directories it lies outside of are closed first. Names are the
// host's bytes: quotes, backslashes and control characters (DEL among them)
// are escaped, any other byte goes out as it is, which is how ncdu itself
// writes a name that is not UTF-8, and how it reads one back.
#include "linux/scan_file/export.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <rapidjson/writer.h>

#include "platform/dot_entry.h"
#include "linux/scan_file/export_target.h"
#include "platform/os2/linux/printable_name.h"
#include "platform/os2/terminal/screen_session.h"

namespace {

// Bytes written to a file descriptor in pieces of out_size; the first
// failure's errno is kept and nothing more is written after it.
struct export_stream {
  typedef char Ch;
  int fd = -1;
  int error = 0;
  size_t used = 0;
  static constexpr size_t out_size = 64 * 1024;
  char out[out_size];

  void Put(char c)
  {
    out[used++] = c;
    if (used == out_size)
      Flush();
  }
  void Flush()
  {
    for (size_t at = 0; at < used && error == 0;) {
      ssize_t n = write(fd, out + at, used - at);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        error = n < 0 ? errno : EIO;
      else
        at += (size_t)n;
    }
    used = 0;
  }
};

// A directory whose array is open: the length of its key, and its
// subdirectories in the order the scan enters them, with the next one
// expected. The open directories are a chain from the top down, so each
// key is the beginning of the innermost one's, which the state keeps once:
// a deep tree costs no copy of its path a level.
struct open_dir {
  size_t key_length = 0;
  std::vector<std::string> subdirs;
  size_t next = 0;
};

struct export_state {
  bool active = false;
  std::string shown;  // as the user named it
  export_target target;
  std::string root_name;
  std::string quoted;  // the name being written, as JSON
  export_stream stream;
  rapidjson::Writer<export_stream> writer;
  std::vector<open_dir> open;
  std::string innermost_key;  // of open.back()
  unsigned long dirs = 0;
  bool progress = false;
  long long last_progress_ms = 0;
};

export_state *state = nullptr;

// A name as the host has it: the search hands out a backslash as '/'.
std::string host_name(const char *name, size_t length)
{
  std::string s(name, length);
  std::replace(s.begin(), s.end(), '/', '\\');
  return s;
}

// A name as a JSON string into *q, escaped as ncdu escapes one. RapidJSON's
// own escapes leave DEL as it is, which ncdu refuses to read.
void quote(const std::string &name, std::string *q)
{
  static const char short_escapes[] = "\"\"\\\\\bb\ff\nn\rr\tt";
  q->assign(1, '"');
  for (unsigned char c : name) {
    if (c >= 0x20 && c != '"' && c != '\\' && c != 0x7f) {
      *q += (char)c;
      continue;
    }
    const char *short_escape = strchr(short_escapes, c);
    if (c && short_escape && (short_escape - short_escapes) % 2 == 0) {
      *q += '\\';
      *q += short_escape[1];
    } else {
      char escape[8];
      snprintf(escape, sizeof escape, "\\u%04x", c);
      *q += escape;
    }
  }
  *q += '"';
}

void write_name(const std::string &name)
{
  state->writer.Key("name");
  quote(name, &state->quoted);
  state->writer.RawValue(state->quoted.data(), state->quoted.size(), rapidjson::kStringType);
}

void write_dev(bool has_dev, uint64_t dev)
{
  if (!has_dev)
    return;
  state->writer.Key("dev");
  state->writer.Uint64(dev);
}

// The last name of a key: what follows its last 0 byte.
std::string_view last_name(std::string_view key)
{
  size_t zero = key.rfind('\0');
  return zero == std::string_view::npos ? key : key.substr(zero + 1);
}

// An array of a directory that was not read: its name and the mark.
void write_unread(const std::string &name)
{
  rapidjson::Writer<export_stream> &w = state->writer;
  w.StartArray();
  w.StartObject();
  write_name(host_name(name.data(), name.size()));
  w.Key("read_error");
  w.Bool(true);
  w.EndObject();
  w.EndArray();
}

// Closes the innermost open directory; subdirectories the scan never entered
// (it ran out of memory for their names or paths) are written as not read.
void close_innermost()
{
  open_dir &d = state->open.back();
  for (; d.next < d.subdirs.size(); d.next++)
    write_unread(d.subdirs[d.next]);
  state->writer.EndArray();
  state->open.pop_back();
}

// Whether key lies below the open directory d.
bool is_below(std::string_view key, const open_dir &d)
{
  const size_t n = d.key_length;
  if (n == 0)
    return !key.empty();
  return key.size() > n &&
         key.compare(0, n, std::string_view(state->innermost_key).substr(0, n)) == 0 &&
         key[n] == '\0';
}

// In the parent's list, the subdirectories before name were passed over.
void pass_to(open_dir &parent, std::string_view name)
{
  while (parent.next < parent.subdirs.size() && parent.subdirs[parent.next] < name)
    write_unread(parent.subdirs[parent.next++]);
  if (parent.next < parent.subdirs.size() && parent.subdirs[parent.next] == name)
    parent.next++;
}

// The note of the entry at offset at, if it has one; *next is where the
// notes of later entries begin.
const entry_note *note_at(const dir_listing &l, size_t at, size_t *next)
{
  if (!l.notes)
    return nullptr;
  const std::vector<entry_note> &notes = l.notes->entries;
  while (*next < notes.size() && notes[*next].offset < at)
    ++*next;
  return *next < notes.size() && notes[*next].offset == at ? &notes[*next] : nullptr;
}

// The entries left out of the listing, by the scan that made the file or by
// a pattern, as they were.
void write_left_out(const dir_listing &l)
{
  if (!l.notes)
    return;
  rapidjson::Writer<export_stream> &w = state->writer;
  for (const left_out_entry &e : l.notes->left_out) {
    w.StartObject();
    write_name(host_name(e.name.data(), e.name.size()));
    write_dev(e.has_dev, e.dev);
    w.Key("excluded");
    w.String(e.excluded);
    w.EndObject();
  }
}

// Each file's object, and the names of the subdirectories into *subdirs in
// the order the scan will enter them.
void write_files(const dir_listing &l, std::vector<std::string> *subdirs)
{
  rapidjson::Writer<export_stream> &w = state->writer;
  size_t link = 0;
  size_t note = 0;
  size_t offset = 0;
  for (uint32_t i = 0; i < l.count; i++) {
    const listing_entry *r = listing_record(l, offset);
    const size_t at = offset;
    offset += entry_length(r);
    if (r->attributes & file_directory) {
      if (!is_dot_entry(r->name, r->name_length))
        subdirs->emplace_back(r->name, r->name_length);
      continue;
    }
    w.StartObject();
    write_name(host_name(r->name, r->name_length));
    w.Key("asize");
    w.Uint64(r->file_size);
    w.Key("dsize");
    w.Uint64(r->alloc_size);
    const entry_note *n = note_at(l, at, &note);
    if (n)
      write_dev(n->has_dev, n->dev);
    while (link < l.links.size() && l.links[link].offset < at)
      link++;
    if (link < l.links.size() && l.links[link].offset == at) {
      w.Key("ino");
      w.Uint64(l.links[link].ino);
      w.Key("hlnkc");
      w.Bool(true);
      w.Key("nlink");
      w.Uint64(l.links[link].nlink);
    }
    if (n && n->read_error) {
      w.Key("read_error");
      w.Bool(true);
    }
    w.EndObject();
  }
  write_left_out(l);
  std::sort(subdirs->begin(), subdirs->end());
}

// The directories the user's patterns left out of the listing, as ncdu
// marks them.
void show_progress(bool done)
{
  if (!state->progress)
    return;
  const long long now = now_ms();
  if (!done && now - state->last_progress_ms < 100)
    return;
  state->last_progress_ms = now;
  if (done)
    fprintf(stderr, "\r\033[K");
  else
    fprintf(stderr, "\rkelvorit: %lu directories read", state->dirs);
}

// The file could not be written: the message, and no file left behind.
bool fail(const std::string &why)
{
  fprintf(stderr, "kelvorit: %s: %s\n", printable_name(state->shown).c_str(), why.c_str());
  drop_target(&state->target);
  return false;
}

}  // namespace

bool export_open(const char *path, const char *shown, const char *root_name)
{
  static export_state the_state;
  state = &the_state;
  state->shown = strcmp(path, "-") == 0 ? "standard output" : shown;
  state->root_name = root_name;
  state->target = export_target();
  const std::string why = open_target(path, &state->target);
  if (!why.empty())
    return fail(why);
  state->stream.fd = state->target.fd;
  state->progress = isatty(STDERR_FILENO) != 0;
  state->writer.Reset(state->stream);
  rapidjson::Writer<export_stream> &w = state->writer;
  w.StartArray();
  w.Uint(1);
  w.Uint(2);
  w.StartObject();
  w.Key("progname");
  w.String("kelvorit");
  w.Key("progver");
  w.String(KELVORIT_VERSION);
  w.Key("timestamp");
  w.Uint64((uint64_t)time(nullptr));
  w.EndObject();
  state->active = true;
  return true;
}

void export_listing(std::string_view key_view, os2_rc rc, const dir_listing &listing)
{
  if (!state || !state->active || state->stream.error)
    return;
  const std::string_view key = key_view;
  while (!state->open.empty() && !is_below(key, state->open.back()))
    close_innermost();
  // The first directory listed is the top of the tree, whatever its key.
  const bool top = state->open.empty();
  if (top && state->dirs != 0)
    return;
  const std::string_view name = last_name(key);
  if (!top)
    pass_to(state->open.back(), name);
  rapidjson::Writer<export_stream> &w = state->writer;
  w.StartArray();
  w.StartObject();
  write_name(top ? state->root_name : host_name(name.data(), name.size()));
  const listing_notes *notes = rc == os2_ok ? listing.notes.get() : nullptr;
  if (notes)
    write_dev(notes->has_dev, notes->dev);
  if (rc != os2_ok || (notes && notes->read_error)) {
    w.Key("read_error");
    w.Bool(true);
  }
  if (rc == os2_ok && listing.other_mount) {
    w.Key("excluded");
    w.String(notes && notes->excluded ? notes->excluded : "otherfs");
  }
  w.EndObject();
  state->dirs++;
  open_dir d;
  d.key_length = key.size();
  state->innermost_key.assign(key);
  if (rc == os2_ok)
    write_files(listing, &d.subdirs);
  state->open.push_back(std::move(d));
  if (rc != os2_ok || listing.other_mount)
    close_innermost();
  show_progress(false);
}

bool export_close(bool complete)
{
  if (!state || !state->active)
    return true;
  state->active = false;
  show_progress(true);
  while (!state->open.empty())
    close_innermost();
  state->writer.EndArray();
  state->stream.Flush();
  if (!complete) {
    fprintf(stderr, "kelvorit: %s: the scan is incomplete, out of memory\n",
            printable_name(state->shown).c_str());
    drop_target(&state->target);
    return false;
  }
  int error = state->stream.error;
  if (error != 0)
    return fail(strerror(error));
  error = close_target(&state->target);
  return error == 0 || fail(strerror(error));
}

void export_abandon()
{
  if (!state || !state->active)
    return;
  state->active = false;
  show_progress(true);
  drop_target(&state->target);
}
