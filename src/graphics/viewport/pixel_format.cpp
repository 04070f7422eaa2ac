// The viewport's colour conversions and the coverage-keeping blend.
#include "graphics/viewport/pixel_format.h"

#include "graphics/viewport/viewport.h"

namespace {
// Converts between interface colours and device pixels with the masks and shifts stored in the
// viewport, a negative shift meaning left towards the device and right on the way back. Each
// channel is cut to its mask, so low colour bits are lost.
uint32_t ToChannel(uint32_t c, int8_t shift, uint16_t mask) {
  return (shift < 0 ? c << -shift : c >> shift) & mask;
}
uint32_t FromChannel(uint32_t p, int8_t shift, uint16_t mask) {
  p &= mask;
  return shift < 0 ? p >> -shift : p << shift;
}
}  // namespace

uint16_t internal_colorToDevice(VIEWPORT* vp, uint32_t c) {
  return static_cast<uint16_t>(ToChannel(c, vp->redShift, vp->redMask) | ToChannel(c, vp->greenShift, vp->greenMask) |
                               ToChannel(c, vp->blueShift, vp->blueMask));
}

uint32_t internal_deviceToColor(VIEWPORT* vp, uint16_t p) {
  return FromChannel(p, vp->redShift, vp->redMask) | FromChannel(p, vp->greenShift, vp->greenMask) |
         FromChannel(p, vp->blueShift, vp->blueMask);
}

uint16_t internal_argToDevice(VIEWPORT* vp, uint32_t colour) {
  return colour == VX_FILL_COLOUR ? vp->fillDevColor : internal_colorToDevice(vp, colour);
}

void internal_bufferBlend(VIEWPORT* vp, uint16_t* p, uint16_t s, unsigned a) {
  // The pixel's offset from the buffer start also indexes its coverage byte, so p must point into
  // vp's own pixels.
  internal_coverBlend(p, &vp->alphaBuf[p - vp->pixels], s, a);
}
