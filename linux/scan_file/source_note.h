// What the status line says of where the tree came from, when that is not
// a drive: the file a scan was read back from and when it was made, or the
// change since an earlier scan.
#ifndef KELVORIT_SOURCE_NOTE_H
#define KELVORIT_SOURCE_NOTE_H

#include "linux/scan_file/import.h"

// The tree is read from the file named name, which facts describe.
void source_from_file(const char *name, const import_facts &facts);
// The tree is count scans read back from files, made from first to last.
void source_from_files(size_t count, uint64_t first, uint64_t last);
// The tree is the newest of a history (history.h) whose first scan was made
// at first, its last at last (0: the drive is scanned now).
void source_history(uint64_t first, uint64_t last);
// The tree is compared with an earlier scan, which old describes.
void source_compared_with(const import_facts &old);

// The date and time of a timestamp in the local time zone, "YYYY-MM-DD HH:MM";
// "an unknown time" for 0 and for a time past the year 9999.
std::string source_time(uint64_t timestamp);

#endif
