#include "mapdata/patterns/pattern_parser.h"

#include <climits>
#include <cmath>

namespace {

bool IsDigit(vxchar c) { return c >= u'0' && c <= u'9'; }

// Value of a hexadecimal digit, -1 for any other unit.
int HexValue(vxchar c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

int ClampToInt(double v) {
  if (!(v > double(INT_MIN))) return INT_MIN;  // NaN too
  if (v >= double(INT_MAX)) return INT_MAX;
  return int(v);
}

// A read position that never moves past the terminator of its text.
struct Cursor {
  const vxchar* p;

  vxchar Peek() const { return *p; }
  vxchar Take() { return *p ? *p++ : vxchar(0); }
  bool AtEnd() const { return *p == 0 || *p == u'#'; }

  double Real() {
    double sign = 1.0, v = 0.0;
    if (*p == u'-') {
      sign = -1.0;
      ++p;
    }
    for (; IsDigit(*p); ++p) v = v * 10.0 + (*p - u'0');
    if (*p == u'.') {
      ++p;
      for (double unit = 0.1; IsDigit(*p); ++p, unit *= 0.1) v += (*p - u'0') * unit;
    }
    return sign * v;
  }

  // Digits, or with a "." after them the real rounded (+0.5, truncated).
  int Integer(bool allowSign) {
    const vxchar* start = p;
    bool negative = false;
    if (allowSign && *p == u'-') {
      negative = true;
      ++p;
    }
    uint32_t v = 0;  // long digit runs wrap instead of overflowing
    for (; IsDigit(*p); ++p) v = v * 10u + uint32_t(*p - u'0');
    if (*p == u'.') {
      p = start;
      return ClampToInt(Real() + 0.5);
    }
    return int(negative ? 0u - v : v);
  }

  // Integers separated by ":" into out (count first, at most max kept); an
  // empty field counts 0 values.
  template <class T>
  void List(T* out, int max) {
    int count = 0;
    if (IsDigit(*p) || *p == u'.' || *p == u':') {
      for (;;) {
        const int v = Integer(false);
        if (count < max) {
          if (out) out[1 + count] = T(v);
          ++count;
        }
        if (*p != u':') break;
        ++p;
      }
    }
    if (out) out[0] = T(count);
  }

  // Up to six hex digits RRGGBB, right-aligned; red ends in the low byte.
  int HexColour(int* digits = nullptr) {
    uint32_t v = 0;
    int n = 0;
    for (; n < 6 && HexValue(*p) >= 0; ++n, ++p) v = v * 16u + uint32_t(HexValue(*p));
    if (digits) *digits = n;
    return int(((v >> 16) & 0xFFu) | (v & 0xFF00u) | ((v & 0xFFu) << 16));
  }

  // The "f" name: up to ":" or the end of the text, kept to the buffer.
  void Name(vxchar* out) {
    int n = 0;
    for (; *p && *p != u':'; ++p)
      if (out && n < kVxPatternNameUnits - 1) out[n++] = *p;
    if (out) out[n] = 0;
    if (*p == u':') ++p;
  }

  // A "k" block: everything up to and including "}" (or the end of the text).
  void SkipBlock() {
    while (*p && *p != u'}') ++p;
    if (*p == u'}') ++p;
  }
};

template <class T>
void Put(T* out, T v) {
  if (out) *out = v;
}

}  // namespace

int VXParseName(const vxchar* text, vxchar* name, double* size, vxchar* codes, int* list1, int* list2,
                int* list3, int* colour, int* x, int* y, int* w, int* o, int* ax) {
  if (!text) return 0;
  Cursor c{text};
  if (c.Peek() == u'#') c.Take();
  int result = 0;
  double factor = 1.0;
  while (!c.AtEnd()) {
    const vxchar key = c.Take();
    switch (key) {
      case u'*':
        result = 1;
        break;
      case u'a': {
        const vxchar second = c.Take();
        const int v = c.Integer(false);
        if (second == u'x') Put(ax, v);
        break;
      }
      case u'b':
      case u'e':
        c.Real();
        break;
      case u'd':
        c.List(c.Take() == u'x' ? list1 : list2, kVxPatternListMax);
        break;
      case u'f': {
        c.Name(name);
        const double s = c.Real();
        Put(size, s);
        break;
      }
      case u'k':
        c.SkipBlock();
        continue;  // no separator after a block
      case u'l':
      case u'm':
      case u'n':
        c.Integer(false);
        break;
      case u'o':
        Put(o, c.Integer(true));
        break;
      case u'p':
        c.List(list3, kVxPatternListMax);
        break;
      case u'r':
        Put(colour, c.HexColour());
        break;
      case u's':
        c.List(codes, kVxPatternCodeMax);
        break;
      case u't':
        c.Take();
        c.Integer(false);
        break;
      case u'w':
        Put(w, c.Integer(false));
        break;
      case u'x':
        Put(x, c.Integer(true));
        break;
      case u'y':
        Put(y, c.Integer(true));
        break;
      case u'z':
        factor = c.Real();
        break;
      default:
        return 0;
    }
    if (!c.AtEnd()) c.Take();  // the one separator after each field
  }
  if (size) *size *= factor;
  return result;
}

namespace {

int TextLength(const vxchar* t, int stop) {
  int n = 0;
  while (n < stop && t[n]) ++n;
  return n;
}

// "#rRRGGBB wN": one layer. The two fast width cases read only the leading
// digits, so "w15" gives 10; stored presentations rely on that reading.
int ShortForm(const vxchar* text, int* colours, int* widths, int* offsets, int* dashes) {
  Cursor c{text + 2};
  int digits = 0;
  colours[0] = c.HexColour(&digits);
  const vxchar* after = text + 10;
  const int rest = TextLength(after, 4);
  if (digits == 6 && rest == 2) {
    widths[0] = 10 * HexValue(after[0]);
  } else if (digits == 6 && rest == 3) {
    widths[0] = 100 * HexValue(after[0]) + 10 * HexValue(after[1]);
  } else {
    Cursor d{after};
    widths[0] = d.Integer(false);
  }
  offsets[0] = 0;
  dashes[0] = 0;
  return 1;
}

const vxchar* NextHash(const vxchar* p) {
  for (; *p; ++p)
    if (*p == u'#') return p;
  return nullptr;
}

}  // namespace

int VXParseLine(const vxchar* text, int* colours, int* widths, int* offsets, int* dashes, int* marked) {
  *marked = -1;
  if (!text || text[0] != u'#') return 0;
  if (TextLength(text, 10) == 10 && text[1] == u'r' && text[8] == u' ' && text[9] == u'w')
    return ShortForm(text, colours, widths, offsets, dashes);
  const vxchar* layer = text[1] == u'#' ? text + 1 : text;
  int count = 0;
  int* dash = dashes;
  vxchar shared[kVxPatternNameUnits];
  int list1[kVxPatternListInts], list2[kVxPatternListInts];
  double size = 0;
  int x = 0, o = 0;
  while (layer) {
    colours[count] = widths[count] = offsets[count] = 0;
    dash[0] = 0;
    shared[0] = 0;
    const int star = VXParseName(layer, shared, &size, shared, list1, list2, dash, &colours[count], &x,
                                 &offsets[count], &widths[count], &o, nullptr);
    if (shared[0] == 0) {
      if (star) *marked = count;
      dash += 1 + dash[0];
      if (++count == kVxLineLayerMax) return count;
    }
    layer = NextHash(layer + 1);
  }
  return count;
}
