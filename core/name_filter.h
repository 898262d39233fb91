// The filter of the files counted: patterns of names, applied to every file
// the scan, a re-reading and the files box meet. Directories are never
// filtered: a directory that holds no matching file counts 0.
#ifndef KELVORIT_NAME_FILTER_H
#define KELVORIT_NAME_FILTER_H

#include "platform/target.h"

// The longest filter, its terminator included.
constexpr size_t filter_size = 64;

// The patterns in force, separated by blanks; "" counts every file.
extern char file_filter[filter_size];

// Whether name passes patterns: blank-separated patterns of * (any run of
// characters, none included) and ? (any one character), each one with a !
// before it leaving out the names it matches. A name passes when it matches
// a pattern without ! (or there is none) and no pattern with !. Letters
// match in either case, ASCII letters only: bytes from 0x80 on match only
// themselves. A name without a dot matches as if it ended in one, as DOS
// and OS/2 match names: *.* matches every name, *. the names without an
// extension.
uword name_passes(const char *name, const char *patterns);

// Whether the file name counts under file_filter.
uword file_counted(const char *name);

#endif
