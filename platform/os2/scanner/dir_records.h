// Reading a directory's records as the kernel gives them, one call at a
// time. A call a signal interrupts before it gave a record fails with EINTR
// on a file system whose reads wait on another process (FUSE): it is made
// again, since the directory's position is where it was.
#ifndef KELVORIT_DIR_RECORDS_H
#define KELVORIT_DIR_RECORDS_H

#include <stddef.h>
#include <sys/types.h>

// The next records of the open directory fd, at most size bytes of them:
// their bytes, 0 at the end, or -1 with errno.
ssize_t read_dir_records(int fd, char *buffer, size_t size);

#endif
