// Keys and the cursor shape through the BIOS, over the fake gate.
#include <gtest/gtest.h>

#include "fake_gate.h"
#include "platform/dos/real/break_handlers.h"
#include "platform/services.h"

namespace {

TEST(DosKeyboard, KeyCodeIsTheCharacterOrElseScanCodeTimes256)
{
  struct {
    const char *what;
    uint16_t ax;
    uword code;
  } cases[] = {
      {"Enter", 0x1C0D, 13},           {"Esc", 0x011B, 27},
      {"keypad +", 0x4E2B, 43},        {"keypad 7 with NumLock", 0x4737, '7'},
      {"Home", 0x4700, 0x4700},        {"Down", 0x5000, 0x5000},
      {"F1", 0x3B00, 0x3B00},          {"character 255", 0x00FF, 255},
      {"Alt+keypad 200", 0x00C8, 200},
  };
  fake_gate_reset();
  for (const auto &c : cases)
    fake_gate_push_key(c.ax);
  for (const auto &c : cases)
    EXPECT_EQ(read_key(), c.code) << c.what;
  for (const gate_call &call : fake_gate_calls()) {
    EXPECT_EQ(call.number, 0x16);
    EXPECT_EQ(call.in.ax >> 8, 0x00);
  }
}

TEST(DosKeyboard, PeekingTakesOutEscAloneAndLeavesEveryOtherKeyWaiting)
{
  fake_gate_reset();
  EXPECT_EQ(peek_key(), 0u) << "no key";
  for (const gate_call &call : fake_gate_calls())
    EXPECT_NE(call.number, 0x16) << "read, not asked";

  fake_gate_push_key(0x5000);  // Down
  fake_gate_push_key(0x011B);  // Esc behind it
  EXPECT_EQ(peek_key(), key_esc) << "Esc behind Down";
  EXPECT_EQ(peek_key(), 0u);
  EXPECT_EQ(read_key(), key_down);
  fake_gate_push_key(0x1C0D);
  EXPECT_EQ(read_key(), key_enter) << "the Esc was taken out";
  EXPECT_EQ(peek_key(), 0u);
}

// The keys before the one taken out move on a slot and keep their order,
// also where they wrap around the ring's end; the keys behind it stay.
TEST(DosKeyboard, EscAmongTheKeysIsTakenOutAndTheOthersKeepTheirOrder)
{
  const uint16_t a = 0x1E61, b = 0x3062, down = 0x5000, esc = 0x011B;
  struct {
    const char *what;
    int wrap;  // keys typed and read before, so that the ring wraps
    std::vector<uint16_t> keys;
    uword answer;
    std::vector<uint16_t> left;
  } cases[] = {
      {"Esc first", 0, {esc, a}, key_esc, {a}},
      {"Esc last", 0, {a, b, down, esc}, key_esc, {a, b, down}},
      {"Esc between", 0, {a, esc, b}, key_esc, {a, b}},
      {"two Esc: the first goes", 0, {a, esc, b, esc}, key_esc, {a, b, esc}},
      {"Ctrl-C behind keys", 0, {a, b, 0x2E03}, key_esc, {a, b}},
      {"Ctrl-Break behind a key", 0, {a, 0x0000}, key_esc, {a}},
      {"no Esc", 0, {a, b, down}, 0, {a, b, down}},
      {"wrapped, Esc past the end", 14, {a, b, down, esc}, key_esc, {a, b, down}},
      {"wrapped, Esc at the last slot", 13, {a, b, esc}, key_esc, {a, b}},
      {"a full buffer",
       0,
       {a, b, a, b, a, b, a, b, a, b, a, b, a, b, esc},
       key_esc,
       {a, b, a, b, a, b, a, b, a, b, a, b, a, b}},
  };
  for (const auto &c : cases) {
    fake_gate_reset();
    for (int i = 0; i < c.wrap; i++) {
      fake_gate_push_key(a);
      read_key();
    }
    for (uint16_t key : c.keys)
      fake_gate_push_key(key);
    EXPECT_EQ(peek_key(), c.answer) << c.what;
    EXPECT_EQ(fake_gate_keys(), c.left) << c.what;
  }
}

// A BIOS with a ring of its own bounds, and one whose bounds make no ring
// (the PC and XT BIOS keep none): the standard ring then.
TEST(DosKeyboard, TheRingIsWhereTheBiosDataAreaSaysOrElseTheStandardOne)
{
  fake_gate_reset();
  fake_gate_set_key_ring(0x0100, 0x0108);
  fake_gate_push_key(0x1E61);
  fake_gate_push_key(0x011B);
  EXPECT_EQ(peek_key(), key_esc);
  EXPECT_EQ(fake_gate_keys(), std::vector<uint16_t>{0x1E61});

  fake_gate_reset();
  fake_gate_push_key(0x1E61);
  fake_gate_push_key(0x011B);
  const uint16_t no_bounds[2] = {0, 0};
  far_write(0x40, 0x80, no_bounds, sizeof no_bounds);
  EXPECT_EQ(peek_key(), key_esc);
  EXPECT_EQ(fake_gate_keys(), std::vector<uint16_t>{0x1E61});
}

// DOS's critical-error question is written over the screen: the next look
// at the keys, waiting or not, asks for the screen to be drawn again, once.
TEST(DosKeyboard, AfterDosAskedItsQuestionTheScreenIsDrawnAgain)
{
  fake_gate_reset();
  fake_gate_push_key(0x5000);
  kel_critical_asked = 1;
  EXPECT_EQ(read_key(), key_resize);
  EXPECT_EQ(read_key(), key_down);
  kel_critical_asked = 1;
  EXPECT_EQ(peek_key(), key_resize);
  EXPECT_EQ(peek_key(), 0u);
}

TEST(DosKeyboard, CursorShapeIsReadFromPageZeroAndSetBack)
{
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

TEST(DosTextWidth, EveryByteFromBlankUpIsOneColumnButDelete)
{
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
