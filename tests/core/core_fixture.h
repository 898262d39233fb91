// Puts the core and the fakes back to their start values around each test,
// and builds directory tables for the report tests.
#ifndef KELVORIT_CORE_FIXTURE_H
#define KELVORIT_CORE_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dir_table.h"
#include "core/report.h"
#include "tests/fakes/core_state.h"

void reset_core();

class CoreTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    reset_core();
  }
  void TearDown() override
  {
    reset_core();
  }
};

// Scans drive root ("C:") of the fake as the driver does.
void scan_drive(const char *root = "C:");
// Appends the given subdirectories of parent as one consecutive block, in the
// order given (callers give them sorted).
void add_children(uword parent, const std::vector<std::string> &names);
// Folds every directory below the root that has subdirectories, as the driver
// does before the first list.
void fold_below_root();
std::string line_text(uword line_no);  // 1-based, as the browser counts

#endif
