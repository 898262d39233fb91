// The control-program calls that delete and that give or set a path's
// information, on Linux. A path is followed from its drive's root one name
// at a time, each directory opened without following a symbolic link and
// checked to lie on the root's own mount, and the entry is then removed
// relative to the directory that holds it: a link put where a directory
// was leads nowhere, a link is removed itself, and nothing of another file
// system is entered or removed.
#include "platform/os2/scanner/file_calls.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>

#include "platform/dot_entry.h"
#include "platform/os2/doscalls.h"
#include "platform/os2/scanner/drives.h"

namespace {

// A name as the host spells it: the search hands out a host name's
// backslash as '/'.
std::string host_name(const char *name, size_t length)
{
  std::string s(name, length);
  for (char &c : s)
    if (c == '/')
      c = '\\';
  return s;
}

os2_rc error_of(int error, bool is_dir)
{
  switch (error) {
  case ENOENT:
    return is_dir ? os2_error_path_not_found : os2_error_file_not_found;
  case ENOTDIR:
  case ELOOP:
    return os2_error_path_not_found;
  case EROFS:
    return os2_error_write_protect;
  case EBUSY:
  case ETXTBSY:
    return os2_error_sharing_violation;
  case ENOTEMPTY:
  case EEXIST:
    return os2_error_dir_not_empty;
  case ENAMETOOLONG:
    return os2_error_filename_exceed_range;
  case EXDEV:
    return os2_error_not_same_device;
  default:
    return os2_error_access_denied;
  }
}

// Whether the entry name of the open directory fd (name "": fd itself) lies
// on the root's mount; its statx into *st.
bool on_root_mount(const host_root &root, int fd, const char *name, struct statx *st)
{
  errno = 0;
  const int flags = AT_SYMLINK_NOFOLLOW | (name[0] ? 0 : AT_EMPTY_PATH);
  if (statx(fd, name, flags, STATX_BASIC_STATS | STATX_MNT_ID, st) != 0)
    return false;
  if (makedev(st->stx_dev_major, st->stx_dev_minor) != root.dev)
    return false;
  return root.mount == 0 || !(st->stx_mask & STATX_MNT_ID) || st->stx_mnt_id == root.mount;
}

// A path "X:\dir\sub\name" as the directory that holds its last name,
// opened, and that name as the host spells it ("" for a drive's root).
struct held_entry {
  int dir_fd = -1;
  const host_drive *drive = nullptr;
  std::string name;
  held_entry() = default;
  held_entry(const held_entry &) = delete;
  held_entry &operator=(const held_entry &) = delete;
  ~held_entry()
  {
    if (dir_fd >= 0)
      close(dir_fd);
  }
};

// Opens each directory of key (names with a 0 byte between them) below the
// drive's root in turn.
os2_rc open_dirs(const host_drive *drive, const std::string &key, held_entry *out)
{
  int fd = openat(drive->root.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return os2_error_path_not_found;
  for (size_t at = 0; at < key.size() && fd >= 0;) {
    size_t end = key.find('\0', at);
    if (end == std::string::npos)
      end = key.size();
    const std::string name = host_name(key.data() + at, end - at);
    const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(fd);
    fd = next;
    struct statx st;
    if (fd >= 0 && !on_root_mount(drive->root, fd, "", &st)) {
      close(fd);
      return os2_error_path_not_found;
    }
    at = end + 1;
  }
  if (fd < 0)
    return os2_error_path_not_found;
  out->dir_fd = fd;
  return os2_ok;
}

os2_rc hold_entry(const char *path, held_entry *out)
{
  if (!path)
    return os2_error_invalid_parameter;
  const char *last = strrchr(path, '\\');
  if (!last)
    return os2_error_path_not_found;
  const char *name = last + 1;
  if (is_dot_entry(name) || strchr(name, '*') || strchr(name, '?'))
    return os2_error_path_not_found;
  const std::string pattern = std::string(path, (size_t)(name - path)) + "*.*";
  std::string_view key;
  bool is_root = false;
  const os2_rc rc = host_dir_of_pattern(pattern.c_str(), &key, &out->drive, &is_root);
  if (rc != os2_ok)
    return rc == os2_error_file_not_found ? os2_error_path_not_found : rc;
  out->name = host_name(name, strlen(name));
  return open_dirs(out->drive, is_root ? std::string() : std::string(key), out);
}

os2_rc remove_entry(const char *path, bool is_dir)
{
  held_entry e;
  os2_rc rc = hold_entry(path, &e);
  if (rc != os2_ok)
    return rc;
  if (e.name.empty())
    return is_dir ? os2_error_current_directory : os2_error_access_denied;
  struct statx st;
  if (!on_root_mount(e.drive->root, e.dir_fd, e.name.c_str(), &st)) {
    if (errno == ENOENT)
      return error_of(ENOENT, is_dir);
    return os2_error_not_same_device;
  }
  if (S_ISDIR(st.stx_mode) != is_dir)
    return is_dir ? os2_error_path_not_found : os2_error_access_denied;
  if (unlinkat(e.dir_fd, e.name.c_str(), is_dir ? AT_REMOVEDIR : 0) != 0)
    return error_of(errno, is_dir);
  return os2_ok;
}

}  // namespace

int open_holding_dir(const char *path, std::string *name)
{
  held_entry e;
  if (hold_entry(path, &e) != os2_ok || e.name.empty())
    return -1;
  *name = e.name;
  const int fd = e.dir_fd;
  e.dir_fd = -1;
  return fd;
}

os2_rc DosDelete(const char *path)
{
  return remove_entry(path, false);
}

os2_rc DosDeleteDir(const char *path)
{
  return remove_entry(path, true);
}

// The size and the directory attribute; the host keeps none of the
// read-only, hidden and system attributes, and the dates are not given.
os2_rc DosQueryPathInfo(const char *path, os2_ulong level, void *buffer, os2_ulong buffer_size)
{
  if (level != fil_standard)
    return os2_error_invalid_level;
  if (!buffer || buffer_size < sizeof(file_status))
    return os2_error_buffer_overflow;
  held_entry e;
  const os2_rc rc = hold_entry(path, &e);
  if (rc != os2_ok)
    return rc;
  struct statx st;
  if (!on_root_mount(e.drive->root, e.dir_fd, e.name.c_str(), &st))
    return errno == ENOENT ? os2_error_file_not_found : os2_error_not_same_device;
  file_status status;
  memset(&status, 0, sizeof status);
  status.file_size = st.stx_size > UINT32_MAX ? UINT32_MAX : (os2_ulong)st.stx_size;
  const uint64_t alloc = st.stx_blocks * 512;
  status.alloc_size = alloc > UINT32_MAX ? UINT32_MAX : (os2_ulong)alloc;
  status.attributes = S_ISDIR(st.stx_mode) ? file_directory : 0;
  memcpy(buffer, &status, sizeof status);
  return os2_ok;
}

// Of what a level 1 record sets, only what the host has: no attribute but
// the archive bit (which it doesn't keep either) and no date can be set,
// and asking for any is refused.
os2_rc DosSetPathInfo(const char *path, os2_ulong level, void *buffer, os2_ulong buffer_size,
                      os2_ulong)
{
  if (level != fil_standard)
    return os2_error_invalid_level;
  if (!buffer || buffer_size < sizeof(file_status))
    return os2_error_invalid_parameter;
  held_entry e;
  const os2_rc rc = hold_entry(path, &e);
  if (rc != os2_ok)
    return rc;
  struct statx st;
  if (!on_root_mount(e.drive->root, e.dir_fd, e.name.c_str(), &st))
    return errno == ENOENT ? os2_error_file_not_found : os2_error_not_same_device;
  file_status status;
  memcpy(&status, buffer, sizeof status);
  const os2_fdate_ftime none = {0, 0};
  const bool dates = memcmp(&status.created, &none, sizeof none) ||
                     memcmp(&status.last_access, &none, sizeof none) ||
                     memcmp(&status.last_write, &none, sizeof none);
  if (dates || (status.attributes & ~(file_archived | file_directory)))
    return os2_error_access_denied;
  return os2_ok;
}
