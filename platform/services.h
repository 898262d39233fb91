// Platform services, the system's calls: current drive, drive size,
// directory search, keyboard, cursor shape and the width of text on screen.
// One implementation per target lives under platform/dos/ and platform/os2/.
// What a program adds to the run is in program_hooks.h.
#ifndef KELVORIT_SERVICES_H
#define KELVORIT_SERVICES_H

#include "platform/target.h"

// One result of a directory search step.
struct find_entry {
  char name[name_size];  // the entry's name, without any path
  bytes64 size;          // the file's size in bytes
  uword is_dir;          // 1 for a directory, else 0
};

// Key codes: a character key gives its character, any other key its scan
// code × 256.
enum : uword {
  key_enter = 13,
  key_esc = 27,
  key_plus = 43,
  key_minus = 45,
  key_home = 0x4700,
  key_up = 0x4800,
  key_pgup = 0x4900,
  key_end = 0x4F00,
  key_down = 0x5000,
  key_pgdn = 0x5100,
  key_f1 = 0x3B00,
  key_left = 0x4B00,
  key_right = 0x4D00,
  key_size_order = 's',
  key_name_order = 'n',
  key_files = 'f',
  key_help = '?',
  // The screen has changed its size (a terminal was resized); no key of a
  // PC keyboard has this code.
  key_resize = 0xFF00,
  // The mouse, where the platform has one: a press of the left button, at
  // the cell mouse_cell gives, and the wheel turned up or down a notch.
  key_click = 0xFE00,
  key_wheel_up = 0xFD00,
  key_wheel_down = 0xFC00,
};

// Number of the current drive, 0 = A; -1 when it can't be had.
sword get_current_drive();

// Capacity of drive 0 = A, 1 = B ... in bytes, and its used bytes in *used;
// 0 when the size can't be had, and then *used is left alone.
bytes64 get_disk_space(uword drive, bytes64 *used);

// 1 when the directory the program was started in can be read; 0 when it
// can't (on Linux: it has been removed), and then a message saying so has
// gone to standard error. Called before the screen is taken.
uword start_dir_ready();

// The directory search. pattern is a drive, a directory path and "*.*".
// 0 when an entry was found and *entry holds it; non-zero when no entry was
// found or the search failed. Only one search is under way at a time.
//
// The one non-zero result with a meaning of its own is no_more_entries (18,
// "no more files" to both DOS and OS/2): find_next_entry gives it at the end
// of the directory, and find_first_entry for a directory that exists but has
// no entries at all, whatever code the system itself gives for that. Every
// other non-zero result is a search that failed: the directory could not be
// read (missing, vanished, access refused, a pattern the system refuses), and
// the scan counts it as such.
constexpr uword no_more_entries = 18;
uword find_first_entry(const char *pattern, find_entry *entry);
uword find_next_entry(find_entry *entry);
void find_close();
// The directory of the first search that failed since the program started,
// as the system was asked for it ("A:\GAMES\SAVES", and "A:\" for a
// drive's root), where the system's refusals are worth naming (DOS: a path
// too long for it, a drive that isn't ready); 0 when none has failed, and on
// a system where the count of directories that could not be read says it
// all.
const char *first_failed_dir();

// Waits for a key and returns its code.
uword read_key();
// Looks, without waiting, whether Esc or a resize has come: returns key_esc
// or key_resize, taken out, or 0. Every other key stays for read_key.
uword peek_key();

uword get_cursor_shape();
void set_cursor_shape(uword shape);

// The character that starts at s, which is not at its terminator: returns how
// many bytes it takes and puts its width in screen columns (1 or 2) into
// *cols; returns 0 when the bytes there form no character that can be shown.
uword text_char_size(const char *s, uword *cols);

// The longest text that shows one character of a name.
constexpr uword shown_char_size = 8;

// How one character of a name shows on screen.
struct shown_char {
  uword size;                  // bytes of the name it takes
  uword cols;                  // screen columns; 0 for a mark that joins the character before
  uword length;                // bytes of text
  char text[shown_char_size];  // the text the console is given for it
};

// The character of a name that starts at s, which is not at its terminator:
// returns 1 and fills *shown in; returns 0 when the bytes there form no
// character that can be shown. Names are in the system's character set,
// which need not be the one the console's text uses.
uword show_name_char(const char *s, shown_char *shown);

#endif
