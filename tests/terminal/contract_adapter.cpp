// Runs the console contract against the OS/2 console over a logical video
// buffer that no terminal shows.
#include "tests/console_contract/console_contract.h"

#include "platform/console.h"
#include "platform/os2/doscalls.h"
#include "platform/os2/terminal/screen_session.h"

static int bells = 0;

os2_rc DosBeep(os2_ulong, os2_ulong)
{
  ++bells;
  return os2_ok;
}

void contract_console_reset(int cols, int rows, uint8_t ch, uint8_t attr, int col, int row)
{
  screen_use_memory(cols, rows, ch, attr, col - 1, row - 1);
  bells = 0;
  con_open();
}

int contract_console_bells()
{
  return bells;
}
