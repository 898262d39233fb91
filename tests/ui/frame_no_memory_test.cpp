// The frame when the user's screen can't be saved. This program is linked
// with realloc wrapped, so that the frame's allocation can be made to fail.
#include "ui/frame.h"

#include <gtest/gtest.h>

#include <stddef.h>

#include "tests/fakes/fake_platform.h"
#include "tests/ui/screen_check.h"

extern "C" void *__real_realloc(void *block, size_t size);

static bool realloc_fails = false;

extern "C" void *__wrap_realloc(void *block, size_t size)
{
  return realloc_fails ? nullptr : __real_realloc(block, size);
}

TEST(ScreenFrameWithoutMemory, OpensAsUsualAndClosesToABlankBlackScreen)
{
  fake_reset();
  fake_set_cursor_shape(0x0607);
  mem_console_reset(80, 25, {'u', 0x1E}, 5, 7);
  realloc_fails = true;
  screen_open();
  realloc_fails = false;
  EXPECT_EQ(mem_console_text(2, 3, 22), title_text);
  EXPECT_EQ(mem_console_cursor_type(), 0);
  show_scan_box();  // leaves white on blue
  screen_close();
  // Blank on black; the foreground stays as the last drawing left it.
  EXPECT_TRUE(screen_is(expected_screen(80, 25, {' ', 0x0F})));
  EXPECT_EQ(mem_console_cursor_col(), 1);
  EXPECT_EQ(mem_console_cursor_row(), 1);
  EXPECT_EQ(fake_cursor_shape(), 0x0607);
}
