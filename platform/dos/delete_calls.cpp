// Deleting over DOS, as DELTREE does: a file or directory DOS refuses
// because of its read-only, hidden or system attribute loses the attribute
// (function 43h) and is deleted again (41h for a file, 3Ah for a
// directory); any other refusal stands. A drive that isn't ready gets DOS's
// own question, as in the scan.
#include <string.h>

#include "platform/dos/real/dos_gate.h"
#include "platform/services.h"

namespace {

constexpr uint16_t dos_access_denied = 0x05;
constexpr uint16_t guarding_attributes = 0x07;  // read-only, hidden, system
constexpr uint16_t archive_attribute = 0x20;

// The path as DOS takes it, in the data segment whatever memory the caller
// held it in; a longer one than DOS's own paths is no path DOS has.
char dos_path[128];

// Function ax on dos_path, with cx; the error code, 0 when done.
uint16_t path_call(uint16_t ax, uint16_t cx, uint16_t *cx_out)
{
  dos_regs regs = {};
  regs.ax = ax;
  regs.cx = cx;
  regs.dx = (uint16_t)(uintptr_t)dos_path;
  regs.ds = data_segment();
  regs.es = data_segment();
  dos_int(0x21, &regs);
  if (cx_out)
    *cx_out = regs.cx;
  if (regs.flags & carry_flag)
    return regs.ax ? regs.ax : 1;
  return 0;
}

uword delete_guarded(uint16_t ax, const char *path)
{
  if (strlen(path) >= sizeof dos_path)
    return 3;
  strcpy(dos_path, path);
  const uint16_t rc = path_call(ax, 0, nullptr);
  uint16_t attributes = 0;
  if (rc != dos_access_denied || path_call(0x4300, 0, &attributes) != 0 ||
      !(attributes & guarding_attributes))
    return rc;
  if (path_call(0x4301, (uint16_t)(attributes & archive_attribute), nullptr) != 0)
    return rc;
  return path_call(ax, 0, nullptr);
}

}  // namespace

uword delete_file(const char *path)
{
  return delete_guarded(0x4100, path);
}

uword delete_dir(const char *path)
{
  return delete_guarded(0x3A00, path);
}
