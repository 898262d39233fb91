// Ctrl-C and Ctrl-Break over the fake gate: the handler put in and taken out
// of the vector table, and the keys as the scan and DOS see them.
#include <gtest/gtest.h>

#include "fake_gate.h"
#include "platform/dos/break_keys.h"
#include "platform/services.h"

namespace {

constexpr far_vector dos_break = {0x1111, 0x0070};
constexpr far_vector dos_ctrl_c = {0x2222, 0x0C00};
constexpr far_vector dos_critical = {0x4444, 0x0C00};
constexpr uint16_t ctrl_c_key = 0x2E03;
constexpr uint16_t ctrl_break_key = 0x0000;

bool same(far_vector a, far_vector b)
{
  return a.offset == b.offset && a.segment == b.segment;
}

class DosBreakKeys : public ::testing::Test {
protected:
  void SetUp() override
  {
    fake_gate_reset();
    fake_gate_set_vector(0x1B, dos_break);
    fake_gate_set_vector(0x23, dos_ctrl_c);
    fake_gate_set_vector(0x24, dos_critical);
    keep_system_handlers({}, {});
  }
  void TearDown() override
  {
    break_keys_restore();
  }
};

TEST_F(DosBreakKeys, InstallPointsTheVectorsAtTheHandlersAndRestorePutsDossBack)
{
  break_keys_install();
  EXPECT_TRUE(same(fake_gate_vector(0x1B), fake_break_handler));
  EXPECT_TRUE(same(fake_gate_vector(0x23), fake_break_handler));
  EXPECT_TRUE(same(fake_gate_vector(0x24), fake_critical_handler));
  // The critical-error handler asks DOS's, and puts DOS's Ctrl-Break vector
  // back when the answer ends the program.
  EXPECT_TRUE(same(fake_gate_kept_critical(), dos_critical));
  EXPECT_TRUE(same(fake_gate_kept_break(), dos_break));
  for (const gate_call &call : fake_gate_calls())
    EXPECT_EQ(call.number, 0x21);

  // A second install must not keep the program's own handlers as DOS's.
  break_keys_install();
  EXPECT_TRUE(same(fake_gate_kept_critical(), dos_critical));
  break_keys_restore();
  EXPECT_TRUE(same(fake_gate_vector(0x1B), dos_break));
  EXPECT_TRUE(same(fake_gate_vector(0x23), dos_ctrl_c));
  EXPECT_TRUE(same(fake_gate_vector(0x24), dos_critical));
}

TEST_F(DosBreakKeys, RestoreWithoutInstallOrTwiceChangesNothing)
{
  break_keys_restore();
  EXPECT_TRUE(fake_gate_calls().empty());
  break_keys_install();
  break_keys_restore();
  // Something else takes the vector after the program has put DOS's back.
  const far_vector other = {0x3333, 0x0D00};
  fake_gate_set_vector(0x1B, other);
  fake_gate_clear_calls();
  break_keys_restore();
  EXPECT_TRUE(fake_gate_calls().empty());
  EXPECT_TRUE(same(fake_gate_vector(0x1B), other));
}

// The scan asks peek_key whether to stop.
TEST_F(DosBreakKeys, TheScanStopsForCtrlCAndCtrlBreakAsForEsc)
{
  struct {
    const char *what;
    bool handler_saw_it;
    std::vector<uint16_t> keys;
    uword answer;
    std::vector<uint16_t> left;
  } cases[] = {
      {"the handler's note", true, {}, key_esc, {}},
      {"the note, a key waiting", true, {0x1E61}, key_esc, {0x1E61}},
      {"Ctrl-C in the buffer", false, {ctrl_c_key, 0x1E61}, key_esc, {0x1E61}},
      {"Ctrl-Break's word in the buffer", false, {ctrl_break_key}, key_esc, {}},
      {"Ctrl-C behind another key", false, {0x1E61, ctrl_c_key}, key_esc, {0x1E61}},
      {"no key", false, {}, 0, {}},
  };
  break_keys_install();
  for (const auto &c : cases) {
    for (uint16_t key : c.keys)
      fake_gate_push_key(key);
    kel_break_seen = c.handler_saw_it ? 1 : 0;
    EXPECT_EQ(peek_key(), c.answer) << c.what;
    EXPECT_EQ(fake_gate_keys(), c.left) << c.what;
    EXPECT_EQ(peek_key(), 0u) << c.what << ": the note is taken once";
    while (!fake_gate_keys().empty())
      read_key();
  }
}

// Once the program has ended DOS must find no break to act on: none at the
// head of the keyboard buffer and no BIOS flag; the keys typed after them
// and the flag's other bits stay.
TEST_F(DosBreakKeys, RestoreLeavesDosNoBreakToFind)
{
  break_keys_install();
  fake_gate_push_key(ctrl_break_key);
  fake_gate_push_key(ctrl_c_key);
  fake_gate_push_key(0x1C0D);
  fake_gate_push_key(ctrl_c_key);
  *fake_gate_break_flag() = 0x81;
  kel_break_seen = 1;
  break_keys_restore();
  EXPECT_EQ(fake_gate_keys(), (std::vector<uint16_t>{0x1C0D, ctrl_c_key}));
  EXPECT_EQ(*fake_gate_break_flag(), 0x01);
  EXPECT_EQ(kel_break_seen, 0);
}

}  // namespace
