// How far two keys or paths begin alike, found a block of bytes at a time:
// a deep directory's key is long, and the scan compares each one with the
// key before it.
#ifndef KELVORIT_COMMON_PREFIX_H
#define KELVORIT_COMMON_PREFIX_H

#include <stddef.h>

#include <string_view>

// The length of the longest beginning a and b have in common.
size_t common_prefix(std::string_view a, std::string_view b);
// The same of the terminated text and of prefix, which holds no 0 byte:
// text is read no further than its terminator.
size_t common_prefix_of_text(const char *text, std::string_view prefix);

#endif
