#include "foundation/geometry/line_clipper.h"

#include <cfloat>
#include <cmath>

namespace {

float& Coord(FLT_POINT& p, bool xAxis) { return xAxis ? p.x : p.y; }
float Coord(const FLT_POINT& p, bool xAxis) { return xAxis ? p.x : p.y; }

bool SamePoint(const FLT_POINT& a, const FLT_POINT& b) { return a.x == b.x && a.y == b.y; }

}  // namespace

void cLineClipPnt::SetFrame(const cFrame& f) {
  xmin = static_cast<float>(f.x1);
  ymin = static_cast<float>(f.y1);
  xmax = static_cast<float>(f.x2);
  ymax = static_cast<float>(f.y2);
}

unsigned cLineClipPnt::getZone(const FLT_POINT& p) const {
  const int col = p.x < xmin ? 0 : (p.x > xmax ? 2 : 1);
  const int row = p.y < ymin ? 1 : (p.y > ymax ? 2 : 0);
  static const unsigned kZones[3][3] = {{kClipZoneLeft, kClipZoneLeftBelow, kClipZoneLeftAbove},
                                        {kClipZoneInside, kClipZoneBelow, kClipZoneAbove},
                                        {kClipZoneRight, kClipZoneRightBelow, kClipZoneRightAbove}};
  return kZones[col][row];
}

// Crossing with the line where the coordinate on the `fixed` axis equals c
// (the y axis for a horizontal line); the other coordinate must lie within
// the frame. With heights the crossing is found by its parameter t.
// Two points out end the tests, unless they are one corner reported by both
// of its edges: the repeat then gives way to the next crossing, or a segment
// through two corners would lose its far end.
int cLineClipPnt::Edge(bool vertical, float c, const FLT_POINT& p, short z, unsigned* count,
                       FLT_POINT* out, short* zs) const {
  unsigned at = *count;
  if (at > 1) {
    if (at != 2 || !SamePoint(out[0], out[1])) return 1;
    at = 1;
  }
  const bool fixed = vertical;  // x fixed for a vertical line
  const float a = Coord(last, fixed), b = Coord(p, fixed);
  if ((a < c && b < c) || (a > c && b > c)) return 0;
  const float ua = Coord(last, !fixed), ub = Coord(p, !fixed);
  float u;
  short h = 0;
  if (zs) {
    const float t = (c - a) / (b - a);
    if (!std::isfinite(t)) return 0;
    u = ua + (ub - ua) * t;
    h = static_cast<short>(lastHeight + static_cast<int>(static_cast<float>(z - lastHeight) * t));
  } else {
    const float q = (ub - ua) / (b - a);
    if (!std::isfinite(q)) return 0;
    u = ua + (c - a) * q;
  }
  const float lo = vertical ? ymin : xmin, hi = vertical ? ymax : xmax;
  if (!(lo <= u && u <= hi)) return 0;
  FLT_POINT r;
  Coord(r, fixed) = c;
  Coord(r, !fixed) = u;
  if (avoidLast_ && SamePoint(r, last)) return 0;
  out[at] = r;
  if (zs) zs[at] = h;
  *count = at + 1;
  return 1;
}

int cLineClipPnt::IntersectHor(const FLT_POINT& p, float Y, FLT_POINT* out) const {
  unsigned n = 0;
  return Edge(false, Y, p, 0, &n, out, nullptr);
}

int cLineClipPnt::IntersectHor(const FLT_POINT& p, short z, float Y, FLT_POINT* out,
                               short* zout) const {
  unsigned n = 0;
  return Edge(false, Y, p, z, &n, out, zout);
}

int cLineClipPnt::IntersectVer(const FLT_POINT& p, float X, FLT_POINT* out) const {
  unsigned n = 0;
  return Edge(true, X, p, 0, &n, out, nullptr);
}

int cLineClipPnt::IntersectVer(const FLT_POINT& p, short z, float X, FLT_POINT* out,
                               short* zout) const {
  unsigned n = 0;
  return Edge(true, X, p, z, &n, out, zout);
}

int cLineClipPnt::ClipXMin(const FLT_POINT& p, unsigned* count, FLT_POINT* out, short z,
                           short* zs) const {
  return Edge(true, xmin, p, z, count, out, zs);
}

int cLineClipPnt::ClipXMax(const FLT_POINT& p, unsigned* count, FLT_POINT* out, short z,
                           short* zs) const {
  return Edge(true, xmax, p, z, count, out, zs);
}

int cLineClipPnt::ClipYMin(const FLT_POINT& p, unsigned* count, FLT_POINT* out, short z,
                           short* zs) const {
  return Edge(false, ymin, p, z, count, out, zs);
}

