/*
 * Maps characters between bytes and 16-bit units by shifting one block of letters and looking the
 * remaining signs up in a table, and the string forms apply that mapping up to and including the
 * terminator.
 */
#include "foundation/text/code_page.h"

namespace {

// The bytes whose unit is neither the identity nor the Cyrillic block.
struct CodePageSign {
  unsigned char byte;
  vxchar unit;
};

constexpr CodePageSign kSigns[] = {
    {0x85, 0x2026}, {0xA8, 0x0401}, {0xAA, 0x0404}, {0xAF, 0x0407},
    {0xB2, 0x0406}, {0xB3, 0x0456}, {0xB8, 0x0451}, {0xB9, 0x2116},
    {0xBA, 0x0454}, {0xBF, 0x0457},
};

constexpr unsigned kCyrillicFirstByte = 0xC0;
constexpr vxchar kCyrillicFirstUnit = 0x0410;
constexpr vxchar kCyrillicLastUnit = 0x044F;

}  // namespace

vxchar ToUnicode(char c) {
  const unsigned char b = static_cast<unsigned char>(c);
  // The block is contiguous on both sides, so an offset is enough: 0xC1 becomes 0x0410 + 1 =
  // 0x0411.
  if (b >= kCyrillicFirstByte)
    return static_cast<vxchar>(kCyrillicFirstUnit + (b - kCyrillicFirstByte));
  for (const CodePageSign& s : kSigns)
    if (s.byte == b) return s.unit;
  return b;
}

char FromUnicode(vxchar c) {
  if (c >= kCyrillicFirstUnit && c <= kCyrillicLastUnit)
    return static_cast<char>(kCyrillicFirstByte + (c - kCyrillicFirstUnit));
  for (const CodePageSign& s : kSigns)
    if (s.unit == c) return static_cast<char>(s.byte);
  // Units outside the page keep their low byte: the change is silent.
  return static_cast<char>(c & 0xFF);
}

vxchar* ToUnicode(vxchar* dst, const char* src) {
  vxchar* out = dst;
  // Testing after the copy carries the terminator over, so dst needs room for it and src must not
  // be null.
  do {
    *out++ = ToUnicode(*src);
  } while (*src++ != 0);
  return dst;
}

char* FromUnicode(char* dst, const vxchar* src) {
  char* out = dst;
  do {
    *out++ = FromUnicode(*src);
  } while (*src++ != 0);
  return dst;
}
