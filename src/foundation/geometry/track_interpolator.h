// A geographic polyline (a route or a search track) with its bounding frame,
// cumulative lengths in whole metres and a stepper that walks along it by
// distance. Foundation layer.
#pragma once

#include <cstdint>

#include "foundation/geometry/frame.h"
#include "foundation/geometry/geo_point.h"
#include "foundation/memory/memory_manager.h"

// One track point with what its users attach to it.
struct cGeoTrackPoint {
  GEO_POINT geo;
  uint32_t metres;   // from the first point along the track
  int32_t lonScale;  // trunc(65536 / cos(latitude)), 16.16
  tagPOINT outline[5];
  cFrame outlineFrame;
};

class cGeoTrackInterpolator {
 public:
  cGeoTrackInterpolator();

  // Empties the track; the stepper starts again at the first point.
  void ResetTrack();
  int AddGeoPoint(const GEO_POINT* p);

  unsigned GetPointsNumber() const { return static_cast<unsigned>(points.size()); }
  // True when the frame has positive width and height.
  bool GetFrame(cFrame* out) const;
  unsigned GetLength() const;

  const GEO_POINT* GetGeoPoint(unsigned i, unsigned* metres, int* lonScale) const;
  const tagPOINT* GetFourAngle(unsigned i) const;
  const cFrame* GetFrameFourAngle(unsigned i) const;
  int SetFourAngle(unsigned i, const tagPOINT* five);
  int SetFrameFourAngle(unsigned i, const cFrame* f);

  // Degrees from the stepper's position to p; DBL_MAX within a centimetre.
  double GetAzim(const GEO_POINT* p) const;
  // The next position step metres on, or the next track point when that is
  // nearer (the rest of the step is dropped); 0 at the end of the track.
  int GetNextGeoPoint(double step, GEO_POINT* out, double* azimuth, bool* moved);

  static void FillFrame(unsigned n, const GEO_POINT* pts, cFrame* out);

  vx_vector<cGeoTrackPoint> points;
  int32_t currentIndex = -1;
  GEO_POINT position;
  cFrame frame;
  double azimuth = 0.0;
  double remaining = 0.0;
};
