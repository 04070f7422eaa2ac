// The HLS colour turn written out from its rules, independent of cColor:
// RGB to hue, lightness and saturation, the hue turned, the lightness moved
// towards white or black, the saturation scaled, and back to bytes.
#pragma once

#include <algorithm>

namespace vxtest {

inline unsigned ReferenceNightColour(unsigned rgb, double dh, double dl, double sf) {
  const double k = 0.003921568627451;
  const double r = (rgb & 0xFF) * k, g = (rgb >> 8 & 0xFF) * k, b = (rgb >> 16 & 0xFF) * k;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  double l = (mx + mn) / 2, s = 0, h = 0;
  if (mx != mn) {
    const double d = mx - mn;
    s = l <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    const double rc = (mx - r) / d, gc = (mx - g) / d, bc = (mx - b) / d;
    h = 60 * (r == mx ? bc - gc : g == mx ? 2 + rc - bc : 4 + gc - rc);
    if (h < 0) h += 360;
  }
  h += dh * 360;
  if (h < 0) h += 360;
  else if (h > 360) h -= 360;
  l = dl > 0 ? l + (1 - l) * dl : l + l * dl;
  s *= sf;
  auto byte = [](double v) { return static_cast<unsigned>(std::clamp(v, 0.0, 1.0) * 255.0); };
  if (s == 0) return byte(l) * 0x010101u;
  const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s, m1 = 2 * l - m2;
  auto part = [&](double x) {
    if (x < 60) return m1 + (m2 - m1) * x / 60;
    if (x < 180) return m2;
    if (x < 240) return m1 + (m2 - m1) * (240 - x) / 60;
    return m1;
  };
  return byte(part(h > 240 ? h - 240 : h + 120)) | byte(part(h)) << 8 | byte(part(h < 120 ? h + 240 : h - 120)) << 16;
}

}  // namespace vxtest
