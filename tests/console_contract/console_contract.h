// The contract every text console keeps, as a suite of tests that any console
// implementation is run against. A test program links console_contract.cpp,
// one console implementation and these two functions for it.
#ifndef KELVORIT_CONSOLE_CONTRACT_H
#define KELVORIT_CONSOLE_CONTRACT_H

#include <stdint.h>

// Gives the console under test a fresh cols × rows screen in which every cell
// holds ch in attribute attr and the cursor stands at col, row, then starts
// the console on it (as at program start).
void contract_console_reset(int cols, int rows, uint8_t ch, uint8_t attr, int col, int row);
// How often the console has rung the bell since the last reset.
int contract_console_bells();

#endif
