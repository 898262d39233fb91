// The common beginning of two byte strings, by halving the part still in
// question: memcmp compares whole blocks, so the cost is that of one pass
// over the shorter string, whatever its length.
#include "platform/os2/scanner/common_prefix.h"

#include <string.h>

size_t common_prefix(std::string_view a, std::string_view b)
{
  size_t at = 0;
  size_t left = a.size() < b.size() ? a.size() : b.size();
  while (left > 16) {
    const size_t half = left / 2;
    if (memcmp(a.data() + at, b.data() + at, half) == 0) {
      at += half;
      left -= half;
    } else {
      left = half;
    }
  }
  while (left > 0 && a[at] == b[at]) {
    at++;
    left--;
  }
  return at;
}
