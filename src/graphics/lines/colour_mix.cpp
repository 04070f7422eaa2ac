// The mix table and the pixel mix.
#include "graphics/lines/colour_mix.h"

#include <algorithm>

#include "graphics/viewport/pixel_format.h"

namespace {
// Colours are blended channel by channel in steps of 1/32. The table path needs SetMainColor, then
// CreateMixTable, before GetTableMixColor; GetMixColor uses only the main colour's stored channels
// and needs no table.
uint32_t Channel(uint32_t c, int shift) { return (c >> shift) & 0xFF; }
}  // namespace

void cColorMix::SetMainColor(VIEWPORT*, unsigned long colour) {
  int32_t c = static_cast<int32_t>(colour);
  changed = c != mainColor ? 1 : 0;
  mainColor = c;
  mainRed = uint8_t(Channel(uint32_t(c), 0));
  mainGreen = uint8_t(Channel(uint32_t(c), 8));
  mainBlue = uint8_t(Channel(uint32_t(c), 16));
}

void cColorMix::CreateMixTable(VIEWPORT*, unsigned long other) {
  int32_t o = static_cast<int32_t>(other);
  if (!changed && o == tableColor) return;
  tableColor = o;
  uint32_t m = uint32_t(mainColor), t = uint32_t(o);
  mixTable[0] = VxColorToDevice(m);
  for (int i = 1; i < 31; ++i) {
    uint32_t mixed = 0;
    for (int shift : {0, 8, 16}) {
      // With main 200 and other 40, entry 8 is 10 + 150 = 160.
      uint32_t v = std::min<uint32_t>(Channel(t, shift) * i / 32 + Channel(m, shift) * (32 - i) / 32, 255);
      mixed |= v << shift;
    }
    mixTable[i] = VxColorToDevice(mixed);
  }
  mixTable[31] = VxColorToDevice(t);
}

// A zero base or a negative ratio gives the main colour.
uint16_t cColorMix::GetTableMixColor(int a, int b) const {
  if (b == 0) return mixTable[0];
  // The product is taken in 64 bits so a large a cannot overflow; 1 over 2 picks entry 16.
  int64_t i = 32 * int64_t{a} / b;
  return mixTable[std::clamp<int64_t>(i, 0, 31)];
}

// A zero total gives the main colour.
uint16_t cColorMix::GetMixColor(VIEWPORT*, unsigned a, unsigned b, unsigned short pixel) const {
  // The share is capped at 32, where the pixel stays whole, so 32 - t cannot wrap below zero.
  unsigned t = a == 0 ? 0 : unsigned(std::min<uint64_t>(32 * uint64_t{b} / a, 32));
  auto mix = [t](unsigned main, unsigned p) { return main * (32 - t) / 32 + p * t / 32; };
  unsigned r = mix(mainRed, ((pixel >> 10) & 31) << 3);
  unsigned g = mix(mainGreen, ((pixel >> 5) & 31) << 3);
  unsigned bl = std::min(mix(mainBlue, (pixel & 31) << 3), 255u);
  // A main red of 200 over a pixel red of 31 with t = 8 gives 150 + 62 = 212, stored as 26.
  auto top5 = [](unsigned v) { return (v >= 255 ? 248 : v & ~7u) >> 3; };
  return uint16_t(top5(r) << 10 | top5(g) << 5 | (bl >> 3));
}
