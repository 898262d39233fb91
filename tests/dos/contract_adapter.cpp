// Runs the console contract against the DOS console over the fake gate's
// video memory.
#include "tests/console_contract/console_contract.h"

#include "fake_gate.h"
#include "platform/console.h"

void contract_console_reset(int cols, int rows, uint8_t ch, uint8_t attr, int col, int row)
{
  fake_gate_reset();
  fake_gate_set_video(3, (uint8_t)cols, (uint8_t)rows, true);
  fake_gate_fill(ch, attr);
  fake_gate_set_cursor(col, row);
  con_open();
}

int contract_console_bells()
{
  return fake_gate_bells();
}
