#include "foundation/text/wide_printf.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "foundation/text/code_page.h"

namespace {

enum State { kNormal, kPercent, kFlag, kWidth, kDot, kPrecision, kSize, kType };
enum Class { kOther, kPercentC, kDotC, kStar, kZero, kDigit, kFlagC, kSizeC, kTypeC };

constexpr State kNext[9][8] = {
    // Normal   Percent    Flag     Width    Dot         Precision   Size    Type
    {kNormal, kNormal, kNormal, kNormal, kNormal, kNormal, kNormal, kNormal},
    {kPercent, kNormal, kNormal, kNormal, kNormal, kNormal, kNormal, kPercent},
    {kNormal, kDot, kDot, kDot, kNormal, kNormal, kNormal, kNormal},
    {kNormal, kWidth, kWidth, kNormal, kPrecision, kNormal, kNormal, kNormal},
    {kNormal, kFlag, kFlag, kWidth, kPrecision, kPrecision, kNormal, kNormal},
    {kNormal, kWidth, kWidth, kWidth, kPrecision, kPrecision, kNormal, kNormal},
    {kNormal, kFlag, kFlag, kNormal, kNormal, kNormal, kNormal, kNormal},
    {kNormal, kSize, kSize, kSize, kSize, kSize, kSize, kNormal},
    {kNormal, kType, kType, kType, kType, kType, kType, kNormal},
};

Class ClassOf(vxchar c) {
  if (c < ' ' || c > 'x') return kOther;
  switch (c) {
    case '%': return kPercentC;
    case '.': return kDotC;
    case '*': return kStar;
    case '0': return kZero;
    case ' ': case '#': case '+': case '-': return kFlagC;
  }
  if (c >= '1' && c <= '9') return kDigit;
  static const char kSizes[] = "FILNhlw";
  static const char kTypes[] = "ACEGSXZacdefginopsux";
  if (std::strchr(kSizes, c)) return kSizeC;
  if (std::strchr(kTypes, c)) return kTypeC;
  return kOther;
}

// Working buffers; their sizes are limits of the design.
constexpr int kIntBuffer = 512;
constexpr int kRealBuffer = 512;
constexpr int kCvtBuffer = 349;
constexpr int kWorkBuffer = kRealBuffer > kIntBuffer ? kRealBuffer : kIntBuffer;
// Real precisions above 30 are not used by the program; this bound keeps
// every real field inside its buffer.
constexpr int kMaxRealPrecision = 100;

enum Flag : unsigned {
  kLeft = 1, kSign = 2, kBlank = 4, kZeroFill = 8, kAlt = 16, kShort = 32,
  kLong = 64, kLongLong = 128, kWide = 256, k64 = 512, kSigned = 1024,
  kNegative = 2048,
};

struct Directive {
  unsigned flags = 0;
  int width = 0;
  int precision = -1;
  vxchar prefix[2] = {};
  int prefix_len = 0;
  const void* text = nullptr;
  int length = 0;
  bool narrow = false;  // text holds bytes to pass through the code page
  vxchar* buffer = nullptr;  // kWorkBuffer units of the caller
};

// The running count is an int and the result adds the terminator to it, so
// no call stores more than this many units.
constexpr size_t kMaxUnits = std::numeric_limits<int>::max() - 1;

// Stores at most limit units; counts only what it stores.
struct Sink {
  vxchar* dst;
  size_t limit;
  int count = 0;
  Sink(vxchar* d, size_t l) : dst(d), limit(l < kMaxUnits ? l : kMaxUnits) {}
  bool Full() const { return static_cast<size_t>(count) >= limit; }
  void Put(vxchar u) {
    if (!Full()) dst[count++] = u;
  }
};

size_t BoundedLength(const vxchar* s, int max) {
  size_t n = 0;
  while ((max < 0 || n < size_t(max)) && s[n]) ++n;
  return n;
}

size_t BoundedLength(const char* s, int max) {
  size_t n = 0;
  while ((max < 0 || n < size_t(max)) && s[n]) ++n;
  return n;
}

void SetText(Directive& d, const vxchar* s, int n) {
  d.text = s;
  d.length = n;
  d.narrow = false;
}

// ---- digit generator -------------------------------------------------------

struct Digits {
  char s[kCvtBuffer + 1];
  int count = 0;
  int point = 0;  // position of the decimal point
  bool negative = false;
};

// Decimal digits of value: digit_count significant digits (e-style) or
// digit_count after the point (f-style); an exact half rounds up.
void vxcvt(double value, int digit_count, bool e_style, Digits& out) {
  out.negative = value < 0;
  if (out.negative) value = -value;
  double whole;
  double fraction = std::modf(value, &whole);
  int n = 0;
  out.point = 0;
  if (whole != 0) {
    char reversed[kCvtBuffer];
    while (whole != 0 && n < kCvtBuffer) {
      double f = std::modf(whole / 10, &whole);
      reversed[n++] = static_cast<char>('0' + static_cast<int>((f + 0.03) * 10));
    }
    for (int i = 0; i < n; ++i) out.s[i] = reversed[n - 1 - i];
    out.point = n;
  } else if (fraction > 0) {
    while (fraction * 10 < 1) {
      fraction *= 10;
      --out.point;
    }
  }
  int last = e_style ? digit_count : digit_count + out.point;
  if (last < 0) {
    out.count = 0;
    return;
  }
  while (n <= last && n < kCvtBuffer) {
    fraction = std::modf(fraction * 10, &whole);
    out.s[n++] = static_cast<char>('0' + static_cast<int>(whole));
  }
  if (last >= kCvtBuffer) {
    out.count = kCvtBuffer - 1;
    return;
  }
  int end = last;
  int p = last;
  out.s[p] += 5;
  while (out.s[p] > '9') {
    out.s[p] = '0';
    if (p > 0) {
      ++out.s[--p];
    } else {
      out.s[0] = '1';
      ++out.point;
      if (!e_style) {
        if (end > 0) out.s[end] = '0';
        ++end;
      }
    }
  }
  out.count = end;
}

// ---- real conversions ------------------------------------------------------

struct RealText {
  vxchar* s;
  int n = 0;
  void Put(vxchar u) { s[n++] = u; }
};

void FStyle(double v, int precision, RealText& t) {
  Digits g;
  vxcvt(v, precision, false, g);
  if (g.negative) t.Put('-');
  if (g.count == 0) {
    t.Put('0');
    if (precision > 0) t.Put('.');
    for (int i = 0; i < precision; ++i) t.Put('0');
    return;
  }
  if (g.point > 0) {
    for (int i = 0; i < g.point; ++i) t.Put(g.s[i]);
    if (g.count > g.point) t.Put('.');
    for (int i = g.point; i < g.count; ++i) t.Put(g.s[i]);
  } else {
    t.Put('0');
    t.Put('.');
    for (int i = 0; i < -g.point; ++i) t.Put('0');
    for (int i = 0; i < g.count; ++i) t.Put(g.s[i]);
  }
}

void EStyle(double v, int precision, vxchar letter, RealText& t) {
  Digits g;
  vxcvt(v, precision + 1, true, g);
  if (g.negative) t.Put('-');
  t.Put(g.s[0]);
  if (precision > 0) t.Put('.');
  for (int i = 1; i <= precision; ++i) t.Put(g.s[i]);
  const int exponent = v == 0 ? 0 : g.point - 1;
  const int magnitude = exponent < 0 ? -exponent : exponent;
  t.Put(letter);
  t.Put(exponent < 0 ? '-' : '+');
  t.Put(static_cast<vxchar>('0' + magnitude / 100));
  t.Put(static_cast<vxchar>('0' + magnitude / 10 % 10));
  t.Put(static_cast<vxchar>('0' + magnitude % 10));
}

void StripTrailingZeros(RealText& t, int exponent_at) {
  int point = -1;
  for (int i = 0; i < exponent_at; ++i)
    if (t.s[i] == '.') point = i;
  if (point < 0) return;
  int cut = exponent_at;
  while (cut > point + 1 && t.s[cut - 1] == '0') --cut;
  if (cut == point + 1) cut = point;
  const int removed = exponent_at - cut;
  for (int i = exponent_at; i < t.n; ++i) t.s[i - removed] = t.s[i];
  t.n -= removed;
}

int FindExponent(const RealText& t) {
  for (int i = 0; i < t.n; ++i)
    if (t.s[i] == 'e' || t.s[i] == 'E') return i;
  return t.n;
}

// Makes sure the number part holds a '.'; the g-style may already have one.
void ForcePoint(RealText& t) {
  const int at = FindExponent(t);
  for (int i = 0; i < at; ++i)
    if (t.s[i] == '.') return;
  for (int i = t.n; i > at; --i) t.s[i] = t.s[i - 1];
  t.s[at] = '.';
  ++t.n;
}

// Infinity and NaN get fixed texts: the digit generator cannot take them.
bool NonFinite(double v, bool upper, RealText& t) {
  if (std::isfinite(v)) return false;
  if (std::isnan(v)) {
    for (const char* p = upper ? "NAN" : "nan"; *p; ++p) t.Put(*p);
  } else {
    if (v < 0) t.Put('-');
    for (const char* p = upper ? "INF" : "inf"; *p; ++p) t.Put(*p);
  }
  return true;
}

void ConvertReal(Directive& d, vxchar type, double v) {
  RealText t{d.buffer};
  const bool upper = type == 'E' || type == 'G';
  const vxchar letter = upper ? 'E' : 'e';
  const bool point_forced = (d.flags & kAlt) && d.precision == 0;
  int p = d.precision < 0 ? 6 : d.precision;
  if (p > kMaxRealPrecision) p = kMaxRealPrecision;
  if (NonFinite(v, upper, t)) {
    d.flags &= ~kZeroFill;
  } else if (type == 'f') {
    FStyle(v, p, t);
  } else if (type == 'e' || type == 'E') {
    EStyle(v, p, letter, t);
  } else {
    if (p == 0) p = 1;
    Digits g;
    vxcvt(v, p, true, g);
    const int x = g.point - 1;
    if (x < -4 || x >= p)
      EStyle(v, p - 1, letter, t);
    else
      FStyle(v, p - g.point, t);
    if (!(d.flags & kAlt)) StripTrailingZeros(t, FindExponent(t));
  }
  if (point_forced && std::isfinite(v)) ForcePoint(t);
  int start = 0;
  if (t.n > 0 && t.s[0] == '-') {
    d.flags |= kNegative;
    start = 1;
  }
  SetText(d, t.s + start, t.n - start);
}

// ---- integers and texts ----------------------------------------------------

void ConvertInteger(Directive& d, vxchar type, va_list& args) {
  const bool is_signed = type == 'd' || type == 'i';
  uint64_t v;
  if (type == 'p') {
    v = reinterpret_cast<uintptr_t>(va_arg(args, void*));
  } else if (d.flags & (kLongLong | k64)) {
    v = static_cast<uint64_t>(va_arg(args, long long));
    if (is_signed && static_cast<int64_t>(v) < 0) {
      d.flags |= kNegative;
      v = 0 - v;
    }
  } else {
    const int32_t raw = va_arg(args, int);
    int64_t wide = raw;
    if (d.flags & kShort)
      wide = is_signed ? int64_t(int16_t(raw)) : int64_t(uint16_t(raw));
    else if (!is_signed)
      wide = uint32_t(raw);
    if (wide < 0) {
      d.flags |= kNegative;
      wide = -wide;
    }
    v = static_cast<uint64_t>(wide);
  }
  if (is_signed) d.flags |= kSigned;

  int precision = d.precision;
  if (type == 'p') precision = 8;
  if (precision < 0) precision = 1;
  else d.flags &= ~kZeroFill;
  if (precision > kIntBuffer) precision = kIntBuffer;

  unsigned base = 10;
  const char* digits = "0123456789abcdef";
  if (type == 'o') base = 8;
  if (type == 'x' || type == 'X' || type == 'p') base = 16;
  if (type == 'X' || type == 'p') digits = "0123456789ABCDEF";
  if ((d.flags & kAlt) && base == 16 && v != 0) {
    d.prefix[0] = '0';
    d.prefix[1] = type == 'x' ? 'x' : 'X';
    d.prefix_len = 2;
  }
  vxchar* end = d.buffer + kIntBuffer;
  vxchar* p = end;
  for (; precision > 0 || v != 0; --precision, v /= base)
    *--p = static_cast<vxchar>(digits[v % base]);
  if (type == 'o' && (d.flags & kAlt) && (p == end || *p != '0') && p > d.buffer)
    *--p = '0';
  SetText(d, p, static_cast<int>(end - p));
}

void ConvertText(Directive& d, vxchar type, va_list& args) {
  const bool upper = type == 'S' || type == 'C';
  const bool narrow = (d.flags & kShort) ||
                      (upper && !(d.flags & (kLong | kWide)));
  if (type == 'c' || type == 'C') {
    const int c = va_arg(args, int);
    d.buffer[0] = narrow ? ToUnicode(static_cast<char>(c)) : vxchar(c);
    SetText(d, d.buffer, 1);
    return;
  }
  const void* s = va_arg(args, const void*);
  if (s == nullptr) {
    SetText(d, u"(null)", static_cast<int>(BoundedLength(u"(null)", d.precision)));
  } else if (narrow) {
    d.text = s;
    d.length = static_cast<int>(BoundedLength(static_cast<const char*>(s), d.precision));
    d.narrow = true;
  } else {
    const vxchar* w = static_cast<const vxchar*>(s);
    SetText(d, w, static_cast<int>(BoundedLength(w, d.precision)));
  }
}

void ConvertCounted(Directive& d, va_list& args) {
  const VXCountedString* r = va_arg(args, const VXCountedString*);
  if (r == nullptr || r->text == nullptr) {
    SetText(d, u"(null)", 6);
  } else if (d.flags & kWide) {
    SetText(d, static_cast<const vxchar*>(r->text), r->length / 2);
  } else {
    d.text = r->text;
    d.length = r->length;
    d.narrow = true;
  }
}

void WriteField(Directive& d, Sink& out) {
  if (d.flags & kSigned) {
    vxchar sign = 0;
    if (d.flags & kNegative) sign = '-';
    else if (d.flags & kSign) sign = '+';
    else if (d.flags & kBlank) sign = ' ';
    if (sign) {
      d.prefix[0] = sign;
      d.prefix_len = 1;
    }
  }
  int fill = d.width - d.length - d.prefix_len;
  const bool left = d.flags & kLeft;
  const bool zeros = (d.flags & kZeroFill) && !left;
  // A bounded destination may fill up long before a huge width is used up.
  if (!left && !zeros)
    for (; fill > 0 && !out.Full(); --fill) out.Put(' ');
  for (int i = 0; i < d.prefix_len; ++i) out.Put(d.prefix[i]);
  if (zeros)
    for (; fill > 0 && !out.Full(); --fill) out.Put('0');
  for (int i = 0; i < d.length; ++i) {
    out.Put(d.narrow ? ToUnicode(static_cast<const char*>(d.text)[i])
                     : static_cast<const vxchar*>(d.text)[i]);
  }
  for (; fill > 0 && !out.Full(); --fill) out.Put(' ');
}

void Convert(Directive& d, vxchar type, va_list& args, Sink& out) {
  switch (type) {
    case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': case 'p':
      ConvertInteger(d, type, args);
      break;
    case 'c': case 'C': case 's': case 'S':
      ConvertText(d, type, args);
      break;
    case 'Z':
      ConvertCounted(d, args);
      break;
    case 'n': {
      int* target = va_arg(args, int*);
      if (d.flags & kShort)
        *reinterpret_cast<short*>(target) = static_cast<short>(out.count);
      else
        *target = out.count;
      return;
    }
    case 'a': case 'A':
      va_arg(args, double);
      d.flags |= kSigned;
      SetText(d, d.buffer, 0);
      break;
    default:
      ConvertReal(d, type, va_arg(args, double));
      d.flags |= kSigned;
      break;
  }
  WriteField(d, out);
}

// Handles a size unit; returns false when 'I' turns out to be plain text.
bool ReadSize(Directive& d, const vxchar*& f) {
  switch (*f) {
    case 'h': d.flags |= kShort; break;
    case 'w': d.flags |= kWide; break;
    case 'l':
      if (f[1] == 'l') {
        d.flags |= kLongLong;
        ++f;
      } else {
        d.flags |= kLong;
      }
      break;
    case 'I':
      if (f[1] == '6' && f[2] == '4') {
        d.flags |= k64;
        f += 2;
      } else if (f[1] == '3' && f[2] == '2') {
        d.flags &= ~k64;
        f += 2;
      } else if (f[1] == 0 || f[1] > 'x' ||
                 !std::strchr("diouxX", static_cast<char>(f[1]))) {
        return false;
      }
      break;
  }
  return true;
}

// Widths and precisions saturate instead of overflowing.
void ReadNumber(int& target, vxchar c) {
  constexpr int kMax = std::numeric_limits<int>::max();
  target = target > (kMax - 9) / 10 ? kMax : target * 10 + (c - '0');
}

int AbsoluteWidth(int w) {
  return w == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -w;
}

int Format(Sink& out, const vxchar* f, va_list args) {
  va_list ap;
  va_copy(ap, args);
  State state = kNormal;
  vxchar work[kWorkBuffer];
  Directive d;
  for (; *f && out.count >= 0; ++f) {
    const vxchar c = *f;
    state = kNext[ClassOf(c)][state];
    switch (state) {
      case kNormal: out.Put(c); break;
      case kPercent:
        d = Directive();
        d.buffer = work;
        break;
      case kFlag:
        if (c == '-') d.flags |= kLeft;
        else if (c == '+') d.flags |= kSign;
        else if (c == ' ') d.flags |= kBlank;
        else if (c == '0') d.flags |= kZeroFill;
        else d.flags |= kAlt;
        break;
      case kWidth:
        if (c == '*') {
          d.width = va_arg(ap, int);
          if (d.width < 0) {
            d.flags |= kLeft;
            d.width = AbsoluteWidth(d.width);
          }
        } else {
          ReadNumber(d.width, c);
        }
        break;
      case kDot: d.precision = 0; break;
      case kPrecision:
        if (c == '*') {
          d.precision = va_arg(ap, int);
          if (d.precision < 0) d.precision = -1;
        } else {
          ReadNumber(d.precision, c);
        }
        break;
      case kSize:
        if (!ReadSize(d, f)) {
          out.Put(c);
          state = kNormal;
        }
        break;
      case kType: Convert(d, c, ap, out); break;
    }
  }
  va_end(ap);
  return out.count;
}

}  // namespace

