#include "foundation/text/text_case.h"

vxchar VXCharLower(vxchar c) {
  if (c >= 65 && c <= 90) return c + 32;
  if (c >= 192 && c <= 223) return c + 32;
  if (c == 286 || c == 304 || c == 350) return c + 1;
  if (c == 399) return 477;
  if (c >= 1024 && c <= 1039) return c + 80;
  if (c >= 1040 && c <= 1071) return c + 32;
  if (c == 1240) return 1241;
  return c;
}

vxchar VXCharUpper(vxchar c) {
  if (c >= 97 && c <= 122) return c - 32;
  if (c >= 224 && c <= 255) return c - 32;
  if (c == 287 || c == 305 || c == 351) return c - 1;
  if (c == 477) return 399;
  if (c >= 1072 && c <= 1103) return c - 32;
  if (c >= 1104 && c <= 1119) return c - 80;
  return c;
}

vxchar* VXCharLower(vxchar* text) {
  for (vxchar* p = text; p && *p; ++p) *p = VXCharLower(*p);
  return text;
}

vxchar* VXCharUpper(vxchar* text) {
  for (vxchar* p = text; p && *p; ++p) *p = VXCharUpper(*p);
  return text;
}
