/*
 * Thins a polyline by comparing inner points with the last one kept: near points are dropped, far
 * ones kept, and a jump also keeps the dropped point before it. The public filters differ only in
 * the Rule they hand to thin, which does the whole pass. The zone is a member that a pass resets
 * and then lowers, so one object can't serve two passes at once.
 */
#include "foundation/geometry/point_filter.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

struct cFilter::Rule {
  bool zoned;        // zone by y, else stay in zone 0
  bool fixed;        // the fixed tolerances 3 and 8 instead of the tables
  float multiplier;  // applied to the tolerances
};

namespace {

double distance(const FLT_POINT& a, const FLT_POINT& b) {
  return std::fabs(double(a.x) - b.x) + std::fabs(double(a.y) - b.y);
}

double distance(const tagPOINT& a, const tagPOINT& b) {
  return double(std::llabs(int64_t(a.x) - b.x) + std::llabs(int64_t(a.y) - b.y));
}

float yOf(const FLT_POINT& p) { return p.y; }
float yOf(const tagPOINT& p) { return static_cast<float>(p.y); }

}  // namespace

cFilter::cFilter(float minValue, float maxValue) {
  for (int i = 0; i < kZones; ++i) {
    minTol[i] = minValue;
    maxTol[i] = maxValue;
  }
}

void cFilter::SetZoneFilter(float start, float scale, float (*table)[8]) {
  zoneStart = start;
  zoneScale = scale;
  for (int i = 0; i < kZones; ++i) {
    minTol[i] = table[0][i];
    maxTol[i] = table[1][i];
  }
}

void cFilter::calcIndTable(float y) {
  // Start 100 and scale 0.5 put y = 107 at 3.5, hence zone 3.
  const double v = (double(y) - zoneStart) * zoneScale;
  // Clamped before the conversion, which is undefined out of int's range
  // (and for NaN, which takes the last zone).
  int i;
  if (!(v < kZones))
    i = kZones;
  else if (v <= -1)
    i = -1;
  else
    i = static_cast<int>(v);
  if (i < zone) zone = i < 0 ? 0 : (i >= kZones ? kZones - 1 : i);
}

template <typename Point>
unsigned cFilter::thin(Point* pts, short* z, unsigned n, const Rule& rule) {
  if (n < 2) return n;
  // A zoned pass starts above every index so that the first point entered sets the zone;
  // tolerances may be read only after that, as kNoZone is no table index.
  zone = rule.zoned ? kNoZone : 0;
  auto tolMin = [&] { return (rule.fixed ? 3.0 : double(minTol[zone])) * rule.multiplier; };
  auto tolMax = [&] { return (rule.fixed ? 8.0 : double(maxTol[zone])) * rule.multiplier; };
  auto enterZone = [&](const Point& p) {
    if (rule.zoned) calcIndTable(yOf(p));
  };
  unsigned w = 1;
  auto write = [&](const Point& p, short h) {
    pts[w] = p;
    if (z) z[w] = h;
    ++w;
  };
  bool pending = false, afterJump = false;
  Point held{};
  short heldZ = 0;
  // w never passes i, so no unread point is overwritten: a held point implies a skipped slot,
  // which leaves room for two writes.
  for (unsigned i = 1; i + 1 < n; ++i) {
    enterZone(pts[i]);
    const short h = z ? z[i] : 0;
    if (afterJump) {
      write(pts[i], h);
      afterJump = false;
      continue;
    }
    const double d = distance(pts[i], pts[w - 1]);
    // With the fixed tolerances, x = 0, 2, 12 holds 2 and then sees a jump of 12 > 8, so both 2
    // and 12 are written.
    if (d > tolMax()) {
      if (pending) write(held, heldZ);
      write(pts[i], h);
      pending = false;
      afterJump = true;
    } else if (d > tolMin()) {
      write(pts[i], h);
      pending = false;
    } else {
      held = pts[i];
      heldZ = h;
      pending = true;
    }
  }
  const Point last = pts[n - 1];
  const short lastZ = z ? z[n - 1] : 0;
  const double d = distance(last, pts[w - 1]);
  enterZone(last);
  if (pending && d > tolMax()) write(held, heldZ);
  write(last, lastZ);
  return w;
}

unsigned cFilter::filterFltXY(FLT_POINT* pts, unsigned n) {
  return thin(pts, nullptr, n, Rule{false, true, 1.0f});
}

unsigned cFilter::filterFltXYZ(FLT_POINT* pts, short* z, unsigned n) {
  return thin(pts, z, n, Rule{false, false, 1.0f});
}

unsigned cFilter::filterFltXYZone(FLT_POINT* pts, unsigned n) {
  return thin(pts, nullptr, n, Rule{true, false, 1.0f});
}

unsigned cFilter::filterFltXYZZone(FLT_POINT* pts, short* z, unsigned n) {
  return thin(pts, z, n, Rule{true, false, 1.0f});
}

unsigned cFilter::filterXYZoneAcc(tagPOINT* pts, unsigned n) {
  return thin(pts, nullptr, n, Rule{true, false, 2.0f});
}
