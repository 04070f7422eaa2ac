/*
 * Reads one marker of a text list into its fields. VxParseMarker cuts the marker into tokens at
 * the separators, key picks the field by the token's prefix, and font, integer and number read the
 * value. Tokens are pointer pairs into the caller's text, and the cursor is the only state carried
 * from one marker to the next.
 */
#include "mapview/layers/base_map/marker_list.h"

#include <cstring>

namespace {

bool separator(vxchar c) { return c == u' ' || c == u'#'; }

// A bounded token [p, end).
struct Token {
  const vxchar* p;
  const vxchar* end;

  bool StartsWith(const char* prefix) const {
    const size_t n = std::strlen(prefix);
    if (size_t(end - p) < n) return false;
    for (size_t i = 0; i < n; ++i)
      if (p[i] != vxchar(prefix[i])) return false;
    return true;
  }
  Token After(const char* prefix) const { return {p + std::strlen(prefix), end}; }
};

int digit(vxchar c, int base) {
  int d = -1;
  if (c >= u'0' && c <= u'9') d = c - u'0';
  if (base == 16 && c >= u'a' && c <= u'f') d = c - u'a' + 10;
  if (base == 16 && c >= u'A' && c <= u'F') d = c - u'A' + 10;
  return d;
}

// Digits saturate rather than wrap: the list is the map's.
int64_t number(Token t, int base, int64_t limit) {
  bool negative = false;
  if (base == 10 && t.p < t.end && (*t.p == u'-' || *t.p == u'+')) negative = *t.p++ == u'-';
  int64_t v = 0;
  // With the limit 65535, "70000" reaches 7000, then 70000 is cut to 65535, where further digits
  // leave it. No digits give 0.
  for (int d; t.p < t.end && (d = digit(*t.p, base)) >= 0; ++t.p) v = v * base + d < limit ? v * base + d : limit;
  return negative ? -v : v;
}

int32_t integer(Token t) { return int32_t(number(t, 10, INT32_MAX)); }

void font(Token t, VX_MARKER_KEYS* k) {
  int n = 0;
  // "Arial:12" gives the name Arial and size 12; without a colon the size keeps its value.
  for (; t.p < t.end && *t.p != u':'; ++t.p)
    if (n < kVxMarkerFontUnits - 1) k->font[n++] = *t.p;
  k->font[n] = 0;
  if (t.p < t.end) k->size = integer({t.p + 1, t.end});
}

void key(Token t, VX_MARKER_KEYS* k) {
  if (t.StartsWith("f")) return font(t.After("f"), k);
  if (t.StartsWith("r")) {
    k->colour = uint32_t(number(t.After("r"), 16, UINT32_MAX));
    return;
  }
  if (t.StartsWith("z")) return;
  // The bare "s" must be tested last: it would also match "shiftx=5" and read a glyph of 0 from
  // it.
  if (t.StartsWith("orient=")) k->orientation = integer(t.After("orient="));
  else if (t.StartsWith("x")) k->shiftX = integer(t.After("x"));
  else if (t.StartsWith("y")) k->shiftY = integer(t.After("y"));
  else if (t.StartsWith("shiftx=")) k->shiftX = integer(t.After("shiftx="));
  else if (t.StartsWith("shifty=")) k->shiftY = integer(t.After("shifty="));
  else if (t.StartsWith("s")) k->glyph = uint16_t(number(t.After("s"), 10, 0xFFFF));
}

}  // namespace

void VxParseMarker(const vxchar** cursor, const vxchar* end, VX_MARKER_KEYS* keys) {
  const vxchar* p = *cursor;
  *cursor = nullptr;
  if (!p || p >= end || *p != u'#') return;
  auto over = [end](const vxchar* q) { return q >= end || *q == 0; };
  for (++p;;) {
    const vxchar* q = p;
    while (!over(q) && !separator(*q)) ++q;
    key({p, q}, keys);
    if (over(q)) return;
    // The first separator of a run decides. In "#x5#s3" it is "#", so the cursor goes to index 3,
    // the "#" the next call must start at.
    const vxchar first = *q;
    while (!over(q) && separator(*q)) ++q;
    if (over(q)) return;
    if (first == u'#') {
      *cursor = q - 1;
      return;
    }
    p = q;
  }
}
