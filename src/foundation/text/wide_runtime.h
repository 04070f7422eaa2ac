// String functions, character classes and the own one-unit case map over
// zero-terminated 16-bit text (the C library's wide functions work on 32-bit
// characters), plus the few 8-bit helpers beside them. Foundation layer.
#pragma once

#include "foundation/vx_types.h"

// Class bits of vxwctype; units above 255 have none.
enum : unsigned char {
  VX_CT_UPPER = 0x01,
  VX_CT_LOWER = 0x02,
  VX_CT_DIGIT = 0x04,
  VX_CT_SPACE = 0x08,
  VX_CT_PUNCT = 0x10,
  VX_CT_CONTROL = 0x20,
  VX_CT_BLANK = 0x40,
  VX_CT_HEX = 0x80,
};

unsigned char vxwctype(vxchar c);
inline bool vxiswspace(vxchar c) { return (vxwctype(c) & VX_CT_SPACE) != 0; }
inline bool vxiswdigit(vxchar c) { return (vxwctype(c) & VX_CT_DIGIT) != 0; }
inline bool vxiswalpha(vxchar c) {
  return (vxwctype(c) & (VX_CT_UPPER | VX_CT_LOWER)) != 0;
}

// The own case map: A-Z and the Cyrillic block only. Deliberately not the
// fold of the case-insensitive functions below.
vxchar towlower(vxchar c);
vxchar towupper(vxchar c);

size_t vxwcslen(const vxchar* s);
vxchar* vxwcscpy(vxchar* dst, const vxchar* src);
// Copies at most n units and always terminates: dst needs n + 1 units.
vxchar* vxwcsncpy(vxchar* dst, const vxchar* src, unsigned n);
vxchar* vxwcscat(vxchar* dst, const vxchar* src);
// -1, 0 or 1; a null pointer sorts before any text.
int vxwcscmp(const vxchar* a, const vxchar* b);
int vxwcsncmp(const vxchar* a, const vxchar* b, size_t n);
const vxchar* vxwcschr(const vxchar* s, vxchar c);
vxchar* vxwcschr(vxchar* s, vxchar c);
const vxchar* vxwcsrchr(const vxchar* s, vxchar c);
vxchar* vxwcsrchr(vxchar* s, vxchar c);
const vxchar* vxwcsstr(const vxchar* s, const vxchar* pattern);
vxchar* vxwcsstr(vxchar* s, const vxchar* pattern);
size_t vxwcscspn(const vxchar* s, const vxchar* set);

// Case-insensitive forms fold with the engine's letter-case map
// (VXCharLower/VXCharUpper), never with a C library locale.
int vxwcsicmp(const vxchar* a, const vxchar* b);
int vxwcsnicmp(const vxchar* a, const vxchar* b, size_t n);
int vxwcslwr(vxchar* s);
int vxwcsupr(vxchar* s);

// 8-bit forms fold ASCII letters only.
int vxstrlwr(char* s);
int vxstrupr(char* s);
int vxstricmp(const char* a, const char* b);
int vxstrnicmp(const char* a, const char* b, size_t n);
