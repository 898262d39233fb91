// Formatted output to standard output and standard error: what reaches the
// bottom layer, handle by handle, with each line ended by CR LF.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "libc_under_test.h"

namespace {

// Prints through kel_printf and kel_fprintf and collects what arrives in kel_handle_write, kept
// apart by handle. SetUp empties this record, lets writes succeed again and gives the heap a new
// region, which long texts need.
std::map<int, std::string> written;
bool writes_fail = false;

alignas(16) unsigned char heap_region[4096];

class Print : public ::testing::Test {
protected:
  void SetUp() override
  {
    written.clear();
    writes_fail = false;
    kel_heap_init(heap_region, sizeof heap_region);
  }
};

TEST_F(Print, StandardOutputAndErrorGoToHandlesOneAndTwoWithCrLf)
{
  // The 35 counts the LF but not the CR added before it.
  EXPECT_EQ(kel_printf("Specified drive letter is invalid.\n"), 35);
  EXPECT_EQ(kel_fprintf(kel_stderr, "kelvorit: %s\n\nend", "no terminal"), 26);
  EXPECT_EQ(kel_fprintf(kel_stdout, "%d%%\n", 71), 4);
  EXPECT_EQ(written[1], "Specified drive letter is invalid.\r\n71%\r\n");
  EXPECT_EQ(written[2], "kelvorit: no terminal\r\n\r\nend");
}

TEST_F(Print, TextLongerThanTheStackBufferIsWrittenWhole)
{
  const std::string line(300, 'x');
  EXPECT_EQ(kel_printf("%s|%s\n", line.c_str(), line.c_str()), 602);
  EXPECT_EQ(written[1], line + "|" + line + "\r\n");
}

TEST_F(Print, WithoutMemoryForALongTextItsStartIsWrittenAndTheResultIsMinusOne)
{
  // Without a heap the long text has nowhere to be built, so just its first 127 characters go out.
  kel_heap_init(nullptr, 0);
  const std::string line(300, 'y');
  EXPECT_EQ(kel_printf("%s", line.c_str()), -1);
  EXPECT_EQ(written[1], std::string(127, 'y'));
}

TEST_F(Print, AFailedWriteGivesMinusOne)
{
  writes_fail = true;
  EXPECT_EQ(kel_fprintf(kel_stderr, "a\nb"), -1);
}

}  // namespace

extern "C" int kel_handle_write(int handle, const char *bytes, size_t n)
{
  written[handle].append(bytes, n);
  // Nonzero means success. The bytes are recorded even when a failure is reported.
  return !writes_fail;
}
