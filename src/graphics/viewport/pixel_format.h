// The 5-5-5 device pixel: conversions from and to interface colours
// (0x00BBGGRR), host pixels (0x00RRGGBB) and texture pixels (bytes R, G, B,
// A), and the alpha blends every anti-aliased primitive uses. Graphics layer.
#pragma once

#include <cstdint>

struct VIEWPORT;

constexpr uint16_t VX_RED_MASK = 0x7C00;
constexpr uint16_t VX_GREEN_MASK = 0x03E0;
constexpr uint16_t VX_BLUE_MASK = 0x001F;

// Two pixels at once; may alias the 16-bit pixel buffer.
typedef uint32_t __attribute__((may_alias)) vx_pixel_pair;

// Colour 0xFFFFFFFF stands for the viewport's fill colour.
constexpr uint32_t VX_FILL_COLOUR = 0xFFFFFFFFu;

inline uint16_t VxColorToDevice(uint32_t c) {
  return static_cast<uint16_t>(((c << 7) & 0x7C00) | ((c >> 6) & 0x03E0) | ((c >> 19) & 0x001F));
}
inline uint32_t VxDeviceToColor(uint16_t p) {
  return (uint32_t{p} & 0x7C00) >> 7 | (uint32_t{p} & 0x03E0) << 6 | (uint32_t{p} & 0x001F) << 19;
}
inline uint32_t VxDeviceToHost(uint16_t p) {
  return ((uint32_t{p} << 9) & 0xF80000) | ((uint32_t{p} << 6) & 0xF800) | ((uint32_t{p} << 3) & 0xF8);
}
// Read as a little-endian word the bytes are R, G, B, A = 0xFF.
inline uint32_t VxDeviceToTexture(uint16_t p) { return VxDeviceToColor(p) | 0xFF000000u; }

// The viewport's conversions (they go through its masks and shifts).
uint16_t internal_colorToDevice(VIEWPORT* vp, uint32_t colour);
uint32_t internal_deviceToColor(VIEWPORT* vp, uint16_t pixel);
// The device form of a colour argument, with 0xFFFFFFFF taken as the fill colour.
uint16_t internal_argToDevice(VIEWPORT* vp, uint32_t colour);

// Two-lane blend: each channel becomes d + floor((a >> 3) * (s - d) / 32),
// a counted as at most 255, so 255 keeps 1/32 of the destination.
inline uint16_t internal_alphaBlendValue(uint16_t d, uint16_t s, unsigned a) {
  uint32_t w = (a > 255 ? 255u : a) >> 3;
  uint32_t rb = (d & 0x7C1Fu) + ((w * ((s & 0x7C1Fu) - (d & 0x7C1Fu))) >> 5);
  uint32_t g = (d & 0x03E0u) + ((w * ((s & 0x03E0u) - (d & 0x03E0u))) >> 5);
  return static_cast<uint16_t>((rb & 0x7C1Fu) | (g & 0x03E0u));
}
inline uint16_t internal_alphaBlend(uint16_t* p, uint16_t s, unsigned a) {
  *p = internal_alphaBlendValue(*p, s, a);
  return *p;
}
// Blend into a pixel of vp while accumulating its coverage in alphaBuf.
void internal_bufferBlend(VIEWPORT* vp, uint16_t* p, uint16_t s, unsigned a);
// The same on a pixel and its coverage byte.
inline void internal_coverBlend(uint16_t* p, uint8_t* cover, uint16_t s, unsigned a) {
  if (a > 254) {
    *p = s;
    *cover = 255;
    return;
  }
  internal_alphaBlend(p, s, a);
  *cover = static_cast<uint8_t>(*cover + ((a * (255u - *cover)) >> 8));
}

// The low and high byte of a 16-bit pixel, in that order.
inline void internal_splitPixel(uint16_t p, uint8_t* low, uint8_t* high) {
  *low = static_cast<uint8_t>(p & 0xFF);
  *high = static_cast<uint8_t>(p >> 8);
}
