#include "foundation/text/wide_number.h"

#include <cfloat>
#include <cstdint>
#include <limits>

#include "foundation/text/wide_runtime.h"
#include "foundation/text/wide_scan.h"

namespace {

constexpr int kMinExponent = -1021;
constexpr int kMaxExponent = 1024;
// Exponent digits beyond this cannot change the outcome for any text under
// 10^8 units; stopping the sum here keeps it free of overflow.
constexpr int kExponentCap = 100000000;

const vxchar* SkipSpace(const vxchar* p) {
  while (vxiswspace(*p)) ++p;
  return p;
}

double Scale(double value, int exponent) {
  const bool down = exponent < 0;
  unsigned bits = down ? -static_cast<unsigned>(exponent) : exponent;
  for (double power = 10.0; bits != 0; bits >>= 1, power *= power) {
    if (bits & 1) value = down ? value / power : value * power;
  }
  return value;
}

// Reads the exponent part after 'e'/'E'; no digits means 0.
int ReadExponent(const vxchar*& p) {
  bool minus = false;
  if (*p == '+' || *p == '-') minus = *p++ == '-';
  int e = 0;
  for (; vxiswdigit(*p); ++p)
    if (e < kExponentCap) e = e * 10 + (*p - '0');
  return minus ? -e : e;
}

int DigitValue(vxchar c) {
  if (vxiswdigit(c)) return c - '0';
  if (vxiswalpha(c)) return towupper(c) - 55;
  return -1;
}

vxulong vxwcstoxl(const vxchar* text, vxchar** end, int base, bool is_unsigned) {
  if (end) *end = const_cast<vxchar*>(text);
  const vxchar* p = SkipSpace(text);
  bool minus = false;
  if (*p == '-' || *p == '+') minus = *p++ == '-';
  const bool hex_prefix = p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
  if (base == 0) base = hex_prefix ? 16 : (p[0] == '0' ? 8 : 10);
  if (base == 16 && hex_prefix) p += 2;

  uint64_t value = 0;
  bool overflow = false;
  bool any = false;
  for (int d; (d = DigitValue(*p)) >= 0 && d < base; ++p) {
    any = true;
    const uint64_t next = value * static_cast<uint64_t>(base) + d;
    if (next > 0xFFFFFFFFu) {
      overflow = true;
      if (!end) break;
    } else if (!overflow) {
      value = next;
    }
  }
  if (!any) return 0;
  if (end) *end = const_cast<vxchar*>(p);

  vxulong result = static_cast<vxulong>(value);
  if (is_unsigned) {
    if (overflow) result = 0xFFFFFFFFu;
  } else if (overflow || value > (minus ? 0x80000000u : 0x7FFFFFFFu)) {
    result = minus ? 0x80000000u : 0x7FFFFFFFu;
  }
  return minus ? 0u - result : result;
}

}  // namespace

double vxwcstod_ex(const vxchar* text, vxchar** end, int* error) {
  *error = 0;
  const vxchar* p = SkipSpace(text);
  bool minus = false;
  if (*p == '+' || *p == '-') minus = *p++ == '-';

  double value = 0.0;
  int digits = 0;
  int exponent = 0;
  for (; vxiswdigit(*p); ++p, ++digits) value = value * 10 + (*p - '0');
  if (*p == '.') {
    for (++p; vxiswdigit(*p); ++p, ++digits, --exponent)
      value = value * 10 + (*p - '0');
  }
  if (digits == 0) {
    *error = kVxRangeError;
    if (end) *end = const_cast<vxchar*>(text);
    return 0.0;
  }
  if (minus) value = -value;
  if (*p == 'e' || *p == 'E') {
    ++p;
    exponent += ReadExponent(p);
  }
  // A zero mantissa is zero whatever the exponent: scaling it would form
  // 0 x infinity (a NaN) once the running power overflows.
  if (value == 0.0) {
    if (end) *end = const_cast<vxchar*>(p);
    return value;
  }
  if (exponent < kMinExponent || exponent > kMaxExponent) {
    *error = kVxRangeError;
    return std::numeric_limits<double>::infinity();
  }
  value = Scale(value, exponent);
  if (value > DBL_MAX) *error = kVxRangeError;
  if (end) *end = const_cast<vxchar*>(p);
  return value;
}

double vxwcstod(const vxchar* text, vxchar** end) {
  int error;
  return vxwcstod_ex(text, end, &error);
}

vxlong vxwcstol(const vxchar* text, vxchar** end, int base) {
  return static_cast<vxlong>(vxwcstoxl(text, end, base, false));
}

vxulong vxwcstoul(const vxchar* text, vxchar** end, int base) {
  return vxwcstoxl(text, end, base, true);
}

int vxwtoi(const vxchar* text) {
  int value = 0;
  vxswscanf(text, u"%i", &value);
  return value;
}
