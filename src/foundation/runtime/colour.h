// cColor: a colour kept both as packed RGB (0x00BBGGRR) and as hue,
// lightness and saturation, with the adjusted colours the palettes derive
// from it. Foundation layer.
#pragma once

class cColor {
 public:
  explicit cColor(unsigned rgb = 0);

  // Stores rgb and recomputes hue, lightness and saturation.
  void setRgb(unsigned rgb);
  void convToHls();

  // Packed RGB of lightness x lf and saturation x sf at the same hue.
  unsigned getAdjustedRgb(double lf, double sf) const;
  // The same with the stored factors.
  unsigned getAdjustedRgb() const;
  unsigned getAdjustedRgb(unsigned rgb);
  // Hue shifted by dh x 360 degrees; lightness moved towards white by the
  // fraction dl when dl > 0, towards black otherwise; saturation x sf.
  unsigned getAdjustedRgbEx(double dh, double dl, double sf) const;
  static double getRgbComponent(double m1, double m2, double h);
  // The first and third bytes exchanged: 0xRRGGBB as files write colours
  // becomes 0xBBGGRR as the records keep them, and back.
  static unsigned SwapRBComponents(unsigned c) { return (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu); }

  unsigned rgb() const { return m_rgb; }
  double hue() const { return m_hue; }
  double lightness() const { return m_lightness; }
  double saturation() const { return m_saturation; }
  void setLightnessFactor(double f) { m_lightnessFactor = f; }
  void setSaturationFactor(double f) { m_saturationFactor = f; }

 private:
  static unsigned toRgb(double h, double l, double s);

  unsigned m_rgb;
  double m_hue;
  double m_lightness;
  double m_saturation;
  double m_lightnessFactor;
  double m_saturationFactor;
};
