// The Linux program: the run every program makes, with the allocator set
// for a scan on many threads.
#include <malloc.h>

#include "app/run.h"

int main(int argc, char **argv)
{
  // The C library raises its threshold for mapping a block of its own each
  // time such a block is freed, and the room of every later block below it
  // then stays with the process: the scan's tables for a large directory,
  // made and let go of a directory at a time, would keep 10 MB more of a
  // huge tree's scan. A fixed threshold gives each back as it goes.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  // Each thread would otherwise get an arena of its own, which keeps up to
  // 128 KB of what was freed in it: with a worker for each of 15 CPUs that
  // was 0.6-0.9 MB of a 20,000-directory scan's 11.3-11.6 MB peak. The
  // workers allocate little (a node for each directory with subdirectories),
  // so four arenas leave a million-directory scan as fast as before.
  mallopt(M_ARENA_MAX, 4);
  return run_kelvorit(argc, argv);
}
