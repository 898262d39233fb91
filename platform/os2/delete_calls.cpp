// Deleting over the OS/2 control program, as DELTREE does: a file or
// directory the system refuses because of its read-only, hidden or system
// attribute loses the attribute and is deleted again; any other refusal
// stands.
#include <string.h>

#include "platform/os2/doscalls.h"
#include "platform/services.h"

namespace {

constexpr os2_ulong guarding_attributes = file_readonly | file_hidden | file_system;

// Takes the guarding attributes off path; 1 when it had some and they are
// off now. The dates and times given as 0 stay as they are.
uword clear_guards(const char *path)
{
  file_status status;
  if (DosQueryPathInfo(path, fil_standard, &status, sizeof status) != os2_ok ||
      !(status.attributes & guarding_attributes))
    return 0;
  memset(&status, 0, sizeof status - sizeof status.attributes);
  status.attributes &= file_archived;
  return DosSetPathInfo(path, fil_standard, &status, sizeof status, 0) == os2_ok;
}

// The system's entry points are called, never taken as addresses, so that
// each is imported as a call.
os2_rc delete_call(bool is_dir, const char *path)
{
  return is_dir ? DosDeleteDir(path) : DosDelete(path);
}

uword delete_guarded(bool is_dir, const char *path)
{
  const os2_rc rc = delete_call(is_dir, path);
  if (rc != os2_error_access_denied || !clear_guards(path))
    return (uword)rc;
  return (uword)delete_call(is_dir, path);
}

}  // namespace

uword delete_file(const char *path)
{
  return delete_guarded(false, path);
}

uword delete_dir(const char *path)
{
  return delete_guarded(true, path);
}
