// Curses keys to PC key events.
#include "platform/os2/terminal/key_map.h"

#include <curses.h>

#include "platform/os2/terminal/cp437.h"

struct key_event {
  int code;  // curses key code
  uint8_t ch;
  uint8_t scan;
};

// The keypad's keys with NumLock off give character 0; the cursor block and
// the keys above it 0xE0. Function keys F13 to F24 are F1 to F12 shifted.
static const key_event function_keys[] = {
    {KEY_HOME, 0xE0, 0x47}, {KEY_UP, 0xE0, 0x48},     {KEY_PPAGE, 0xE0, 0x49},
    {KEY_LEFT, 0xE0, 0x4B}, {KEY_RIGHT, 0xE0, 0x4D},  {KEY_END, 0xE0, 0x4F},
    {KEY_DOWN, 0xE0, 0x50}, {KEY_NPAGE, 0xE0, 0x51},  {KEY_IC, 0xE0, 0x52},
    {KEY_DC, 0xE0, 0x53},   {KEY_A1, 0, 0x47},        {KEY_A3, 0, 0x49},
    {KEY_B2, 0, 0x4C},      {KEY_C1, 0, 0x4F},        {KEY_C3, 0, 0x51},
    {KEY_ENTER, 13, 0x1C},  {KEY_BACKSPACE, 8, 0x0E}, {KEY_BTAB, 0, 0x0F},
    {KEY_F(1), 0, 0x3B},    {KEY_F(2), 0, 0x3C},      {KEY_F(3), 0, 0x3D},
    {KEY_F(4), 0, 0x3E},    {KEY_F(5), 0, 0x3F},      {KEY_F(6), 0, 0x40},
    {KEY_F(7), 0, 0x41},    {KEY_F(8), 0, 0x42},      {KEY_F(9), 0, 0x43},
    {KEY_F(10), 0, 0x44},   {KEY_F(11), 0, 0x85},     {KEY_F(12), 0, 0x86},
    {KEY_F(13), 0, 0x54},   {KEY_F(14), 0, 0x55},     {KEY_F(15), 0, 0x56},
    {KEY_F(16), 0, 0x57},   {KEY_F(17), 0, 0x58},     {KEY_F(18), 0, 0x59},
    {KEY_F(19), 0, 0x5A},   {KEY_F(20), 0, 0x5B},     {KEY_F(21), 0, 0x5C},
    {KEY_F(22), 0, 0x5D},   {KEY_F(23), 0, 0x87},     {KEY_F(24), 0, 0x88},
};

// The keypad's character keys, by extended terminfo name, and what xterm
// and tmux send for them in application keypad mode.
struct keypad_key {
  const char *capability;
  const char *usual;
  uint8_t ch;
  uint8_t scan;
};
static const keypad_key keypad_keys[] = {
    {"kpADD", "\033Ok", '+', 0x4E}, {"kpSUB", "\033Om", '-', 0x4A}, {"kpMUL", "\033Oj", '*', 0x37},
    {"kpDIV", "\033Oo", '/', 0x35}, {"kpDOT", "\033On", '.', 0x53}, {"kpZRO", "\033Op", '0', 0x52},
};
constexpr int keypad_count = sizeof keypad_keys / sizeof keypad_keys[0];
static int keypad_codes[keypad_count];

// What terminals send for the cursor block and function keys, in both cursor
// modes, whatever their terminfo entry says: a terminal runs under another
// name more often than not (tmux and screen under xterm's).
struct key_sequence {
  const char *sequence;
  int code;
};
static const key_sequence common_sequences[] = {
    {"\033[A", KEY_UP},      {"\033OA", KEY_UP},      {"\033[B", KEY_DOWN},
    {"\033OB", KEY_DOWN},    {"\033[C", KEY_RIGHT},   {"\033OC", KEY_RIGHT},
    {"\033[D", KEY_LEFT},    {"\033OD", KEY_LEFT},    {"\033[H", KEY_HOME},
    {"\033OH", KEY_HOME},    {"\033[1~", KEY_HOME},   {"\033[7~", KEY_HOME},
    {"\033[F", KEY_END},     {"\033OF", KEY_END},     {"\033[4~", KEY_END},
    {"\033[8~", KEY_END},    {"\033[5~", KEY_PPAGE},  {"\033[6~", KEY_NPAGE},
    {"\033[2~", KEY_IC},     {"\033[3~", KEY_DC},     {"\033[E", KEY_B2},
    {"\033OE", KEY_B2},      {"\033OM", KEY_ENTER},   {"\033OP", KEY_F(1)},
    {"\033OQ", KEY_F(2)},    {"\033OR", KEY_F(3)},    {"\033OS", KEY_F(4)},
    {"\033[11~", KEY_F(1)},  {"\033[12~", KEY_F(2)},  {"\033[13~", KEY_F(3)},
    {"\033[14~", KEY_F(4)},  {"\033[15~", KEY_F(5)},  {"\033[17~", KEY_F(6)},
    {"\033[18~", KEY_F(7)},  {"\033[19~", KEY_F(8)},  {"\033[20~", KEY_F(9)},
    {"\033[21~", KEY_F(10)}, {"\033[23~", KEY_F(11)}, {"\033[24~", KEY_F(12)},
};

void learn_terminal_keys()
{
  for (const key_sequence &key : common_sequences) {
    if (key_defined(key.sequence) == 0)
      define_key(key.sequence, key.code);
  }
  for (int i = 0; i < keypad_count; ++i) {
    const char *sequence = tigetstr(keypad_keys[i].capability);
    if (sequence == NULL || sequence == (const char *)-1)
      sequence = keypad_keys[i].usual;
    int code = key_defined(sequence);
    if (code == 0) {
      code = KEY_MAX + 1 + i;
      define_key(sequence, code);
    }
    keypad_codes[i] = code > 0 ? code : 0;
  }
}

static int map_key_code(int code, kbd_key *key)
{
  for (const key_event &event : function_keys) {
    if (event.code == code) {
      key->ch = event.ch;
      key->scan = event.scan;
      return 1;
    }
  }
  for (int i = 0; i < keypad_count; ++i) {
    if (keypad_codes[i] != 0 && keypad_codes[i] == code) {
      key->ch = keypad_keys[i].ch;
      key->scan = keypad_keys[i].scan;
      return 1;
    }
  }
  return 0;
}

// Scan codes of the character keys the program may meet; others get 0.
static uint8_t scan_of_char(uint32_t ch)
{
  switch (ch) {
  case 0:
    return 0x03;
  case 8:
    return 0x0E;
  case 9:
    return 0x0F;
  case 13:
    return 0x1C;
  case 27:
    return 0x01;
  case '-':
    return 0x0C;
  case '+':
    return 0x0D;
  default:
    return 0;
  }
}

static int map_char(uint32_t ch, kbd_key *key)
{
  if (ch == 10)
    ch = 13;
  if (ch == 127)
    ch = 8;
  if (ch >= 128) {
    const int pc = unicode_to_cp437(ch);
    if (pc < 0)
      return 0;
    ch = (uint32_t)pc;
  }
  key->ch = (uint8_t)ch;
  key->scan = scan_of_char(ch);
  return 1;
}

int map_key(int is_key_code, uint32_t value, kbd_key *key)
{
  *key = kbd_key{};
  return is_key_code ? map_key_code((int)value, key) : map_char(value, key);
}
