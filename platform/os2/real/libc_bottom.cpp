// The C library's bottom layer over DOSCALLS: formatted output goes to a file
// handle with DosWrite, and the heap grows by memory from DosAllocMem.
#include "platform/libc/libc_internal.h"
#include "platform/os2/doscalls.h"

namespace {

// The system hands out memory in 64 KB units. Each new region is at least as
// large as all the heap had before, so that a table growing a step at a time
// is moved to a new region only a few times.
constexpr size_t allocation_unit = 0x10000;
constexpr size_t least_region = 16 * allocation_unit;
size_t heap_total = 0;

size_t whole_units(size_t bytes)
{
  return (bytes + allocation_unit - 1) / allocation_unit * allocation_unit;
}

bool add_region(size_t bytes)
{
  void *base = nullptr;
  if (bytes == 0 || DosAllocMem(&base, bytes, pag_commit | pag_read | pag_write) != os2_ok)
    return false;
  heap_add(base, bytes);
  heap_total += bytes;
  return true;
}

}  // namespace

KEL_LIBC_BEGIN

// Where the generous size can't be had, the size asked for may still be.
int heap_more(size_t size)
{
  if (size > SIZE_MAX - allocation_unit)
    return 0;
  size_t wanted = size > heap_total ? size : heap_total;
  if (wanted < least_region)
    wanted = least_region;
  if (wanted <= SIZE_MAX - allocation_unit && add_region(whole_units(wanted)))
    return 1;
  return add_region(whole_units(size));
}

int handle_write(int handle, const char *bytes, size_t n)
{
  if (n == 0)
    return 1;
  os2_ulong written = 0;
  return DosWrite((os2_ulong)handle, bytes, n, &written) == os2_ok && written == n;
}

KEL_LIBC_END
