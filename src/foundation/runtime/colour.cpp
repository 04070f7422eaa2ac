/*
 * Splits a packed colour, red in the low byte, into hue in degrees, lightness and saturation, and
 * builds adjusted colours from these. Setting a colour refreshes all three at once, so the
 * adjusting methods never read stale parts. They scale or shift the parts and recombine them,
 * leaving the stored colour alone unless they are handed a new one.
 */
#include "foundation/runtime/colour.h"

#include <algorithm>

namespace {

// One 255th as the palettes have always written it; kept so colours derived
// from stored RGB values stay the same.
const double kByteScale = 0.003921568627451;

// Scaled lightness can leave 0..1, hence the clamp; the cast truncates, so 0.5 gives 127.
unsigned channel_byte(double v) { return static_cast<unsigned>(std::clamp(v, 0.0, 1.0) * 255.0); }

}  // namespace

cColor::cColor(unsigned rgb) : m_rgb(0), m_hue(0), m_lightness(0), m_saturation(0), m_lightnessFactor(1.0), m_saturationFactor(1.0) {
  setRgb(rgb);
}

void cColor::setRgb(unsigned rgb) {
  m_rgb = rgb;
  convToHls();
}

void cColor::convToHls() {
  double r = (m_rgb & 0xFF) * kByteScale;
  double g = ((m_rgb >> 8) & 0xFF) * kByteScale;
  double b = ((m_rgb >> 16) & 0xFF) * kByteScale;
  double mx = std::max({r, g, b});
  double mn = std::min({r, g, b});
  m_lightness = (mx + mn) / 2;
  // Greys have no hue, and going on would divide by a zero spread.
  if (mx == mn) {
    m_hue = 0;
    m_saturation = 0;
    return;
  }
  double d = mx - mn;
  m_saturation = m_lightness <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
  double rc = (mx - r) / d, gc = (mx - g) / d, bc = (mx - b) / d;
  // The largest channel sets the base, 0, 2 or 4, in steps of 60 degrees. For 0xFF00FF red wins
  // the tie, giving 0 - 1 = -1, so -60, which wraps to 300.
  double h = r == mx ? bc - gc : g == mx ? 2 + rc - bc : 4 + gc - rc;
  h *= 60;
  if (h < 0) h += 360;
  else if (h > 360) h -= 360;
  m_hue = h;
}

// One channel's curve over the hue: up from m1 to m2 by 60, flat to 180, down to m1 at 240.
double cColor::getRgbComponent(double m1, double m2, double h) {
  if (h < 60) return m1 + (m2 - m1) * h / 60;
  if (h < 180) return m2;
  if (h < 240) return m1 + (m2 - m1) * (240 - h) / 60;
  return m1;
}

unsigned cColor::toRgb(double h, double l, double s) {
  double r, g, b;
  if (s == 0) {
    r = g = b = l;
  } else {
    double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    double m1 = 2 * l - m2;
    r = getRgbComponent(m1, m2, h > 240 ? h - 240 : h + 120);
    g = getRgbComponent(m1, m2, h);
    b = getRgbComponent(m1, m2, h < 120 ? h + 240 : h - 120);
  }
  return channel_byte(r) | channel_byte(g) << 8 | channel_byte(b) << 16;
}

unsigned cColor::getAdjustedRgb(double lf, double sf) const {
  return toRgb(m_hue, m_lightness * lf, m_saturation * sf);
}

unsigned cColor::getAdjustedRgb() const { return getAdjustedRgb(m_lightnessFactor, m_saturationFactor); }

unsigned cColor::getAdjustedRgb(unsigned rgb) {
  setRgb(rgb);
  return getAdjustedRgb();
}

unsigned cColor::getAdjustedRgbEx(double dh, double dl, double sf) const {
  double h = m_hue + dh * 360;
  if (h < 0) h += 360;
  else if (h > 360) h -= 360;
  // Positive dl covers that share of the way to white, negative to black: lightness 0.4 becomes
  // 0.7 at 0.5 and 0.2 at -0.5.
  double l = dl > 0 ? m_lightness + (1 - m_lightness) * dl : m_lightness + m_lightness * dl;
  return toRgb(h, l, m_saturation * sf);
}
