// What the stand-in's calls that delete offer the Linux program besides the
// calls themselves.
#ifndef KELVORIT_FILE_CALLS_H
#define KELVORIT_FILE_CALLS_H

#include <string>

// The directory that holds the entry path names ("X:\dir\name"), opened as
// DosDelete opens it (no link followed on the way, the drive's own mount),
// and the entry's name as the host spells it into *name; -1 when there is
// no such directory or the path names a drive's root. The caller closes it.
int open_holding_dir(const char *path, std::string *name);

#endif
