// The 64-bit division helpers the compiler calls in 32-bit code. The
// compiler's own library is built for 32-bit mode and can't be linked here.
#include <stdint.h>

#include "libc_names.h"

namespace {

// Quotient of n / d, and the remainder in *rest; d is not 0.
uint64_t divide(uint64_t n, uint64_t d, uint64_t *rest)
{
  if ((n >> 32) == 0 && (d >> 32) == 0) {
    *rest = (uint32_t)n % (uint32_t)d;
    return (uint32_t)n / (uint32_t)d;
  }
  uint64_t q = 0;
  uint64_t r = 0;
  int bit = 63;
  while (bit >= 0 && (n >> bit) == 0)
    bit--;
  for (; bit >= 0; bit--) {
    uint64_t carry = r >> 63;  // r doubled leaves 64 bits when d is that large
    r = (r << 1) | ((n >> bit) & 1);
    if (carry || r >= d) {
      r -= d;
      q |= (uint64_t)1 << bit;
    }
  }
  *rest = r;
  return q;
}

uint64_t magnitude(int64_t v)
{
  return v < 0 ? 0 - (uint64_t)v : (uint64_t)v;
}

}  // namespace

KEL_LIBC_BEGIN

uint64_t __udivdi3(uint64_t n, uint64_t d)
{
  uint64_t r;
  return divide(n, d, &r);
}

uint64_t __umoddi3(uint64_t n, uint64_t d)
{
  uint64_t r;
  divide(n, d, &r);
  return r;
}

// Quotients round toward zero; a remainder has the sign of the dividend.
int64_t __divdi3(int64_t n, int64_t d)
{
  uint64_t r;
  uint64_t q = divide(magnitude(n), magnitude(d), &r);
  return (n < 0) != (d < 0) ? (int64_t)(0 - q) : (int64_t)q;
}

int64_t __moddi3(int64_t n, int64_t d)
{
  uint64_t r;
  divide(magnitude(n), magnitude(d), &r);
  return n < 0 ? (int64_t)(0 - r) : (int64_t)r;
}

// Quotient and remainder at once, where the code needs both.
uint64_t __udivmoddi4(uint64_t n, uint64_t d, uint64_t *rest)
{
  uint64_t r;
  uint64_t q = divide(n, d, &r);
  if (rest)
    *rest = r;
  return q;
}

int64_t __divmoddi4(int64_t n, int64_t d, int64_t *rest)
{
  if (rest)
    *rest = __moddi3(n, d);
  return __divdi3(n, d);
}

KEL_LIBC_END
