// Runs the console contract against the memory console.
#include "tests/console_contract/console_contract.h"

#include "tests/fakes/memory_console.h"

void contract_console_reset(int cols, int rows, uint8_t ch, uint8_t attr, int col, int row)
{
  mem_console_reset(cols, rows, {ch, attr}, col, row);
}

int contract_console_bells()
{
  return mem_console_bells();
}
