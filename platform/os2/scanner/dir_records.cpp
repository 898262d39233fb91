/*
 * Wraps getdents64 so that callers never see EINTR.
 */
#include "platform/os2/scanner/dir_records.h"

#include <dirent.h>
#include <errno.h>

ssize_t read_dir_records(int fd, char *buffer, size_t size)
{
  // Signed, so that -1 tests below 0.
  ssize_t got;
  do
    got = getdents64(fd, buffer, size);
  while (got < 0 && errno == EINTR);
  return got;
}