int vxvswprintf(vxchar* dst, const vxchar* format, va_list args) {
  if (dst == nullptr || format == nullptr) return -1;
  Sink out{dst, static_cast<size_t>(-1)};
  const int n = Format(out, format, args);
  dst[n] = 0;
  return n + 1;
}

int vxswprintf(vxchar* dst, const vxchar* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = vxvswprintf(dst, format, args);
  va_end(args);
  return n;
}

int vxvsnwprintf(vxchar* dst, size_t size, const vxchar* format, va_list args) {
  if (dst == nullptr || format == nullptr) return -1;
  Sink out{dst, size == 0 ? 0 : size - 1};
  const int n = Format(out, format, args);
  if (size > 0) dst[n] = 0;
  return n + 1;
}

int vxvfwprintf(FILE* file, const vxchar* format, va_list args) {
  constexpr size_t kUnits = 512;
  vxchar wide[kUnits];
  const int n = vxvsnwprintf(wide, kUnits, format, args);
  if (n < 1) return n;
  // Unit by unit: a '%c' of 0 puts a zero unit inside the text.
  char bytes[kUnits];
  for (int i = 0; i < n - 1; ++i) bytes[i] = FromUnicode(wide[i]);
  return static_cast<int>(std::fwrite(bytes, 1, static_cast<size_t>(n - 1), file));
}

int vxfwprintf(FILE* file, const vxchar* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = vxvfwprintf(file, format, args);
  va_end(args);
  return n;
}

vxchar* vxitow(int value, vxchar* dst, int radix) {
  vxswprintf(dst, radix == 16 ? u"%x" : u"%i", value);
  return dst;
}
