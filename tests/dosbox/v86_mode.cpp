// The answer of a processor in virtual-8086 mode, for the DOS programs built
// to take the path they take under an expanded-memory manager.
#include "platform/dos/real/segment_limits.h"

int runs_in_virtual_8086()
{
  return 1;
}
