#include "foundation/text/wide_scan.h"

#include <cstdarg>
#include <cstdint>

#include "foundation/text/code_page.h"
#include "foundation/text/wide_number.h"
#include "foundation/text/wide_runtime.h"

namespace {

struct Directive {
  int width = -1;  // -1: none given
  bool suppress = false;
  int size = 1;  // 0: 16-bit integers; 2: double reals
  int wide = 0;  // > 0: 16-bit text, else bytes
  vxchar conversion = 0;
  void* dest = nullptr;
};

// A 256-bit membership table; units above 255 are never members.
struct ScanSet {
  uint32_t bits[8] = {};
  bool invert = false;
  void Add(unsigned u) {
    if (u < 256) bits[u >> 5] |= 1u << (u & 31);
  }
  bool Accepts(vxchar u) const {
    const bool member = u < 256 && (bits[u >> 5] >> (u & 31) & 1);
    return member != invert;
  }
};

bool IsModifier(vxchar c) {
  return vxiswdigit(c) || c == '*' || c == 'h' || c == 'l' || c == 'L' ||
         c == 'w';
}

const vxchar* ReadModifiers(const vxchar* f, Directive& d) {
  for (; IsModifier(*f); ++f) {
    if (vxiswdigit(*f)) {
      d.width = (d.width < 0 ? 0 : d.width) * 10 + (*f - '0');
      if (d.width > 0xFFFF) d.width = 0xFFFF;
    } else if (*f == '*') {
      d.suppress = true;
    } else if (*f == 'h') {
      --d.size;
      --d.wide;
    } else if (*f == 'l') {
      ++d.size;
      ++d.wide;
      if (f[1] == 'l') ++f;
    } else if (*f == 'L') {
      ++d.size;
    } else {
      ++d.wide;
    }
  }
  return f;
}

bool FormatContinuesWithCount(const vxchar* f) {
  if (*f != '%') return false;
  Directive ignored;
  return *ReadModifiers(f + 1, ignored) == 'n';
}

// Parses the set after '['; returns the unit after its ']' or null when the
// set is not closed.
const vxchar* ReadSet(const vxchar* f, ScanSet& set) {
  if (*f == '^') {
    set.invert = true;
    ++f;
  }
  int last = -1;  // the member a '-' may start a range from
  if (*f == ']') {
    set.Add(']');
    last = ']';
    ++f;
  }
  for (; *f != ']'; ++f) {
    if (*f == 0) return nullptr;
    if (*f == '-' && last >= 0 && f[1] != ']' && f[1] != 0) {
      const unsigned lo = last < f[1] ? last : f[1];
      const unsigned hi = last < f[1] ? f[1] : last;
      for (unsigned u = lo; u <= hi && u < 256; ++u) set.Add(u);
      ++f;
      last = -1;
    } else {
      set.Add(*f);
      last = *f;
    }
  }
  return f + 1;
}

class Scanner {
 public:
  Scanner(const vxchar* input, va_list* args)
      : start_(input), in_(input), args_(args) {}

  int Run(const vxchar* f);

 private:
  bool AtEnd() const { return *in_ == 0; }
  // The scan stopped at the end of the input.
  int RanOut() const { return (matched_ || stored_ > 0) ? stored_ : -1; }
  void SkipSpace() {
    while (vxiswspace(*in_)) ++in_;
  }
  void StoreUnit(const Directive& d, size_t i, vxchar u) {
    if (d.suppress) return;
    if (d.wide > 0)
      static_cast<vxchar*>(d.dest)[i] = u;
    else
      static_cast<char*>(d.dest)[i] = FromUnicode(u);
  }
  void StoreInteger(const Directive& d, uint32_t v, bool always32) {
    if (d.suppress) return;
    if (d.size == 0 && !always32)
      *static_cast<int16_t*>(d.dest) = static_cast<int16_t>(v);
    else
      *static_cast<uint32_t*>(d.dest) = v;
  }
  template <typename Accept>
  void ReadText(const Directive& d, Accept accept);
  bool ReadInteger(const Directive& d);
  bool ReadReal(const Directive& d);
  bool Convert(Directive& d, const vxchar*& f);