int cLineClipPnt::ClipYMax(const FLT_POINT& p, unsigned* count, FLT_POINT* out, short z,
                           short* zs) const {
  return Edge(false, ymax, p, z, count, out, zs);
}

void cLineClipPnt::Add(const FLT_POINT& p, unsigned* count, FLT_POINT* out, short z,
                       short* zs) const {
  if (*count >= 3) return;
  out[*count] = p;
  if (zs) zs[*count] = z;
  ++*count;
}

int cLineClipPnt::Clip(const FLT_POINT& p, unsigned* count, FLT_POINT* out) {
  return Run(p, 0, count, out, nullptr);
}

int cLineClipPnt::Clip(const FLT_POINT& p, short z, unsigned* count, FLT_POINT* out, short* zs) {
  return Run(p, z, count, out, zs);
}

int cLineClipPnt::Run(const FLT_POINT& p, short z, unsigned* count, FLT_POINT* out, short* zs) {
  *count = 0;
  if (xmin >= xmax || ymin >= ymax) return 1;
  const unsigned to = getZone(p);
  Transition(to, p, z, count, out, zs);
  zone = to;
  last = p;
  if (zs) lastHeight = z;
  if (to == kClipZoneInside) return 0;
  return *count > 0 ? 1 : 0;
}

// The crossings to emit when the polyline moves from `zone` to `to`: first
// the edges through which the segment may enter, then by the new zone those
// through which it may leave (or touch), and the point itself when inside.
void cLineClipPnt::Transition(unsigned to, const FLT_POINT& p, short z, unsigned* count,
                              FLT_POINT* out, short* zs) const {
  auto xmin_ = [&] { return ClipXMin(p, count, out, z, zs); };
  auto xmax_ = [&] { return ClipXMax(p, count, out, z, zs); };
  auto ymin_ = [&] { return ClipYMin(p, count, out, z, zs); };
  auto ymax_ = [&] { return ClipYMax(p, count, out, z, zs); };
  auto add = [&] { Add(p, count, out, z, zs); };
  const bool left = to >= kClipZoneLeft && to <= kClipZoneLeftAbove;
  const bool right = to >= kClipZoneRight && to <= kClipZoneRightAbove;
  switch (zone) {
    case kClipZoneNone:
      if (to == kClipZoneInside) add();
      break;
    case kClipZoneInside: {
      if (to == kClipZoneInside) {
        add();
        break;
      }
      auto leave = [&] {
        if (left) return xmin_() || ymin_() || ymax_();
        if (right) return xmax_() || ymin_() || ymax_();
        return (to == kClipZoneBelow ? ymin_() : ymax_()) != 0;
      };
      // A segment that starts on the border touches that edge at its start;
      // the point where it leaves is any other crossing, and the start itself
      // only when it leaves right there.
      avoidLast_ = true;
      const int left_at_other = leave();
      avoidLast_ = false;
      if (!left_at_other) leave();
      break;
    }
    case kClipZoneLeft:
      xmin_();
      switch (to) {
        case kClipZoneInside: add(); break;
        case kClipZoneRight: xmax_(); break;
        case kClipZoneRightBelow: xmax_() || ymin_(); break;
        case kClipZoneRightAbove: ymax_() || xmax_(); break;
        case kClipZoneBelow: ymin_(); break;
        case kClipZoneAbove: ymax_(); break;
      }
      break;
    case kClipZoneLeftBelow:
      xmin_();
      ymin_();
      switch (to) {
        case kClipZoneInside: ymax_(); add(); break;
        case kClipZoneRight: xmax_(); break;
        case kClipZoneRightAbove: ymax_() || xmax_(); break;
        case kClipZoneAbove: ymax_(); break;
      }
      break;
    case kClipZoneLeftAbove:
      xmin_();
      ymax_();
      switch (to) {
        case kClipZoneInside: ymax_(); add(); break;
        case kClipZoneRight: xmax_(); break;
        case kClipZoneRightBelow: xmax_(); ymin_(); break;
        case kClipZoneBelow: ymin_(); break;
      }
      break;
    case kClipZoneRight:
      xmax_();
      switch (to) {
        case kClipZoneInside: add(); break;
        case kClipZoneLeft: xmin_(); break;
        case kClipZoneLeftBelow: ymin_() || xmin_(); break;
        case kClipZoneLeftAbove: ymax_() || xmin_(); break;
        case kClipZoneBelow: ymin_(); break;
        case kClipZoneAbove: ymax_(); break;
      }
      break;
    case kClipZoneRightBelow:
      xmax_() || ymin_();
      switch (to) {
        case kClipZoneInside: ymin_(); add(); break;
        case kClipZoneLeft: xmin_(); break;
        case kClipZoneLeftAbove: ymax_() || xmin_(); break;
        case kClipZoneAbove: ymax_(); break;
      }
      break;
    case kClipZoneRightAbove:
      xmax_() || ymax_();
      switch (to) {
        case kClipZoneInside: ymax_(); add(); break;
        case kClipZoneLeft: xmin_(); break;
        case kClipZoneLeftBelow: ymin_() || xmin_(); break;
        case kClipZoneBelow: ymin_(); break;
      }
      break;
    case kClipZoneBelow:
      ymin_();
      if (to == kClipZoneInside) add();
      else if (left) xmin_() || ymax_();
      else if (right) ymax_() || xmax_();
      else if (to == kClipZoneAbove) ymax_();
      break;
    case kClipZoneAbove:
      ymax_();
      if (to == kClipZoneInside) add();
      else if (left) xmin_() || ymin_();
      else if (right) xmax_() || ymin_();
      else if (to == kClipZoneBelow) ymin_();
      break;
  }
}

