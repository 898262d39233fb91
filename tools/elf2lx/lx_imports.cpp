// The ordinals of every system call the OS/2 program makes. The 32-bit calls
// of DOSCALLS go by their names; the 16-bit entry points of VIOCALLS and
// KBDCALLS by the upper-case names the modules export them under, since the
// program's own functions of the mixed-case names call them.
#include "tools/elf2lx/lx_imports.h"

namespace {

const lx_import imports[] = {
    {"DosSetPathInfo", "DOSCALLS", 219, false},
    {"DosQueryPathInfo", "DOSCALLS", 223, false},
    {"DosDeleteDir", "DOSCALLS", 226, false},
    {"DosExit", "DOSCALLS", 234, false},
    {"DosDelete", "DOSCALLS", 259, false},
    {"DosFindClose", "DOSCALLS", 263, false},
    {"DosFindFirst", "DOSCALLS", 264, false},
    {"DosFindNext", "DOSCALLS", 265, false},
    {"DosQueryCurrentDir", "DOSCALLS", 274, false},
    {"DosQueryCurrentDisk", "DOSCALLS", 275, false},
    {"DosQueryFSInfo", "DOSCALLS", 278, false},
    {"DosWrite", "DOSCALLS", 282, false},
    {"DosBeep", "DOSCALLS", 286, false},
    {"DosAllocMem", "DOSCALLS", 299, false},
    {"DosFreeMem", "DOSCALLS", 304, false},
    {"DosFlatToSel", "DOSCALLS", 425, false},
    {"VIOSCROLLUP", "VIOCALLS", 7, true},
    {"VIOGETCURPOS", "VIOCALLS", 9, true},
    {"VIOWRTCELLSTR", "VIOCALLS", 10, true},
    {"VIOSETCURPOS", "VIOCALLS", 15, true},
    {"VIOGETMODE", "VIOCALLS", 21, true},
    {"VIOREADCELLSTR", "VIOCALLS", 24, true},
    {"VIOGETCURTYPE", "VIOCALLS", 27, true},
    {"VIOGETBUF", "VIOCALLS", 31, true},
    {"VIOSETCURTYPE", "VIOCALLS", 32, true},
    {"VIOSHOWBUF", "VIOCALLS", 43, true},
    {"VIOWRTCHARSTRATT", "VIOCALLS", 48, true},
    {"VIOWRTNCELL", "VIOCALLS", 52, true},
    {"KBDCHARIN", "KBDCALLS", 4, true},
    {"KBDGETSTATUS", "KBDCALLS", 10, true},
    {"KBDSETSTATUS", "KBDCALLS", 11, true},
};

}  // namespace

const lx_import *find_import(const std::string &name)
{
  for (const lx_import &i : imports) {
    if (name == i.name)
      return &i;
  }
  return nullptr;
}
