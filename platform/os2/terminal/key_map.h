// Keys as curses reads them, turned into the PC key events of the keyboard
// subsystem: a character with its scan code, or character 0 (keypad,
// function keys) or 0xE0 (the separate cursor block) and the scan code.
#ifndef KELVORIT_TERMINAL_KEY_MAP_H
#define KELVORIT_TERMINAL_KEY_MAP_H

#include <stdint.h>

#include "platform/os2/kbdcalls.h"

// value is a curses key code from wgetch when is_key_code is set, else a
// character: a byte below 128, or the character the bytes of one multibyte
// sequence in the locale make. 1 and *key filled in, or 0 for a key the PC has no
// event for.
int map_key(int is_key_code, uint32_t value, kbd_key *key);

// Teaches curses the sequences terminals commonly send for the cursor and
// function keys besides those of their terminfo entry, and learns the codes
// curses gave the keypad's + - * / . keys, which terminfo names only as
// extended capabilities. Called once the terminal is set up.
void learn_terminal_keys();

#endif
