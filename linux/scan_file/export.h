// The export of a scan in the JSON format ncdu and gdu read (version 1.2):
// every listing the directory search gives during the scan is written as it
// comes, so the file grows with the scan and nothing of it is held.
#ifndef KELVORIT_SCAN_EXPORT_H
#define KELVORIT_SCAN_EXPORT_H

#include <string_view>

#include "platform/os2/doscalls.h"
#include "platform/os2/scanner/dir_listing.h"

// Starts an export to path ("-": standard output), named shown in messages,
// of a tree whose top directory is named root_name. The file is written
// under a temporary name beside path and takes path's name only when whole;
// a device or a pipe is written into where that is safe (export_target.h).
// false after a message on standard error.
bool export_open(const char *path, const char *shown, const char *root_name);

// Records the listing the search gave for the directory with key (see
// drives.h), or that its search failed with rc; nothing unless an export is
// open.
void export_listing(std::string_view key, os2_rc rc, const dir_listing &listing);

// Ends the tree and the file. true when the file was written whole; false
// after a message naming the file and the reason, and then nothing is left
// under its name. complete is false when the scan left directories out.
bool export_close(bool complete);

// The scan did not come to its end: the file is let go of, nothing is left
// under its name.
void export_abandon();

#endif