  const vxchar* start_;
  const vxchar* in_;
  va_list* args_;
  int stored_ = 0;
  bool matched_ = false;
};

template <typename Accept>
void Scanner::ReadText(const Directive& d, Accept accept) {
  size_t n = 0;
  for (; !AtEnd() && (d.width < 0 || n < size_t(d.width)) && accept(*in_); ++n)
    StoreUnit(d, n, *in_++);
  StoreUnit(d, n, 0);
}

bool Scanner::ReadInteger(const Directive& d) {
  int left = d.width < 0 ? -1 : d.width;
  auto has = [&](int n) { return left < 0 || left >= n; };
  auto take = [&]() {
    ++in_;
    if (left > 0) --left;
  };
  bool minus = false;
  if (d.conversion != 'p' && has(1) && (*in_ == '+' || *in_ == '-')) {
    minus = *in_ == '-';
    take();
  }
  const bool prefix =
      has(2) && in_[0] == '0' && (in_[1] == 'x' || in_[1] == 'X');
  unsigned base = 10;
  if (d.conversion == 'o') base = 8;
  if (d.conversion == 'x' || d.conversion == 'p') base = 16;
  if (d.conversion == 'i') base = prefix ? 16 : (*in_ == '0' ? 8 : 10);
  if (prefix && (d.conversion == 'x' || d.conversion == 'i')) {
    take();
    take();
  }
  uint32_t value = 0;
  bool any = false;
  for (;; take(), any = true) {
    if (!has(1) || AtEnd()) break;
    const unsigned c = *in_;
    unsigned digit = 99;
    if (vxiswdigit(c)) digit = c - '0';
    else if (base == 16 && (vxwctype(c) & VX_CT_HEX)) digit = (c | 0x20) - 'a' + 10;
    if (digit >= base) break;
    value = value * base + digit;
  }
  if (!any) return false;
  StoreInteger(d, minus ? 0u - value : value, d.conversion == 'p');
  return true;
}

bool Scanner::ReadReal(const Directive& d) {
  vxchar* end = nullptr;
  int error = 0;
  const double v = vxwcstod_ex(in_, &end, &error);
  if (error != 0) return false;
  in_ = end;
  if (d.suppress) return true;
  if (d.size == 2)
    *static_cast<double*>(d.dest) = v;
  else
    *static_cast<float*>(d.dest) = static_cast<float>(v);
  return true;
}

// Handles one conversion; false finishes the scan. f points past it.
bool Scanner::Convert(Directive& d, const vxchar*& f) {
  const vxchar c = d.conversion;
  if (c == 'n') {
    StoreInteger(d, static_cast<uint32_t>(in_ - start_), false);
    return true;
  }
  if (c != 'c' && c != '{') SkipSpace();
  if (AtEnd() || d.width == 0) return false;
  switch (c) {
    case 'c': {
      const int n = d.width < 0 ? 1 : d.width;
      for (int i = 0; i < n && !AtEnd(); ++i) StoreUnit(d, i, *in_++);
      break;
    }
    case 's':
      ReadText(d, [](vxchar u) { return !vxiswspace(u); });
      // A blank that is the last unit of the input is taken with the field.
      if (vxiswspace(in_[0]) && in_[1] == 0) ++in_;
      break;
    case '{': {
      ScanSet set;
      f = ReadSet(f, set);
      if (f == nullptr) return false;
      ReadText(d, [&set](vxchar u) { return set.Accepts(u); });
      break;
    }
    case 'd': case 'u': case 'o': case 'x': case 'i': case 'p':
      if (!ReadInteger(d)) return false;
      break;
    case 'e': case 'f': case 'g':
      if (!ReadReal(d)) return false;
      break;
    default:
      return false;
  }
  if (!d.suppress) ++stored_;
  return true;
}

int Scanner::Run(const vxchar* f) {
  while (*f) {
    if (vxiswspace(*f)) {
      SkipSpace();
      while (vxiswspace(*f)) ++f;
      continue;
    }
    if (*f != '%') {
      if (AtEnd()) return RanOut();
      if (*in_ != *f) return stored_;
      ++in_;
      ++f;
      continue;
    }
    Directive d;
    f = ReadModifiers(f + 1, d);
    const vxchar conversion = *f;
    if (conversion == 0) break;
    ++f;
    if (d.wide == 0) d.wide = (conversion == 'C' || conversion == 'S') ? -1 : 1;
    d.conversion = conversion | 0x20;
    if (!vxwcschr(u"ncs{duoxipefg", d.conversion)) {
      SkipSpace();
      if (AtEnd()) return RanOut();
      if (*in_ != conversion) return stored_;
      ++in_;
    } else {
      if (!d.suppress) d.dest = va_arg(*args_, void*);
      if (!Convert(d, f)) {
        return AtEnd() ? RanOut() : stored_;
      }
      matched_ = true;
    }
    if (AtEnd() && !FormatContinuesWithCount(f)) return RanOut();
  }
  return stored_;
}

}  // namespace

int vxswscanf(const vxchar* input, const vxchar* format, ...) {
  if (input == nullptr || format == nullptr) return -1;
  va_list args;
  va_start(args, format);
  Scanner scanner(input, &args);
  const int result = scanner.Run(format);
  va_end(args);
  return result;
}
