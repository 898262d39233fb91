// Keys from curses to the codes read_key gives, through the PC key events of
// the keyboard subsystem, here a fake that hands out mapped curses keys.
#include <curses.h>
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "platform/os2/terminal/key_map.h"
#include "platform/os2/terminal/terminal_codes.h"
#include "platform/os2/kbdcalls.h"
#include "platform/services.h"

namespace {

// Feeds key events through a fake keyboard subsystem and checks what read_key and peek_key make of
// them. press maps a curses key and queues it in events, KbdCharIn hands the queue out in order
// and notes the mode and wait flag of each call, and KbdGetStatus and KbdSetStatus work on the
// shared mode. This state is global, so a test that reads keys calls reset_keyboard first.
std::deque<kbd_key> events;
uint16_t mode = kbd_echo_on | kbd_cooked;
// The mode in force at each KbdCharIn call. read_key puts the old mode back before it returns, so
// a test can't see the mode it read in any other way.
std::vector<uint16_t> modes_at_read;
std::vector<uint16_t> waits;
int status_changes = 0;
bool read_fails = false;

void reset_keyboard(uint16_t start_mode)
{
  // Clears only the fake's state. Keys that peek_key has set aside are kept elsewhere, so a test
  // that peeks must read them all before it ends.
  events.clear();
  mode = start_mode;
  modes_at_read.clear();
  waits.clear();
  status_changes = 0;
  read_fails = false;
}

// Queues the event curses' key would give; false when it gives none.
bool press(int is_key_code, uint32_t value)
{
  kbd_key key{};
  if (!map_key(is_key_code, value, &key))
    return false;
  events.push_back(key);
  return true;
}

}  // namespace

// As OS/2 has it: without waiting and without a key, success and an event
// without a final character.
uint16_t KbdCharIn(kbd_key *key, uint16_t wait, kbd_handle)
{
  // Noted before the outcome is known, so failed reads and reads that find no key are counted too.
  modes_at_read.push_back(mode);
  waits.push_back(wait);
  if (read_fails)
    return 1;
  if (events.empty()) {
    *key = kbd_key{};
    // A waiting read on an empty queue returns an error, since no key could ever arrive and
    // blocking would hang the test.
    return wait == kbd_no_wait ? 0 : 1;
  }
  *key = events.front();
  // Set here for every queued event, including those of press_resize, which fills in only the scan
  // code.
  key->status = kbd_final_char;
  events.pop_front();
  return 0;
}

uint16_t KbdGetStatus(kbd_status *status, kbd_handle)
{
  status->mask = mode;
  return 0;
}

uint16_t KbdSetStatus(const kbd_status *status, kbd_handle)
{
  // Counts each call, even one that sets the mode already in force, so a test can prove that the
  // mode was left alone.
  ++status_changes;
  mode = status->mask;
  return 0;
}

