// Streaming clipping of polylines to a frame: cLineClipPnt feeds float
// points (optionally with 16-bit heights) through nine zone codes, and
// cLineClipCut turns its output into visible segments. Foundation layer.
#pragma once

#include <cfloat>

#include "foundation/geometry/frame.h"
#include "foundation/geometry/geo_types.h"

// Zone codes of a point against the frame; the border counts as inside.
enum {
  kClipZoneNone = 0,
  kClipZoneInside = 1,
  kClipZoneLeft = 2,
  kClipZoneLeftBelow = 3,
  kClipZoneLeftAbove = 4,
  kClipZoneRight = 5,
  kClipZoneRightBelow = 6,
  kClipZoneRightAbove = 7,
  kClipZoneBelow = 8,
  kClipZoneAbove = 9
};

// Clips one polyline point by point; only the last point and its zone are
// remembered between calls.
class cLineClipPnt {
 public:
  void SetFrame(const cFrame& f);
  unsigned getZone(const FLT_POINT& p) const;

  // Feeds the next point; out receives up to three points and *count their
  // number. Returns 1 when the visible run ended at the points emitted.
  int Clip(const FLT_POINT& p, unsigned* count, FLT_POINT* out);
  int Clip(const FLT_POINT& p, short z, unsigned* count, FLT_POINT* out, short* zs);
  // The common step of a run that stays inside: when the last point was
  // inside, or none was fed yet, and p lies inside too (the border counts
  // as inside), takes p as Clip would (it would emit p alone and return 0)
  // and answers true; otherwise changes nothing and answers false, and the
  // caller feeds p to Clip. z is p's height in the height form, else null.
  bool TakeInside(const FLT_POINT& p, const short* z) {
    if (zone != kClipZoneNone && zone != kClipZoneInside) return false;
    if (xmin >= xmax || ymin >= ymax) return false;
    if (p.x < xmin || p.x > xmax || p.y < ymin || p.y > ymax) return false;
    zone = kClipZoneInside;
    last = p;
    if (z) lastHeight = *z;
    return true;
  }

  // Crossing of last point -> p with y = Y (x within the frame), and x = X.
  int IntersectHor(const FLT_POINT& p, float Y, FLT_POINT* out) const;
  int IntersectHor(const FLT_POINT& p, short z, float Y, FLT_POINT* out, short* zout) const;
  int IntersectVer(const FLT_POINT& p, float X, FLT_POINT* out) const;
  int IntersectVer(const FLT_POINT& p, short z, float X, FLT_POINT* out, short* zout) const;

  // One frame edge each: 1 when a crossing was emitted or two points are
  // already out.
  int ClipXMin(const FLT_POINT& p, unsigned* count, FLT_POINT* out, short z = 0,
               short* zs = nullptr) const;
  int ClipXMax(const FLT_POINT& p, unsigned* count, FLT_POINT* out, short z = 0,
               short* zs = nullptr) const;
  int ClipYMin(const FLT_POINT& p, unsigned* count, FLT_POINT* out, short z = 0,
               short* zs = nullptr) const;
  int ClipYMax(const FLT_POINT& p, unsigned* count, FLT_POINT* out, short z = 0,
               short* zs = nullptr) const;
  void Add(const FLT_POINT& p, unsigned* count, FLT_POINT* out, short z = 0,
           short* zs = nullptr) const;

  // A new clipper holds the empty frame.
  float xmin = FLT_MAX, ymin = FLT_MAX;
  float xmax = -FLT_MAX, ymax = -FLT_MAX;
  unsigned zone = kClipZoneNone;
  FLT_POINT last{0.0f, 0.0f};
  short lastHeight = 0;

 private:
  int Run(const FLT_POINT& p, short z, unsigned* count, FLT_POINT* out, short* zs);
  void Transition(unsigned to, const FLT_POINT& p, short z, unsigned* count, FLT_POINT* out,
                  short* zs) const;
  int Edge(bool vertical, float c, const FLT_POINT& p, short z, unsigned* count, FLT_POINT* out,
           short* zs) const;

  // While set, a crossing equal to the last point does not count.
  mutable bool avoidLast_ = false;
};

// Hands out the visible pieces of a polyline one segment at a time.
class cLineClipCut {
 public:
  cLineClipCut() = default;
  cLineClipCut(const cFrame& f, int) { SetFrame(f); }
  int SetFrame(const cFrame& f);
  void Reset();

  // Feeds the next point; on 1, seg[0] -> seg[1] is the next visible piece.
  int GetClipPoints(const DBL_POINT& p, DBL_POINT* seg);
  // Height form: seg and zs get the piece and its heights; a piece whose
  // start lies beyond +-100000 on an axis is refused (0).
  int GetClipPoints(const DBL_POINT& p, int z, DBL_POINT* seg, int* zs);

  cLineClipPnt clipper;
  // Start of the next piece. Left unset by the interface; held at the
  // Reset value from construction on so that it is never read uninitialised.
  DBL_POINT start{DBL_MAX, DBL_MAX};
  int startHeight = 0;
  unsigned char lastResult = 1;
  unsigned char hasStart = 0;

 private:
  void DropStart();
};
