// The floating-point helpers the compiler calls where there is no maths
// coprocessor (the DOS program is compiled with -mno-80387): IEEE single and
// double arithmetic in integers, every result rounded to nearest, ties to
// even, as the host computes it. Only what the program uses is here.
//
// A float is computed as the double it widens to, and the result narrowed:
// a double has more than twice a float's bits and two more, so a quotient
// rounded first to a double and then to a float is the float quotient
// rounded once.
#include <stdint.h>

#include "libc_names.h"

namespace {

// A binary format: its significand's bits (the hidden bit counted) and its
// exponent field's width.
struct float_format {
  int precision;
  int exponent_bits;
};

constexpr float_format double_format = {53, 11};
constexpr float_format single_format = {24, 8};

constexpr int nan_class = 2;
constexpr int inf_class = 1;
constexpr int finite_class = 0;

// A value as sign × significand × 2^exponent; sticky when non-zero bits lie
// below the significand, so that it rounds as the exact value would.
struct unpacked {
  int sign;
  int kind;
  int exponent;
  uint64_t significand;
  int sticky;
};

int bias(const float_format &f)
{
  return (1 << (f.exponent_bits - 1)) - 1;
}

uint64_t field_max(const float_format &f)
{
  return ((uint64_t)1 << f.exponent_bits) - 1;
}

uint64_t sign_bit(const float_format &f)
{
  return (uint64_t)1 << (f.precision - 1 + f.exponent_bits);
}

uint64_t infinity_bits(const float_format &f)
{
  return field_max(f) << (f.precision - 1);
}

uint64_t quiet_nan_bits(const float_format &f)
{
  return infinity_bits(f) | ((uint64_t)1 << (f.precision - 2));
}

unpacked unpack(uint64_t bits, const float_format &f)
{
  const uint64_t fraction = bits & (((uint64_t)1 << (f.precision - 1)) - 1);
  const uint64_t field = (bits >> (f.precision - 1)) & field_max(f);
  unpacked u = {(bits & sign_bit(f)) != 0, finite_class, 0, fraction, 0};
  if (field == field_max(f)) {
    u.kind = fraction ? nan_class : inf_class;
    return u;
  }
  const int lowest = 1 - bias(f) - (f.precision - 1);
  if (field == 0) {
    u.exponent = lowest;
    return u;
  }
  u.significand = fraction | ((uint64_t)1 << (f.precision - 1));
  u.exponent = lowest + (int)field - 1;
  return u;
}

// The bits of v rounded to format f.
uint64_t pack(unpacked v, const float_format &f)
{
  const uint64_t sign = v.sign ? sign_bit(f) : 0;
  if (v.kind == nan_class)
    return quiet_nan_bits(f);
  if (v.kind == inf_class)
    return sign | infinity_bits(f);
  if (v.significand == 0)
    return sign;
  while ((v.significand >> 63) == 0) {
    v.significand <<= 1;
    v.exponent--;
  }
  // The value lies in [2^top, 2^(top + 1)); below the lowest normal
  // exponent the significand has fewer bits.
  const int top = v.exponent + 63;
  const int lowest_normal = 1 - bias(f);
  int shift = 64 - f.precision;
  int field = top + bias(f) - 1;
  if (top < lowest_normal) {
    shift += lowest_normal - top;
    field = 0;
  }
  uint64_t kept = 0;
  uint64_t rest = v.significand;
  uint64_t half = (uint64_t)1 << 63;
  if (shift < 64) {
    kept = v.significand >> shift;
    rest = v.significand & (((uint64_t)1 << shift) - 1);
    half = (uint64_t)1 << (shift - 1);
  } else if (shift > 64) {
    half = 0;
  }
  const int above_half = rest > half || (rest == half && v.sticky);
  if (half != 0 && (above_half || (rest == half && (kept & 1))))
    kept++;
  const uint64_t bits = ((uint64_t)field << (f.precision - 1)) + kept;
  return sign | (bits >= infinity_bits(f) ? infinity_bits(f) : bits);
}

uint64_t bits_of(double d)
{
  union {
    double d;
    uint64_t u;
  } pun = {d};
  return pun.u;
}

double double_of(uint64_t u)
{
  union {
    uint64_t u;
    double d;
  } pun = {u};
  return pun.d;
}

uint32_t bits_of(float x)
{
  union {
    float x;
    uint32_t u;
  } pun = {x};
  return pun.u;
}

float float_of(uint64_t u)
{
  union {
    uint32_t u;
    float x;
  } pun = {(uint32_t)u};
  return pun.x;
}

unpacked from_integer(int sign, uint64_t magnitude)
{
  return {sign, finite_class, 0, magnitude, 0};
}

// The 128-bit product of a and b, as its high 64 bits and a sticky note of
// the low ones, once shifted so that the high part holds all the bits.
void multiply_wide(uint64_t a, uint64_t b, unpacked *out)
{
  const uint64_t a_lo = (uint32_t)a, a_hi = a >> 32;
  const uint64_t b_lo = (uint32_t)b, b_hi = b >> 32;
  const uint64_t low = a_lo * b_lo;
  const uint64_t mid1 = a_hi * b_lo;
  const uint64_t mid2 = a_lo * b_hi;
  const uint64_t mid = (low >> 32) + (uint32_t)mid1 + (uint32_t)mid2;
  uint64_t hi = a_hi * b_hi + (mid1 >> 32) + (mid2 >> 32) + (mid >> 32);
  uint64_t lo = (mid << 32) | (uint32_t)low;
  int shift = 0;
  while ((hi >> shift) != 0)
    shift++;
  if (shift == 0) {
    out->significand = lo;
    return;
  }
  out->significand = (hi << (64 - shift)) | (lo >> shift);
  if (shift < 64)
    out->sticky = (lo & (((uint64_t)1 << shift) - 1)) != 0;
  out->exponent += shift;
}

double multiply(double a, double b)
{
  const unpacked x = unpack(bits_of(a), double_format);
  const unpacked y = unpack(bits_of(b), double_format);
  unpacked r = {x.sign ^ y.sign, finite_class, x.exponent + y.exponent, 0, 0};
  const int x_zero = x.kind == finite_class && x.significand == 0;
  const int y_zero = y.kind == finite_class && y.significand == 0;
  if (x.kind == nan_class || y.kind == nan_class || (x.kind == inf_class && y_zero) ||
      (y.kind == inf_class && x_zero))
    r.kind = nan_class;
  else if (x.kind == inf_class || y.kind == inf_class)
    r.kind = inf_class;
  else
    multiply_wide(x.significand, y.significand, &r);
  return double_of(pack(r, double_format));
}

double divide(double a, double b)
{
  unpacked x = unpack(bits_of(a), double_format);
  unpacked y = unpack(bits_of(b), double_format);
  unpacked r = {x.sign ^ y.sign, finite_class, 0, 0, 0};
  const int x_zero = x.kind == finite_class && x.significand == 0;
  const int y_zero = y.kind == finite_class && y.significand == 0;
  if (x.kind == nan_class || y.kind == nan_class || (x.kind == inf_class && y.kind == inf_class) ||
      (x_zero && y_zero))
    r.kind = nan_class;
  else if (x.kind == inf_class || y_zero)
    r.kind = inf_class;
  else if (y.kind == inf_class || x_zero)
    r.significand = 0;
  else {
    // Both significands with their top bit at bit 52, then 64 bits of the
    // quotient by long division; the remainder is the sticky note.
    for (; (x.significand >> 52) == 0; x.exponent--)
      x.significand <<= 1;
    for (; (y.significand >> 52) == 0; y.exponent--)
      y.significand <<= 1;
    uint64_t rest = x.significand;
    uint64_t quotient = 0;
    for (int i = 0; i < 64; i++) {
      quotient <<= 1;
      if (rest >= y.significand) {
        rest -= y.significand;
        quotient |= 1;
      }
      rest <<= 1;
    }
    r.significand = quotient;
    r.sticky = rest != 0;
    r.exponent = x.exponent - y.exponent - 63;
  }
  return double_of(pack(r, double_format));
}

// -1, 0 or 1 as a is below, equal to or above b; 2 when either is NaN.
int compare(uint64_t a, uint64_t b, const float_format &f)
{
  const unpacked x = unpack(a, f);
  const unpacked y = unpack(b, f);
  if (x.kind == nan_class || y.kind == nan_class)
    return 2;
  const uint64_t magnitude = sign_bit(f) - 1;
  if ((a & magnitude) == 0 && (b & magnitude) == 0)
    return 0;
  if (x.sign != y.sign)
    return x.sign ? -1 : 1;
  if ((a & magnitude) == (b & magnitude))
    return 0;
  const int below = (a & magnitude) < (b & magnitude);
  return below != x.sign ? -1 : 1;
}

}  // namespace

