// An in-memory drive and keyboard behind the platform services, for tests.
#ifndef KELVORIT_FAKE_PLATFORM_H
#define KELVORIT_FAKE_PLATFORM_H

#include <functional>
#include <string>
#include <vector>

#include "platform/program_hooks.h"
#include "platform/services.h"

// Forgets every drive, key and search; the current drive becomes C (2).
void fake_reset();
// Drive number for get_current_drive; -1 makes the query fail.
void fake_set_current_drive(sword drive);
// Allocation of a drive: total 0 makes the size query fail (the default).
void fake_set_disk_space(uword drive, bytes64 total, bytes64 used);

// Paths are given as the program's patterns name them, "C:" for the root of
// drive C and "C:\DOS\BIN" below it. Adding a path adds its parents too.
void fake_add_dir(const std::string &path);
// A file whose disk use is its length, or alloc bytes.
void fake_add_file(const std::string &path, bytes64 size);
void fake_add_file(const std::string &path, bytes64 size, bytes64 alloc);
// Every drive learn_drive_unit was given, in order.
const std::vector<uword> &fake_learned_drives();
// The directory's search fails, as for a directory that can't be read.
void fake_set_unreadable(const std::string &path);
// The directory's search fails after handing out count entries ("." and ".."
// included), as when a directory vanishes while it is read.
void fake_set_failing_after(const std::string &path, int count);
// delete_file and delete_dir of the path answer code and leave the entry
// (0: they delete it, the default).
void fake_set_refusal(const std::string &path, uword code);
// Every path given to delete_file or delete_dir, in order.
const std::vector<std::string> &fake_deletes();
// Whether the drive holds the entry.
bool fake_has(const std::string &path);
// From now on first_failed_dir names the directory of the first search that
// fails but for a root, as the DOS program's does where no drive has a
// critical error; without this call it names none, as the OS/2 program's.
void fake_keep_failed_dir();
// Patterns longer than length characters fail, as a DOS refuses a path too
// long for it.
void fake_set_longest_pattern(size_t length);
// Every pattern given to find_first_entry, in order.
const std::vector<std::string> &fake_patterns();
// Searches started while the one before was still open (no find_close).
int fake_overlapping_searches();

// How take_directory answers: directory_not_taken (the default, as DOS
// does), directory_taken (the directory becomes current drive drive) or
// directory_refused.
void fake_set_directory_answer(uword answer, sword drive = 2);
// Every path given to take_directory, in order.
const std::vector<std::string> &fake_directories();
// How take_directory_name answers, directory_not_taken by default; a name
// taken makes the drive of fake_set_directory_answer current.
void fake_set_name_answer(uword answer);
// Every argument given to take_directory_name, in order.
const std::vector<std::string> &fake_names();
// What directory_usage gives; "" by default.
void fake_set_directory_usage(const std::string &lines);

// Keys handed out by read_key in order; Esc once they run out.
void fake_push_keys(const std::vector<uword> &keys);
// A click of the mouse at col, row after the keys pushed so far: read_key
// gives key_click and mouse_cell that cell from then on. Without one the
// fake has no mouse, as DOS has none.
void fake_push_click(sword col, sword row);
// Called at each read_key before the key is handed out.
void fake_on_read_key(std::function<void()> hook);
// What peek_key answers, one value a call (0: no key), then 0 once they run
// out.
void fake_push_peeks(const std::vector<uword> &answers);
// Called at each peek_key before its answer is given.
void fake_on_peek_key(std::function<void()> hook);
int fake_peek_count();                    // peek_key calls since the reset
uword fake_cursor_shape();                // the shape last set, 0xFFFF before any
void fake_set_cursor_shape(uword shape);  // what get_cursor_shape gives

// Replaces text_char_size; by default every byte is one character one column
// wide. An empty function puts the default back. A name's character shows
// as its own bytes, measured the same way.
void fake_set_text_char_size(std::function<uword(const char *, uword *)> rule);

#endif
