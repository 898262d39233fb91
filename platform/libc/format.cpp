// Formatted output into a buffer. The text of every conversion is what the
// C library of a Linux host prints for it; %f in particular is exact: the
// double is m × 2^e, and its digits come from integer arithmetic on that
// value, rounded once, half to even, so no floating-point step can round
// them differently.
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

namespace {

// Where formatted text goes: up to size - 1 characters of it are kept, len
// counts all of it.
struct sink {
  char *buffer;
  size_t size;
  size_t len;
};

void put(sink *out, char ch)
{
  if (out->len + 1 < out->size)
    out->buffer[out->len] = ch;
  out->len++;
}

void put_repeat(sink *out, char ch, size_t n)
{
  for (; n > 0; n--)
    put(out, ch);
}

void put_text(sink *out, const char *text, size_t n)
{
  for (size_t i = 0; i < n; i++)
    put(out, text[i]);
}

struct conversion {
  bool left, zero, plus, space, alt;
  size_t width;
  int precision;  // -1 when none was given
  char length;    // 0, 'H' (hh), 'h', 'l', 'L' (ll), 'j', 'z', 't'
  char type;
};

// Writes prefix and body in the field's width. zeros are the leading zeros
// the precision asks for; the 0 flag pads with zeros after the prefix when
// zero_fill allows it.
void put_field(sink *out, const conversion *c, const char *prefix, const char *body,
               size_t body_len, size_t zeros, bool zero_fill)
{
  size_t prefix_len = strlen(prefix);
  size_t total = prefix_len + zeros + body_len;
  size_t pad = c->width > total ? c->width - total : 0;
  bool pad_zeros = c->zero && !c->left && zero_fill;
  if (!c->left && !pad_zeros)
    put_repeat(out, ' ', pad);
  put_text(out, prefix, prefix_len);
  if (pad_zeros)
    put_repeat(out, '0', pad);
  put_repeat(out, '0', zeros);
  put_text(out, body, body_len);
  if (c->left)
    put_repeat(out, ' ', pad);
}

const char *sign_of(const conversion *c, bool negative)
{
  if (negative)
    return "-";
  if (c->plus)
    return "+";
  if (c->space)
    return " ";
  return "";
}

// Writes the digits of value backwards, ending at end; returns their start.
char *digits_of(uint64_t value, unsigned base, bool upper, char *end)
{
  const char *set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // Once the value fits 32 bits it takes the 32-bit division, which needs no
  // helper.
  for (; value >> 32; value /= base)
    *--end = set[value % base];
  for (uint32_t small = (uint32_t)value; small; small /= base)
    *--end = set[small % base];
  return end;
}

void put_integer(sink *out, const conversion *c, uint64_t magnitude, bool negative)
{
  char digits[24];
  char *end = digits + sizeof digits;
  bool hex = c->type == 'x' || c->type == 'X';
  char *start = digits_of(magnitude, hex ? 16 : 10, c->type == 'X', end);
  if (start == end && c->precision != 0)
    *--start = '0';
  size_t len = (size_t)(end - start);
  size_t zeros = c->precision > 0 && (size_t)c->precision > len ? (size_t)c->precision - len : 0;
  const char *prefix = "";
  if (c->type == 'd' || c->type == 'i')
    prefix = sign_of(c, negative);
  else if (hex && c->alt && magnitude != 0)
    prefix = c->type == 'x' ? "0x" : "0X";
  put_field(out, c, prefix, start, len, zeros, c->precision < 0);
}

int64_t signed_arg(const conversion *c, va_list *args)
{
  switch (c->length) {
  case 'H':
    return (signed char)va_arg(*args, int);
  case 'h':
    return (short)va_arg(*args, int);
  case 'l':
    return va_arg(*args, long);
  case 'L':
    return va_arg(*args, long long);
  case 'j':
    return va_arg(*args, intmax_t);
  case 'z':
  case 't':
    return va_arg(*args, ptrdiff_t);
  default:
    return va_arg(*args, int);
  }
}

uint64_t unsigned_arg(const conversion *c, va_list *args)
{
  switch (c->length) {
  case 'H':
    return (unsigned char)va_arg(*args, unsigned);
  case 'h':
    return (unsigned short)va_arg(*args, unsigned);
  case 'l':
    return va_arg(*args, unsigned long);
  case 'L':
    return va_arg(*args, unsigned long long);
  case 'j':
    return va_arg(*args, uintmax_t);
  case 'z':
  case 't':
    return va_arg(*args, size_t);
  default:
    return va_arg(*args, unsigned);
  }
}

void put_string(sink *out, const conversion *c, const char *text)
{
  if (!text)
    text = c->precision < 0 || c->precision >= 6 ? "(null)" : "";
  size_t len = 0;
  while (text[len] && (c->precision < 0 || len < (size_t)c->precision))
    len++;
  put_field(out, c, "", text, len, 0, false);
}

// A non-negative integer of up to 33 limbs of 32 bits, lowest limb first:
// enough for the largest double (below 2^1024) and for 2^53 × 10^60.
constexpr int max_limbs = 33;
constexpr int max_decimals = 60;

struct big {
  uint32_t limb[max_limbs];
  int used;  // limbs above these are 0
};

void big_trim(big *b)
{
  while (b->used > 0 && b->limb[b->used - 1] == 0)
    b->used--;
}

void big_set(big *b, uint64_t value)
{
  b->limb[0] = (uint32_t)value;
  b->limb[1] = (uint32_t)(value >> 32);
  b->used = 2;
  big_trim(b);
}

void big_shift_left(big *b, int bits)
{
  int words = bits / 32;
  int shift = bits % 32;
  b->limb[b->used] = 0;
  for (int i = b->used; i >= 0; i--) {
    uint32_t low = shift && i > 0 ? b->limb[i - 1] >> (32 - shift) : 0;
    b->limb[i + words] = (b->limb[i] << shift) | low;
  }
  for (int i = 0; i < words; i++)
    b->limb[i] = 0;
  b->used += words + 1;
  big_trim(b);
}

void big_multiply(big *b, uint32_t factor)
{
  uint32_t carry = 0;
  for (int i = 0; i < b->used; i++) {
    uint64_t t = (uint64_t)b->limb[i] * factor + carry;
    b->limb[i] = (uint32_t)t;
    carry = (uint32_t)(t >> 32);
  }
  if (carry)
    b->limb[b->used++] = carry;
}

bool big_bit(const big *b, int i)
{
  return i / 32 < b->used && ((b->limb[i / 32] >> (i % 32)) & 1);
}

// Whether any of the bits below bit i is set.
bool big_any_below(const big *b, int i)
{
  for (int w = 0; w < i / 32 && w < b->used; w++) {
    if (b->limb[w])
      return true;
  }
  if (i % 32 == 0 || i / 32 >= b->used)
    return false;
  return (b->limb[i / 32] & ((1u << (i % 32)) - 1)) != 0;
}

// Divides by 2^bits, rounding to nearest and a tie to even.
void big_shift_right_rounded(big *b, int bits)
{
  bool half = big_bit(b, bits - 1);
  bool above_half = half && big_any_below(b, bits - 1);
  bool odd = big_bit(b, bits);
  int words = bits / 32;
  int shift = bits % 32;
  int kept = b->used - words;
  for (int i = 0; i < kept; i++) {
    uint32_t high = shift && i + words + 1 < b->used ? b->limb[i + words + 1] << (32 - shift) : 0;
    b->limb[i] = (b->limb[i + words] >> shift) | high;
  }
  b->used = kept > 0 ? kept : 0;
  big_trim(b);
  if (half && (above_half || odd)) {
    int i = 0;
    for (; i < b->used && ++b->limb[i] == 0; i++) {
    }
    if (i == b->used)
      b->limb[b->used++] = 1;
  }
}

// Divides by d (2 to 65536) and returns the remainder. Each limb is divided
// in two halves so that only 32-bit divisions are needed.
uint32_t big_divide(big *b, uint32_t d)
{
  uint32_t rest = 0;
  for (int i = b->used - 1; i >= 0; i--) {
    uint32_t high = (rest << 16) | (b->limb[i] >> 16);
    rest = high % d;
    uint32_t low = (rest << 16) | (b->limb[i] & 0xFFFF);
    rest = low % d;
    b->limb[i] = ((high / d) << 16) | (low / d);
  }
  big_trim(b);
  return rest;
}

// Writes the decimal digits of b backwards, ending at end, at least
// min_digits of them; destroys b and returns the first digit.
char *big_digits(big *b, char *end, size_t min_digits)
{
  char *p = end;
  while (b->used > 0) {
    uint32_t group = big_divide(b, 10000);
    for (int k = 0; k < 4; k++, group /= 10)
      *--p = (char)('0' + group % 10);
  }
  while (p < end && *p == '0')
    p++;
  while ((size_t)(end - p) < min_digits)
    *--p = '0';
  return p;
}

// Integer digits of the largest double, the point and the decimals.
constexpr size_t fixed_body_size = 309 + 1 + max_decimals + 8;

void put_fixed(sink *out, const conversion *c, double value)
{
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  const char *sign = sign_of(c, bits >> 63);
  int biased = (int)((bits >> 52) & 0x7FF);
  uint64_t fraction = bits & (((uint64_t)1 << 52) - 1);
  bool upper = c->type == 'F';
  if (biased == 0x7FF) {
    const char *word = fraction ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
    put_field(out, c, sign, word, 3, 0, false);
    return;
  }
  uint64_t mantissa = biased ? fraction | ((uint64_t)1 << 52) : fraction;
  int exponent = biased ? biased - 1075 : -1074;
  int decimals = c->precision < 0 ? 6 : c->precision > max_decimals ? max_decimals : c->precision;

  big b;
  big_set(&b, mantissa);
  size_t zero_decimals = 0;  // decimals of an integer value, all 0
  if (exponent >= 0) {
    big_shift_left(&b, exponent);
    zero_decimals = (size_t)decimals;
  } else {
    for (int i = 0; i < decimals; i += 9) {
      static const uint32_t powers[] = {1,      10,      100,      1000,      10000,
                                        100000, 1000000, 10000000, 100000000, 1000000000};
      big_multiply(&b, powers[decimals - i < 9 ? decimals - i : 9]);
    }
    big_shift_right_rounded(&b, -exponent);
  }
  char body[fixed_body_size];
  char *end = body + fixed_body_size - max_decimals - 1;
  char *start = big_digits(&b, end, zero_decimals ? 1 : (size_t)decimals + 1);
  if (decimals > 0 || c->alt) {
    // The point goes before the last decimals digits; an integer value gets
    // zeros behind it instead.
    size_t moved = (size_t)decimals - zero_decimals;
    memmove(start - 1, start, (size_t)(end - start) - moved);
    end[-(int)moved - 1] = '.';
    start--;
    memset(end, '0', zero_decimals);
    end += zero_decimals;
  }
  put_field(out, c, sign, start, (size_t)(end - start), 0, true);
}

// Reads the flags, width, precision and length of a conversion from *format,
// which points behind its %, and leaves *format on its type character.
void parse_conversion(const char **format, conversion *c, va_list *args)
{
  const char *f = *format;
  memset(c, 0, sizeof *c);
  c->precision = -1;
  for (;; f++) {
    if (*f == '-')
      c->left = true;
    else if (*f == '0')
      c->zero = true;
    else if (*f == '+')
      c->plus = true;
    else if (*f == ' ')
      c->space = true;
    else if (*f == '#')
      c->alt = true;
    else
      break;
  }
  if (*f == '*') {
    int w = va_arg(*args, int);
    if (w < 0) {
      c->left = true;
      w = -w;
    }
    c->width = (size_t)w;
    f++;
  } else {
    for (; *f >= '0' && *f <= '9'; f++)
      c->width = c->width * 10 + (size_t)(*f - '0');
  }
  if (*f == '.') {
    f++;
    if (*f == '*') {
      int p = va_arg(*args, int);
      c->precision = p < 0 ? -1 : p;
      f++;
    } else {
      c->precision = 0;
      for (; *f >= '0' && *f <= '9'; f++)
        c->precision = c->precision * 10 + (*f - '0');
    }
  }
  if (*f == 'h' || *f == 'l') {
    c->length = *f++;
    if (*f == c->length) {
      c->length = c->length == 'h' ? 'H' : 'L';
      f++;
    }
  } else if (*f == 'j' || *f == 'z' || *f == 't') {
    c->length = *f++;
  }
  c->type = *f;
  *format = f;
}

void put_conversion(sink *out, const conversion *c, va_list *args)
{
  switch (c->type) {
  case 'd':
  case 'i': {
    int64_t v = signed_arg(c, args);
    put_integer(out, c, v < 0 ? 0 - (uint64_t)v : (uint64_t)v, v < 0);
    break;
  }
  case 'u':
  case 'x':
  case 'X':
    put_integer(out, c, unsigned_arg(c, args), false);
    break;
  case 'c': {
    char ch = (char)va_arg(*args, int);
    put_field(out, c, "", &ch, 1, 0, false);
    break;
  }
  case 's':
    put_string(out, c, va_arg(*args, const char *));
    break;
  case 'f':
  case 'F':
    put_fixed(out, c, va_arg(*args, double));
    break;
  default:
    break;
  }
}

}  // namespace

KEL_LIBC_BEGIN

int vsnprintf(char *buffer, size_t size, const char *format, va_list args)
{
  sink out = {buffer, size, 0};
  va_list rest;
  va_copy(rest, args);
  while (*format) {
    if (*format != '%') {
      put(&out, *format++);
      continue;
    }
    const char *start = format++;
    if (*format == '%') {
      put(&out, *format++);
      continue;
    }
    conversion c;
    parse_conversion(&format, &c, &rest);
    if (!strchr("diuxXcsfF", c.type) || !c.type) {
      // Not a conversion: the text stands as it is.
      put_text(&out, start, (size_t)(format - start) + (c.type != 0));
      if (c.type)
        format++;
      continue;
    }
    put_conversion(&out, &c, &rest);
    format++;
  }
  va_end(rest);
  if (size > 0)
    buffer[out.len < size ? out.len : size - 1] = 0;
  return (int)out.len;
}

int snprintf(char *buffer, size_t size, const char *format, ...)
{
  va_list args;
  va_start(args, format);
  int n = vsnprintf(buffer, size, format, args);
  va_end(args);
  return n;
}

KEL_LIBC_END