KEL_LIBC_BEGIN

double __muldf3(double a, double b)
{
  return multiply(a, b);
}

double __divdf3(double a, double b)
{
  return divide(a, b);
}

double __extendsfdf2(float a)
{
  return double_of(pack(unpack(bits_of(a), single_format), double_format));
}

float __truncdfsf2(double a)
{
  return float_of(pack(unpack(bits_of(a), double_format), single_format));
}

float __divsf3(float a, float b)
{
  return __truncdfsf2(divide(__extendsfdf2(a), __extendsfdf2(b)));
}

double __floatundidf(uint64_t u)
{
  return double_of(pack(from_integer(0, u), double_format));
}

double __floatunsidf(uint32_t u)
{
  return double_of(pack(from_integer(0, u), double_format));
}

double __floatdidf(int64_t i)
{
  const uint64_t magnitude = i < 0 ? 0 - (uint64_t)i : (uint64_t)i;
  return double_of(pack(from_integer(i < 0, magnitude), double_format));
}

float __floatsisf(int32_t i)
{
  const uint64_t magnitude = i < 0 ? 0 - (uint64_t)(int64_t)i : (uint64_t)i;
  return float_of(pack(from_integer(i < 0, magnitude), single_format));
}

// Toward zero; what C leaves undefined (a negative value, NaN, one past
// 32 bits) gives 0 or the largest value.
uint32_t __fixunsdfsi(double a)
{
  const unpacked x = unpack(bits_of(a), double_format);
  if (x.kind == nan_class || x.sign || x.significand == 0)
    return 0;
  if (x.kind == inf_class || x.exponent > 31 - 52)
    return UINT32_MAX;
  return x.exponent <= -64 ? 0 : (uint32_t)(x.significand >> -x.exponent);
}

// The comparisons: above 0 for "greater", at most 0 for "less or equal",
// below 0 for "less"; a NaN makes each of them false.
int __gtdf2(double a, double b)
{
  const int c = compare(bits_of(a), bits_of(b), double_format);
  return c == 2 ? -1 : c;
}

int __gtsf2(float a, float b)
{
  const int c = compare(bits_of(a), bits_of(b), single_format);
  return c == 2 ? -1 : c;
}

int __ledf2(double a, double b)
{
  const int c = compare(bits_of(a), bits_of(b), double_format);
  return c == 2 ? 1 : c;
}

int __ltdf2(double a, double b)
{
  return __ledf2(a, b);
}

KEL_LIBC_END