int cLineClipCut::SetFrame(const cFrame& f) {
  clipper.SetFrame(f);
  return 1;
}

void cLineClipCut::Reset() {
  clipper.zone = kClipZoneNone;
  lastResult = 1;
  DropStart();
}

namespace {

// Drops the repeats the corner transitions can emit; returns the count left.
unsigned DropRepeats(FLT_POINT* pts, short* zs, unsigned count) {
  if (count == 3 && SamePoint(pts[1], pts[2])) count = 2;
  if (count >= 2 && SamePoint(pts[0], pts[1])) {
    for (unsigned i = 1; i < count; ++i) {
      pts[i - 1] = pts[i];
      zs[i - 1] = zs[i];
    }
    --count;
  }
  return count;
}

DBL_POINT ToDbl(const FLT_POINT& p) { return DBL_POINT{p.x, p.y}; }

}  // namespace

// A step that emits nothing lies wholly outside: the start held from before
// it no longer joins the next point, so it goes back to its Reset value (the
// plain form then holds the next point as a new start, the height form
// refuses the far start).
void cLineClipCut::DropStart() {
  start = DBL_POINT{DBL_MAX, DBL_MAX};
  startHeight = 0;
  hasStart = 0;
}

int cLineClipCut::GetClipPoints(const DBL_POINT& p, DBL_POINT* seg) {
  FLT_POINT pts[3];
  short zs[3] = {0, 0, 0};
  unsigned count = 0;
  const FLT_POINT fp{static_cast<float>(p.x), static_cast<float>(p.y)};
  const unsigned char prev = lastResult;
  lastResult = static_cast<unsigned char>(clipper.Clip(fp, &count, pts));
  count = DropRepeats(pts, zs, count);
  if (count == 0) {
    DropStart();
    return 0;
  }
  if (count >= 2) {
    seg[0] = ToDbl(pts[0]);
    seg[1] = ToDbl(pts[1]);
  } else if (prev != 0 || !hasStart) {
    start = ToDbl(pts[0]);
    hasStart = 1;
    return 0;
  } else {
    seg[0] = start;
    seg[1] = ToDbl(pts[0]);
  }
  start = seg[1];
  hasStart = 1;
  return 1;
}

int cLineClipCut::GetClipPoints(const DBL_POINT& p, int z, DBL_POINT* seg, int* zsOut) {
  FLT_POINT pts[3];
  short zs[3] = {0, 0, 0};
  unsigned count = 0;
  const FLT_POINT fp{static_cast<float>(p.x), static_cast<float>(p.y)};
  const unsigned char prev = lastResult;
  lastResult =
      static_cast<unsigned char>(clipper.Clip(fp, static_cast<short>(z), &count, pts, zs));
  count = DropRepeats(pts, zs, count);
  if (count == 0) {
    DropStart();
    return 0;
  }
  if (count >= 2) {
    seg[0] = ToDbl(pts[0]);
    seg[1] = ToDbl(pts[1]);
    zsOut[0] = zs[0];
    zsOut[1] = zs[1];
  } else if (prev != 0) {
    start = ToDbl(pts[0]);
    startHeight = zs[0];
    hasStart = 1;
    return 0;
  } else {
    seg[0] = start;
    seg[1] = ToDbl(pts[0]);
    zsOut[0] = startHeight;
    zsOut[1] = zs[0];
  }
  start = seg[1];
  startHeight = zsOut[1];
  hasStart = 1;
  const bool near = std::fabs(seg[0].x) <= 100000.0 && std::fabs(seg[0].y) <= 100000.0;
  return near ? 1 : 0;
}
