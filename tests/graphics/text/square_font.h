// A hand-built font library for exact checks, as raw file bytes: fonts of
// one layout under the given names, each with a regular and a bold face of
// three glyphs: 0 empty (advance 64), 1 a square from (32, 168) to
// (160, 296) (advance 192 regular, 256 bold), 2 a narrow bar (advance 2048,
// eight em). 'a' maps to glyph 1, 'b' to glyph 2, everything else to none.
// Ascent 192, descent 64, internal leading 16; halo styles use the same faces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vxtest {

struct FontBytes {
  std::vector<uint8_t> bytes;
  void u8(uint32_t v) { bytes.push_back(uint8_t(v)); }
  void u16(uint32_t v) {
    u8(v);
    u8(v >> 8);
  }
  void u32(uint32_t v) {
    u16(v);
    u16(v >> 16);
  }
};

constexpr int kSquareMapSize = 128;

inline void AppendSquareFont(FontBytes& out, const std::u16string& name) {
  for (int i = 0; i < 32; ++i) out.u16(i < int(name.size()) ? name[i] : 0);
  out.u16(16);   // internal leading
  out.u16(192);  // ascent
  out.u16(64);   // descent
  for (int s = 0; s < 8; ++s) out.u8(s & 1);  // bold styles take face 1
  out.u8(2);     // faces
  out.u8(0);
  out.u16(3);    // glyphs per face
  out.u16(0);
  // Per face: the square's 5 points and the bar's 5 points.
  const uint32_t points = 2 * 10;
  out.u32(2 * points);
  out.u16(kSquareMapSize);
  out.u16(0);
  for (int c = 0; c < kSquareMapSize; ++c) out.u16(c == 'a' ? 1 : c == 'b' ? 2 : 0);
  const int advances[2][3] = {{64, 192, 2048}, {64, 256, 2048}};
  for (auto& face : advances)
    for (int a : face) out.u16(uint16_t(a));
  const uint32_t offsets[7] = {0, 0, 5, 10, 10, 15, 20};
  for (uint32_t o : offsets) out.u32(o);
  const int sx[5] = {32, 160, 160, 32, 32}, sy[5] = {168, 168, 296, 296, 168};
  const int bx[5] = {0, 16, 16, 0, 0}, by[5] = {128, 128, 384, 384, 128};
  for (int f = 0; f < 2; ++f) {
    for (int x : sx) out.u16(uint16_t(x));
    for (int x : bx) out.u16(uint16_t(x));
  }
  for (int f = 0; f < 2; ++f) {
    for (int k = 0; k < 5; ++k) out.u16(uint16_t(sy[k] | (k == 0 ? 0x4000 : 0)));
    for (int k = 0; k < 5; ++k) out.u16(uint16_t(by[k] | (k == 0 ? 0x4000 : 0)));
  }
}

inline std::vector<uint8_t> SquareLibrary(const std::vector<std::u16string>& names = {u"Square"}) {
  FontBytes out;
  out.u16(92);
  out.u8(uint32_t(names.size()));
  for (const auto& n : names) AppendSquareFont(out, n);
  return out.bytes;
}

}  // namespace vxtest
