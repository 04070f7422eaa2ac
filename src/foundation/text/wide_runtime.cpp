#include "foundation/text/wide_runtime.h"

#include "foundation/text/text_case.h"

namespace {

constexpr unsigned char ClassOf(unsigned u) {
  if (u >= 9 && u <= 13) return VX_CT_SPACE | VX_CT_CONTROL;
  if (u < 32 || u == 127) return VX_CT_CONTROL;
  if (u == 32) return VX_CT_SPACE | VX_CT_BLANK;
  if (u >= '0' && u <= '9') return VX_CT_DIGIT | VX_CT_HEX;
  if (u >= 'A' && u <= 'Z') return VX_CT_UPPER | (u <= 'F' ? VX_CT_HEX : 0);
  if (u >= 'a' && u <= 'z') return VX_CT_LOWER | (u <= 'f' ? VX_CT_HEX : 0);
  if (u < 127) return VX_CT_PUNCT;
  return 0;
}

struct ClassTable {
  unsigned char bits[256];
  constexpr ClassTable() : bits() {
    for (unsigned u = 0; u < 256; ++u) bits[u] = ClassOf(u);
  }
};

constexpr ClassTable kClasses;

int Sign(int d) { return (d > 0) - (d < 0); }

// Shared walk of the compares: fold is applied to both units first.
template <typename Unit, typename Fold>
int CompareN(const Unit* a, const Unit* b, size_t n, Fold fold) {
  if (n == 0) return 0;  // nothing to compare, null or not
  if (a == nullptr || b == nullptr) return (b == nullptr) - (a == nullptr);
  for (size_t i = 0; i < n; ++i) {
    const int ca = fold(a[i]);
    const int cb = fold(b[i]);
    if (ca != cb || ca == 0) return Sign(ca - cb);
  }
  return 0;
}

int Same(vxchar c) { return c; }
int FoldWide(vxchar c) { return VXCharLower(c); }
int FoldAscii(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? u + 32 : u;
}

template <typename Unit, typename Map>
int MapInPlace(Unit* s, Map map) {
  if (s == nullptr) return -1;
  for (; *s; ++s) *s = map(*s);
  return 0;
}

char AsciiLower(char c) { return static_cast<char>(FoldAscii(c)); }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
vxchar WideLower(vxchar c) { return VXCharLower(c); }
vxchar WideUpper(vxchar c) { return VXCharUpper(c); }

}  // namespace

unsigned char vxwctype(vxchar c) { return c < 256 ? kClasses.bits[c] : 0; }

vxchar towlower(vxchar c) {
  if ((c >= 0x41 && c <= 0x5A) || (c >= 0x410 && c <= 0x42F)) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

vxchar towupper(vxchar c) {
  if ((c >= 0x61 && c <= 0x7A) || (c >= 0x430 && c <= 0x44F)) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

size_t vxwcslen(const vxchar* s) {
  size_t n = 0;
  if (s)
    while (s[n]) ++n;
  return n;
}

vxchar* vxwcscpy(vxchar* dst, const vxchar* src) {
  if (dst && src) {
    vxchar* out = dst;
    while ((*out++ = *src++) != 0) {
    }
  }
  return dst;
}

vxchar* vxwcsncpy(vxchar* dst, const vxchar* src, unsigned n) {
  if (dst && src) {
    unsigned i = 0;
    for (; i < n && src[i]; ++i) dst[i] = src[i];
    dst[i] = 0;
  }
  return dst;
}

vxchar* vxwcscat(vxchar* dst, const vxchar* src) {
  if (dst && src) vxwcscpy(dst + vxwcslen(dst), src);
  return dst;
}

int vxwcscmp(const vxchar* a, const vxchar* b) {
  return CompareN(a, b, static_cast<size_t>(-1), Same);
}

int vxwcsncmp(const vxchar* a, const vxchar* b, size_t n) {
  return CompareN(a, b, n, Same);
}

const vxchar* vxwcschr(const vxchar* s, vxchar c) {
  if (c == 0) return nullptr;
  for (; *s; ++s)
    if (*s == c) return s;
  return nullptr;
}

vxchar* vxwcschr(vxchar* s, vxchar c) {
  return const_cast<vxchar*>(vxwcschr(static_cast<const vxchar*>(s), c));
}

const vxchar* vxwcsrchr(const vxchar* s, vxchar c) {
  const vxchar* found = nullptr;
  if (c == 0) return nullptr;
  for (; *s; ++s)
    if (*s == c) found = s;
  return found;
}

vxchar* vxwcsrchr(vxchar* s, vxchar c) {
  return const_cast<vxchar*>(vxwcsrchr(static_cast<const vxchar*>(s), c));
}

const vxchar* vxwcsstr(const vxchar* s, const vxchar* pattern) {
  const size_t n = vxwcslen(pattern);
  for (; *s; ++s)
    if (vxwcsncmp(s, pattern, n) == 0) return s;
  return nullptr;
}

vxchar* vxwcsstr(vxchar* s, const vxchar* pattern) {
  return const_cast<vxchar*>(
      vxwcsstr(static_cast<const vxchar*>(s), pattern));
}

size_t vxwcscspn(const vxchar* s, const vxchar* set) {
  size_t i = 0;
  if (s == nullptr) return 0;
  for (; s[i]; ++i)
    if (set && vxwcschr(set, s[i])) break;
  return i;
}

int vxwcsicmp(const vxchar* a, const vxchar* b) {
  return CompareN(a, b, static_cast<size_t>(-1), FoldWide);
}

int vxwcsnicmp(const vxchar* a, const vxchar* b, size_t n) {
  return CompareN(a, b, n, FoldWide);
}

int vxwcslwr(vxchar* s) { return MapInPlace(s, WideLower); }
int vxwcsupr(vxchar* s) { return MapInPlace(s, WideUpper); }
int vxstrlwr(char* s) { return MapInPlace(s, AsciiLower); }
int vxstrupr(char* s) { return MapInPlace(s, AsciiUpper); }

int vxstricmp(const char* a, const char* b) {
  return CompareN(a, b, static_cast<size_t>(-1), FoldAscii);
}

int vxstrnicmp(const char* a, const char* b, size_t n) {
  return CompareN(a, b, n, FoldAscii);
}