namespace {

TEST(Keys, EveryKeyArrivesWithItsCode)
{
  struct {
    const char *name;
    int is_key_code;
    uint32_t value;
    // A key without a character has its scan code in the high byte, as 0x4B00 for Left; other keys
    // give the character itself.
    uword code;
  } cases[] = {
      {"Enter", 0, '\r', key_enter},
      {"line feed", 0, '\n', key_enter},
      {"keypad Enter", 1, KEY_ENTER, key_enter},
      {"Esc", 0, 27, key_esc},
      {"+", 0, '+', key_plus},
      {"-", 0, '-', key_minus},
      {"Home", 1, KEY_HOME, key_home},
      {"keypad Home", 1, KEY_A1, key_home},
      {"Up", 1, KEY_UP, key_up},
      {"Page Up", 1, KEY_PPAGE, key_pgup},
      {"keypad Page Up", 1, KEY_A3, key_pgup},
      {"End", 1, KEY_END, key_end},
      {"keypad End", 1, KEY_C1, key_end},
      {"Down", 1, KEY_DOWN, key_down},
      {"Page Down", 1, KEY_NPAGE, key_pgdn},
      {"keypad Page Down", 1, KEY_C3, key_pgdn},
      {"F1", 1, KEY_F(1), key_f1},
      {"F10", 1, KEY_F(10), 0x4400},
      {"F12", 1, KEY_F(12), 0x8600},
      {"shifted F1", 1, KEY_F(13), 0x5400},
      {"Left", 1, KEY_LEFT, 0x4B00},
      {"keypad centre", 1, KEY_B2, 0x4C00},
      {"Delete", 1, KEY_DC, 0x5300},
      {"a digit", 0, '7', 55},
      {"a letter", 0, 'q', 'q'},
      {"Backspace", 1, KEY_BACKSPACE, 8},
      {"Delete character", 0, 127, 8},
      {"e acute, as code page 437", 0, 0xE9, 0x82},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    reset_keyboard(kbd_echo_on | kbd_cooked);
    ASSERT_TRUE(press(c.is_key_code, c.value));
    EXPECT_EQ(read_key(), c.code);
  }
}

TEST(Keys, KeysThePcHasNoEventForAreDropped)
{
  kbd_key key{};
  EXPECT_EQ(map_key(1, KEY_MOUSE, &key), 0);
  EXPECT_EQ(map_key(1, KEY_RESIZE, &key), 0);
  EXPECT_EQ(map_key(0, 0x65E5, &key), 0);  // no code page 437 character
}

TEST(Keys, GreyCursorKeysComeWithE0AndKeypadKeysWithZero)
{
  kbd_key key{};
  ASSERT_EQ(map_key(1, KEY_HOME, &key), 1);
  // Both Home keys have scan code 0x47 and differ only in this byte, yet read_key gives key_home
  // for either.
  EXPECT_EQ(key.ch, 0xE0);
  EXPECT_EQ(key.scan, 0x47);
  ASSERT_EQ(map_key(1, KEY_A1, &key), 1);
  EXPECT_EQ(key.ch, 0);
  EXPECT_EQ(key.scan, 0x47);
}

TEST(Keys, AnExtendedKeyIsReadWholeAndLeavesNothingPending)
{
  reset_keyboard(kbd_echo_on | kbd_cooked);
  press(1, KEY_DOWN);
  press(0, 'x');
  EXPECT_EQ(read_key(), key_down);
  EXPECT_EQ(read_key(), 'x');
  // Two keys took two reads, so the extended key came in one event and needed no second call for
  // its scan code.
  EXPECT_EQ(modes_at_read.size(), 2u);
}

TEST(Keys, TheKeyIsReadRawWithoutEchoAndThePreviousModeComesBack)
{
  reset_keyboard(kbd_echo_on | kbd_cooked);
  press(0, 'a');
  EXPECT_EQ(read_key(), 'a');
  ASSERT_EQ(modes_at_read.size(), 1u);
  // The mode seen during the read; the next check sees the one restored after it.
  EXPECT_EQ(modes_at_read[0], kbd_raw | kbd_echo_off);
  EXPECT_EQ(mode, kbd_echo_on | kbd_cooked);
}

TEST(Keys, AKeyboardAlreadyRawWithoutEchoIsLeftAlone)
{
  reset_keyboard(kbd_raw | kbd_echo_off);
  press(0, 'a');
  EXPECT_EQ(read_key(), 'a');
  EXPECT_EQ(status_changes, 0);
  EXPECT_EQ(mode, kbd_raw | kbd_echo_off);
}

TEST(Keys, AFailedReadGivesTheCodeNoCommandUses)
{
  reset_keyboard(kbd_echo_on | kbd_cooked);
  read_fails = true;
  EXPECT_EQ(read_key(), 255u);
  // The mode comes back after a failed read as well.
  EXPECT_EQ(mode, kbd_echo_on | kbd_cooked);
}

TEST(Keys, ReadingWaitsForTheKey)
{
  reset_keyboard(kbd_echo_on | kbd_cooked);
  press(0, 'a');
  EXPECT_EQ(read_key(), 'a');
  EXPECT_EQ(waits, std::vector<uint16_t>{kbd_wait});
}

void press_resize()
{
  // Queued directly, as press would queue nothing: map_key gives no event for KEY_RESIZE.
  kbd_key key{};
  key.scan = kbd_scan_resize;
  events.push_back(key);
}

TEST(Keys, PeekingAnswersEscAndAResizeAndKeepsEveryOtherKeyForLater)
{
  reset_keyboard(kbd_echo_on | kbd_cooked);
  EXPECT_EQ(peek_key(), 0u) << "no key";
  press(1, KEY_DOWN);
  press(0, 'x');
  press(0, 27);
  press(1, KEY_END);
  // To reach Esc, peek_key takes Down and 'x' off the queue and sets them aside. It stops at Esc,
  // so End is still queued for the next peek.
  EXPECT_EQ(peek_key(), key_esc);
  EXPECT_EQ(peek_key(), 0u) << "End waits for read_key";
  press_resize();
  EXPECT_EQ(peek_key(), key_resize);
  // The keys set aside come back in the order they were typed, without the Esc and the resize
  // already answered.
  EXPECT_EQ(read_key(), key_down);
  EXPECT_EQ(read_key(), 'x');
  EXPECT_EQ(read_key(), key_end);
  for (uint16_t wait : std::vector<uint16_t>(waits.begin(), waits.end() - 1))
    EXPECT_EQ(wait, kbd_no_wait);
  for (uint16_t m : modes_at_read)
    EXPECT_EQ(m, kbd_raw | kbd_echo_off);
  EXPECT_EQ(mode, kbd_echo_on | kbd_cooked);
}

TEST(Keys, AResizeReadsAsItsOwnCode)
{
  reset_keyboard(kbd_raw | kbd_echo_off);
  press_resize();
  press(0, 'q');
  EXPECT_EQ(read_key(), key_resize);
  EXPECT_EQ(read_key(), 'q');
}

TEST(Keys, TypeAheadBeyondItsRoomIsDropped)
{
  reset_keyboard(kbd_raw | kbd_echo_off);
  // Forty keys, 'a' to 'z' and then 'a' to 'n', are more than peek_key can set aside.
  for (int k = 0; k < 40; k++)
    press(0, (uint32_t)('a' + k % 26));
  EXPECT_EQ(peek_key(), 0u);
  EXPECT_TRUE(events.empty()) << "every key was taken";
  // The peek emptied the queue but kept only the first 16 keys, 'a' to 'p'. Once those are read,
  // the '!' queued after it comes next, and none of the other 24 turns up.
  press(0, '!');
  for (int k = 0; k < 16; k++)
    EXPECT_EQ(read_key(), (uword)('a' + k)) << k;
  EXPECT_EQ(read_key(), '!') << "the next key comes from the keyboard again";
}

TEST(Keys, TheCursorShapeIsAlwaysZero)
{
  // Setting a shape has no effect on what is read back.
  set_cursor_shape(0x0607);
  EXPECT_EQ(get_cursor_shape(), 0u);
}

}  // namespace
