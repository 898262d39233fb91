// Platform services: current drive, drive size, directory search, keyboard,
// cursor shape and the width of text on screen. One implementation per target
// lives under platform/dos/ and platform/os2/.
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

// The cell of the last key_click, 1-based; 0 when there has been none (on a
// platform without a mouse, always).
uword mouse_cell(sword *col, sword *row);

// A command-line argument that names a directory (it begins with '/' or
// '.', which no drive letter does). Where the system can show a directory as
// a drive, the directory becomes the current drive; where it can't, the
// argument is not taken and stays what it was, an invalid drive letter.
enum : uword {
  directory_not_taken = 0,
  directory_taken = 1,    // the directory is the current drive now
  directory_refused = 2,  // no directory that can be read; the reason is
                          // on standard error
};
uword take_directory(const char *path);
// The usage's lines on the directory argument and any options the program
// has besides, each ending in a newline; "" where there are none.
const char *directory_usage();

// Where the tree comes from elsewhere than a drive (a scan read back from a
// file), the sentence the status line shows instead of the drive's summary,
// written into text (size bytes); 1, or 0 where the drive's own summary
// stands.
uword source_summary(char *text, size_t size);

// Where the tree is compared with an earlier scan: the width of the column
// that shows each directory's change, its trailing blank included (0: there
// is no such column), and the text of the change of directory dir (an index
// into the directory table), at most change_text_size - 1 characters.
constexpr size_t change_text_size = 16;
uword change_width();
void change_text(uword dir, char *text);
// Where there is such a column: the change of directory dir's whole size,
// *grew 1 and *bytes the bytes it grew by (a new directory: all of them), or
// *grew 0 and *bytes the bytes it shrank by (one that is gone: all it had).
void change_amount(uword dir, uword *grew, bytes64 *bytes);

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
