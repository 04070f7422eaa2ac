// VxView::VxZoomLean: the manual scale and pitch tables every view shares,
// the named scales, the scale above which the view is kept flat, the
// gesture bounds, and the steps between table entries. Map view layer;
// engine thread.
#pragma once

#include <cstdint>

#include "mapview/view/map_view.h"

class VxResources;

class VxView::VxZoomLean : public VxOwnNewDelete {
 public:
  static constexpr unsigned kMaxScales = 49;
  static constexpr unsigned kMaxPitches = 15;
  static constexpr unsigned kEnd = 0xFFFFFFFF;  // table terminator, and "no step"

  explicit VxZoomLean(VxView* view) : m_view(view) {}

  // Reads the tables and the named scales from the resource catalog (the
  // defaults without one).
  void Init(VxResources* resources);

  unsigned GetNamedScale(VX_NAMED_SCALES which) const;
  // The smaller of the table's last scale and the larger of the catalog's
  // largest scale and the overview scale; the latter alone without a table.
  unsigned GetMaxScale() const;
  // The first manual scale, 0 without a table.
  unsigned GetMinScale() const { return s_scaleCount ? s_scales[0] : 0; }
  unsigned GetScaleStepOut(unsigned scale) const;
  unsigned GetScaleStepIn(unsigned scale) const;
  unsigned GetInclineStepOut(double pitch) const;
  unsigned GetInclineStepIn(double pitch) const;
  int CanZoomIn() const;
  int CanZoomOut() const;
  int CanInclineIn() const;
  int CanInclineOut() const;

  // The scale part of a two-finger gesture.
  void StartScaleMap();
  void ContinueScaleMap(int x, int y, double factor);

  unsigned GetScaleZeroPitch() const { return m_scaleZeroPitch; }
  unsigned GetOverview() const { return m_overview; }
  double GetMinPercentScale() const { return m_minPercent; }
  double GetMaxPercentScale() const { return m_maxPercent; }
  static unsigned GetScaleCount() { return s_scaleCount; }
  static unsigned GetScale(unsigned i) { return s_scales[i]; }
  static unsigned GetPitchCount() { return s_pitchCount; }
  static unsigned GetPitch(unsigned i) { return s_pitches[i]; }

 private:
  unsigned largestShown() const;

  VxView* m_view;
  unsigned m_named[5] = {kEnd, kEnd, kEnd, kEnd, kEnd};
  unsigned m_scaleZeroPitch = 70000;
  unsigned m_gestureScale = 0;  // 0 until a gesture starts
  double m_minPercent = 0.0, m_maxPercent = 0.0;
  unsigned m_overview = 10000000;

  // Shared by every view; ascending as the catalog gives them.
  static unsigned s_scales[kMaxScales + 1];
  static unsigned s_scaleCount;
  static unsigned s_pitches[kMaxPitches + 1];
  static unsigned s_pitchCount;
};

// A scale computed in doubles, cut to unsigned: 0 below 1, never the
// terminator.
inline unsigned VxCutScale(double v) {
  if (!(v >= 1.0)) return 0;
  if (v >= 4294967294.0) return 4294967294u;
  return static_cast<unsigned>(v);
}
