// The common beginning of two byte strings, by halving the part still in
// question: memcmp and strncmp compare whole blocks, so the cost is that of
// one pass over the shorter string, whatever its length.
#include "platform/os2/scanner/common_prefix.h"

#include <string.h>

namespace {

// How many bytes the two begin with alike, left at most; same(at, n) tells
// whether their n bytes from at are alike.
template <class same_bytes> size_t common_part(size_t left, same_bytes same)
{
  size_t at = 0;
  while (left > 16) {
    const size_t half = left / 2;
    if (same(at, half)) {
      at += half;
      left -= half;
    } else {
      left = half;
    }
  }
  while (left > 0 && same(at, 1)) {
    at++;
    left--;
  }
  return at;
}

}  // namespace

size_t common_prefix(std::string_view a, std::string_view b)
{
  return common_part(a.size() < b.size() ? a.size() : b.size(), [&](size_t at, size_t n) {
    return memcmp(a.data() + at, b.data() + at, n) == 0;
  });
}

// strncmp stops at the text's terminator, which differs from every byte of
// prefix.
size_t common_prefix_of_text(const char *text, std::string_view prefix)
{
  return common_part(prefix.size(), [&](size_t at, size_t n) {
    return strncmp(text + at, prefix.data() + at, n) == 0;
  });
}
