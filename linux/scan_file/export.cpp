// The export of a scan as ncdu's JSON. The scan reads a directory whole
// before its subdirectories and those depth-first in name order, so each
// listing opens a directory's array inside its parent's, writes its files,
// and the directories it lies outside of are closed first. Names are the
// host's bytes: quotes, backslashes and control characters are escaped, any
// other byte goes out as it is, which is how ncdu itself writes a name that
// is not UTF-8, and how it reads one back.
#include "linux/scan_file/export.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <rapidjson/writer.h>

#include "core/dot_entry.h"
#include "linux/scan_file/exclude.h"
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

// A directory whose array is open: its key, and its subdirectories in the
// order the scan enters them, with the next one expected.
struct open_dir {
  std::string key;
  std::vector<std::string> subdirs;
  size_t next = 0;
};

struct export_state {
  bool active = false;
  std::string path;       // where it is written
  std::string shown;      // as the user named it
  std::string temporary;  // the name written under; "" for standard output
  std::string root_name;
  export_stream stream;
  rapidjson::Writer<export_stream> writer;
  std::vector<open_dir> open;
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

void write_name(const std::string &name)
{
  state->writer.Key("name");
  state->writer.String(name.data(), (rapidjson::SizeType)name.size());
}

// The last name of a key: what follows its last 0 byte.
std::string last_name(const std::string &key)
{
  size_t zero = key.rfind('\0');
  return zero == std::string::npos ? key : key.substr(zero + 1);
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

bool is_below(const std::string &key, const std::string &dir)
{
  if (dir.empty())
    return !key.empty();
  return key.size() > dir.size() && key.compare(0, dir.size(), dir) == 0 &&
         key[dir.size()] == '\0';
}

// In the parent's list, the subdirectories before name were passed over.
void pass_to(open_dir &parent, const std::string &name)
{
  while (parent.next < parent.subdirs.size() && parent.subdirs[parent.next] < name)
    write_unread(parent.subdirs[parent.next++]);
  if (parent.next < parent.subdirs.size() && parent.subdirs[parent.next] == name)
    parent.next++;
}

// Each file's object, and the names of the subdirectories into *subdirs in
// the order the scan will enter them.
void write_files(const dir_listing &l, std::vector<std::string> *subdirs)
{
  rapidjson::Writer<export_stream> &w = state->writer;
  size_t link = 0;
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
    w.EndObject();
  }
  std::sort(subdirs->begin(), subdirs->end());
}

// The directories the user's patterns left out of the listing, as ncdu
// marks them.
void write_excluded(const std::string &key)
{
  rapidjson::Writer<export_stream> &w = state->writer;
  for (const std::string &name : excluded_dirs_of(key)) {
    w.StartObject();
    write_name(host_name(name.data(), name.size()));
    w.Key("excluded");
    w.String("pattern");
    w.EndObject();
  }
}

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
bool fail(int error)
{
  fprintf(stderr, "kelvorit: %s: %s\n", state->shown.c_str(), strerror(error));
  if (!state->temporary.empty())
    unlink(state->temporary.c_str());
  return false;
}

// A file beside path, so that the rename at the end stays on its file system.
int open_temporary(const std::string &path, std::string *temporary)
{
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string pattern = dir + "." + base + ".XXXXXX";
  int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0)
    return -1;
  // The file gets the mode a new file gets, not mkstemp's 0600.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  *temporary = pattern;
  return fd;
}

// A device, a pipe or a socket is written into as it is: a file put in its
// place would take it away (/dev/null among them).
bool is_special_file(const char *path)
{
  struct stat st;
  return stat(path, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

}  // namespace

bool export_open(const char *path, const char *shown, const char *root_name)
{
  static export_state the_state;
  state = &the_state;
  state->path = path;
  state->shown = shown;
  state->root_name = root_name;
  state->temporary.clear();
  if (strcmp(path, "-") == 0) {
    state->shown = "standard output";
    state->stream.fd = STDOUT_FILENO;
  } else if (is_special_file(path)) {
    state->stream.fd = open(path, O_WRONLY | O_CLOEXEC);
    if (state->stream.fd < 0)
      return fail(errno);
  } else {
    state->stream.fd = open_temporary(path, &state->temporary);
    if (state->stream.fd < 0) {
      state->temporary.clear();
      return fail(errno);
    }
  }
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
  const std::string key(key_view);
  while (!state->open.empty() && !is_below(key, state->open.back().key))
    close_innermost();
  // The first directory listed is the top of the tree, whatever its key.
  const bool top = state->open.empty();
  if (top && state->dirs != 0)
    return;
  const std::string name = last_name(key);
  if (!top)
    pass_to(state->open.back(), name);
  rapidjson::Writer<export_stream> &w = state->writer;
  w.StartArray();
  w.StartObject();
  write_name(top ? state->root_name : host_name(name.data(), name.size()));
  if (rc != os2_ok) {
    w.Key("read_error");
    w.Bool(true);
  } else if (listing.other_mount) {
    w.Key("excluded");
    w.String("otherfs");
  }
  w.EndObject();
  state->dirs++;
  open_dir d;
  d.key = key;
  if (rc == os2_ok) {
    write_files(listing, &d.subdirs);
    write_excluded(key);
  }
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
    fprintf(stderr, "kelvorit: %s: the scan is incomplete, out of memory\n", state->shown.c_str());
    if (!state->temporary.empty())
      unlink(state->temporary.c_str());
    return false;
  }
  int error = state->stream.error;
  if (state->temporary.empty()) {
    if (state->stream.fd != STDOUT_FILENO && close(state->stream.fd) != 0 && error == 0)
      error = errno;
    return error == 0 || fail(error);
  }
  // Whole means on the disk, not only handed to the system.
  if (error == 0 && fsync(state->stream.fd) != 0)
    error = errno;
  if (close(state->stream.fd) != 0 && error == 0)
    error = errno;
  if (error == 0 && rename(state->temporary.c_str(), state->path.c_str()) != 0)
    error = errno;
  return error == 0 || fail(error);
}

void export_abandon()
{
  if (!state || !state->active)
    return;
  state->active = false;
  show_progress(true);
  if (state->stream.fd != STDOUT_FILENO)
    close(state->stream.fd);
  if (!state->temporary.empty())
    unlink(state->temporary.c_str());
}
