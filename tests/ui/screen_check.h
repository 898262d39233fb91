// Expected screens, compared cell by cell with the memory console.
#ifndef KELVORIT_TESTS_SCREEN_CHECK_H
#define KELVORIT_TESTS_SCREEN_CHECK_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/target.h"
#include "tests/fakes/memory_console.h"

struct expected_screen {
  int cols;
  int rows;
  std::vector<mem_cell> cells;

  // The screen as the memory console holds it now.
  expected_screen(int c, int r) : cols(c), rows(r), cells(mem_console_snapshot()) {}
  expected_screen(int c, int r, mem_cell fill) : cols(c), rows(r), cells(c * r, fill) {}

  mem_cell &at(int col, int row)
  {
    return cells[(row - 1) * cols + (col - 1)];
  }

  void put(int col, int row, const std::string &text, uint8_t attr)
  {
    for (size_t i = 0; i < text.size(); ++i)
      at(col + int(i), row) = {uint8_t(text[i]), attr};
  }

  void run(int col, int row, int count, uint8_t ch, uint8_t attr)
  {
    for (int i = 0; i < count; ++i)
      at(col + i, row) = {ch, attr};
  }
};

// The screen right after screen_open on a screen of at least 64 columns:
// light grey, the title bar black on cyan on row 2, its shadow dark grey.
inline expected_screen opened(int cols, int rows)
{
  const std::string credit = "Enter/+/- fold, arrows move, Esc quits ";
  const uint8_t grey = 0x70, bar = 0x30, shadow = 0x78;
  expected_screen e(cols, rows, {' ', grey});
  e.put(3, 2, title_text, bar);
  e.run(23, 2, cols - 64, ' ', bar);
  e.put(cols - 41, 2, credit, bar);
  e.at(cols - 2, 2) = {0xDC, shadow};
  e.run(4, 3, cols - 5, 0xDF, shadow);
  return e;
}

// Names at most ten differing cells.
inline testing::AssertionResult screen_is(const expected_screen &expected)
{
  std::vector<mem_cell> actual = mem_console_snapshot();
  if (actual.size() != expected.cells.size())
    return testing::AssertionFailure()
           << "screen has " << actual.size() << " cells, expected " << expected.cells.size();
  testing::AssertionResult result = testing::AssertionSuccess();
  int differences = 0;
  for (size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] == expected.cells[i])
      continue;
    if (differences == 0)
      result = testing::AssertionFailure();
    if (++differences <= 10) {
      const mem_cell &e = expected.cells[i];
      const mem_cell &a = actual[i];
      result << "\n  (" << i % expected.cols + 1 << ", " << i / expected.cols + 1
             << "): expected 0x" << std::hex << int(e.ch) << "/0x" << int(e.attr) << ", got 0x"
             << int(a.ch) << "/0x" << int(a.attr) << std::dec;
    }
  }
  if (differences > 10)
    result << "\n  ... " << differences << " cells differ";
  return result;
}

#endif
