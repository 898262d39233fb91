// Puts the process-wide state of the directory table and the report lines
// back to what it is at program start, so that every test begins afresh.
#ifndef KELVORIT_CORE_STATE_H
#define KELVORIT_CORE_STATE_H

#include <string>
#include <vector>

#include "core/report.h"

void reset_core_state();

// One directory record as a test gives or expects it.
struct test_dir {
  const char *name;
  uword parent;
  uword first_child;
  uword child_count;
  uword file_count;
  bytes64 byte_count;
};

// Checks that records 1 on of the directory table are exactly want, unfolded.
void expect_dir_table(const std::vector<test_dir> &want);
// Fills records 1 on of an empty directory table with dirs, each with the
// links given (no child is linked by counting), unfolded, and grand_total with
// the sum of their bytes.
void load_dir_table(const std::vector<test_dir> &dirs);

// The display text of a line, as it is formed for the screen.
std::string line_text_of(const report_line &line);

#endif
