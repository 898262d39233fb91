// What the columns of changes are made of: a directory of the list named as
// a scan read back names it, and a change of size as a text.
#ifndef KELVORIT_CHANGE_PARTS_H
#define KELVORIT_CHANGE_PARTS_H

#include <string>

#include "platform/target.h"

// The key of directory dir (an index into the directory table): the names
// below the root, a 0 byte between them.
std::string dir_key(uword dir);

// "+1234MB", "-300kb", "0b": the size text of the change from then to now,
// with its sign.
std::string signed_size(bytes64 now, bytes64 then);

#endif
