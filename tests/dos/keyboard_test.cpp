// Keys and the cursor shape through the BIOS, over the fake gate.
#include <gtest/gtest.h>

#include "fake_gate.h"
#include "platform/services.h"

namespace {

TEST(DosKeyboard, KeyCodeIsTheCharacterOrElseScanCodeTimes256) {
  struct {
    const char *what;
    uint16_t ax;
    uword code;
  } cases[] = {
      {"Enter", 0x1C0D, 13},        {"Esc", 0x011B, 27},
      {"keypad +", 0x4E2B, 43},     {"keypad 7 with NumLock", 0x4737, '7'},
      {"Home", 0x4700, 0x4700},     {"Down", 0x5000, 0x5000},
      {"F1", 0x3B00, 0x3B00},       {"character 255", 0x00FF, 255},
      {"Alt+keypad 200", 0x00C8, 200},
  };
  fake_gate_reset();
  for (const auto &c : cases) fake_gate_push_key(c.ax);
  for (const auto &c : cases) EXPECT_EQ(read_key(), c.code) << c.what;
  for (const gate_call &call : fake_gate_calls()) {
    EXPECT_EQ(call.number, 0x16);
    EXPECT_EQ(call.in.ax >> 8, 0x00);
  }
}

TEST(DosKeyboard, PeekingTakesOutEscAloneAndLeavesEveryOtherKeyWaiting) {
  fake_gate_reset();
  EXPECT_EQ(peek_key(), 0u) << "no key";
  ASSERT_EQ(fake_gate_calls().size(), 1u);
  EXPECT_EQ(fake_gate_calls()[0].number, 0x16);
  EXPECT_EQ(fake_gate_calls()[0].in.ax >> 8, 0x01);

  fake_gate_push_key(0x5000);  // Down
  fake_gate_push_key(0x011B);  // Esc behind it
  EXPECT_EQ(peek_key(), 0u) << "Down stays at the head, so Esc behind it waits";
  EXPECT_EQ(peek_key(), 0u);
  EXPECT_EQ(read_key(), key_down);
  EXPECT_EQ(peek_key(), key_esc);
  fake_gate_push_key(0x1C0D);
  EXPECT_EQ(read_key(), key_enter) << "the Esc was taken out";
  EXPECT_EQ(peek_key(), 0u);
}

TEST(DosKeyboard, CursorShapeIsReadFromPageZeroAndSetBack) {
  fake_gate_reset();
  fake_gate_set_cursor_shape(0x0B0C);
  EXPECT_EQ(get_cursor_shape(), 0x0B0Cu);
  ASSERT_EQ(fake_gate_calls().size(), 1u);
  EXPECT_EQ(fake_gate_calls()[0].number, 0x10);
  EXPECT_EQ(fake_gate_calls()[0].in.ax >> 8, 0x03);
  EXPECT_EQ(fake_gate_calls()[0].in.bx >> 8, 0);

  set_cursor_shape(0x2000);
  EXPECT_EQ(fake_gate_cursor_shape(), 0x2000u);
  set_cursor_shape(0x0607);
  EXPECT_EQ(fake_gate_cursor_shape(), 0x0607u);
  EXPECT_EQ(fake_gate_calls().back().in.ax >> 8, 0x01);
}

TEST(DosTextWidth, EveryByteFromBlankUpIsOneColumnButDelete) {
  for (int ch = 1; ch < 256; ch++) {
    char text[2] = {(char)ch, 0};
    uword cols = 99;
    uword size = text_char_size(text, &cols);
    if (ch < 32 || ch == 127) {
      EXPECT_EQ(size, 0u) << ch;
    } else {
      EXPECT_EQ(size, 1u) << ch;
      EXPECT_EQ(cols, 1u) << ch;
    }
  }
}

}  // namespace
