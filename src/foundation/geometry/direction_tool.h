// Directions of integer vectors through a precomputed quarter-turn table:
// azimuth, sine and cosine in reals and in 16.16 fixed point, rotations into
// and out of a direction's frame, outline builders around a segment, and the
// angle normalisers. Foundation layer.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"

// One entry of the direction table.
struct cDirectEntry {
  float angle;  // radians, [0, pi/2]
  float sine;
  float cosine;
  int32_t fixSine;  // 16.16, truncated towards zero
  int32_t fixCosine;
};

// The process-wide direction table: 2049 entries over one quarter turn,
// linear in the tangent up to 45 degrees and in the cotangent beyond. Built
// once, read-only afterwards.
class cDirectTable {
 public:
  static constexpr int kSize = 2049;
  static const cDirectTable& Get();
  const cDirectEntry& operator[](int i) const { return entries_[i]; }

 private:
  cDirectTable();
  cDirectEntry entries_[kSize];
};

// Degrees brought into [0, 360]; beyond +-36000 gives 0.
double Norm360(double deg);

// The state of one direction. setDir fills the real fields, setDirFix the
// fixed ones; each family of operations must follow its own setter.
class cDirectTool {
 public:
  double setDir(int dx, int dy);
  unsigned setDirFix(int dx, int dy);

  int GetLength() const;
  int GetLengthFix() const;
  int GetLengthFix64() const;

  void rotate(const tagPOINT* p, tagPOINT* out) const;
  void rotateBack(const tagPOINT* p, tagPOINT* out) const;
  void rotateFix(const tagPOINT* p, tagPOINT* out) const;
  void rotateBackFix(const tagPOINT* p, tagPOINT* out) const;
  void rotateFix64(const tagPOINT* p, tagPOINT* out) const;
  int GetPosFix(const tagPOINT* p, int* across) const;
  void adjustSizeFix(const DBL_SIZE* scale, int* value) const;

  // Outline builders: each sets the direction of P1->P2 (u along, n across,
  // n = (cos, -sin)) and writes four corners, two at P1 then two at P2:
  // four-angle outlines are shortened by one unit at each end and offset by
  // half the width (Acc forms: eighths in and out); the geo form lengthens
  // by w/2 with k (16.16) scaling the x part of the direction; trapezoids
  // are lengthened by one unit, their widths in sixteenths after scaling.
  void CreateFourAngleFix(const tagPOINT* p1, const tagPOINT* p2, int w, tagPOINT* out);
  void CreateAccFourAngleFix(const tagPOINT* p1, const tagPOINT* p2, int w, tagPOINT* out);
  void CreateAccFourAngleFix(const tagPOINT* p1, const tagPOINT* p2, int w1, int w2,
                             tagPOINT* out);
  void CreateGeoFourAngleFix(int k, const tagPOINT* p1, const tagPOINT* p2, int w, tagPOINT* out);
  void CreateTrapezeFix(const tagPOINT* p1, const tagPOINT* p2, int w1, int w2,
                        const DBL_SIZE* s1, const DBL_SIZE* s2, tagPOINT* out);
  void CreateAccTrapezeFix(const tagPOINT* p1, const tagPOINT* p2, int w1, int w2,
                           const DBL_SIZE* s1, const DBL_SIZE* s2, tagPOINT* out);

  static double Norm360(double deg) { return ::Norm360(deg); }
  // Degrees brought into (-180, 180]; beyond +-36000 gives 0.
  static double NormDelta(double deg);
  // 1 when b lies on the negative-angle side of a along the shorter arc
  // (both 16.16 degrees).
  static int GetDeviation(int a, int b);
  int GetDeviation(int b) const { return GetDeviation(static_cast<int>(fixAngle), b); }

  unsigned octant = 0;
  int index = 0;
  double sine = 0;
  double cosine = 1;
  double angle = 0;
  int32_t fixSine = 0;
  int32_t fixCosine = 65536;
  int32_t fixSine2 = 0;
  int32_t fixCosine2 = 65536;
  uint32_t fixAngle = 0;
  int32_t dx = 0;
  int32_t dy = 0;

 private:
  // Octant and table index, with the ratio term computed by ratio().
  template <typename Ratio>
  void Classify(int64_t x, int64_t y, Ratio ratio);
  void Corners(const tagPOINT* p1, const tagPOINT* p2, int along, int w1, int w2, int mul,
               int div, int shift, tagPOINT* out) const;
};
