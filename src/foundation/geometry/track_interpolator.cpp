#include "foundation/geometry/track_interpolator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#include "foundation/geometry/direction_tool.h"
#include "foundation/memory/memory_boundary.h"

namespace {

const cFrame kEmptyFrame(0x7FFFFFFF, 0x7FFFFFFF, static_cast<vxlong>(0x80000000u),
                         static_cast<vxlong>(0x80000000u));

// The points grow by at least this many records at a time, and by half of
// what they hold once that is more, so a long track is copied O(1) times per
// point on average.
const size_t kGrowthStep = 512;

void Widen(cFrame* f, const GEO_POINT& p) {
  const vxlong x = vx_geo_units(p.lon), y = vx_geo_units(p.lat);
  f->x1 = std::min(f->x1, x);
  f->y1 = std::min(f->y1, y);
  f->x2 = std::max(f->x2, x);
  f->y2 = std::max(f->y2, y);
}

// Integer square root, bit by bit over 32 result bits: the sum of squares of
// two metre differences is formed in 64 bits, so segments longer than
// 46 km keep their true length.
uint32_t IntSqrt(uint64_t v) {
  uint64_t root = 0;
  for (uint64_t bit = uint64_t(1) << 62; bit != 0; bit >>= 2) {
    if (v >= root + bit) {
      v -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
  }
  return static_cast<uint32_t>(root);
}

}  // namespace

cGeoTrackInterpolator::cGeoTrackInterpolator() : position{DBL_MAX, DBL_MAX}, frame(kEmptyFrame) {}

void cGeoTrackInterpolator::ResetTrack() {
  vx_vector<cGeoTrackPoint>().swap(points);
  frame = kEmptyFrame;
  currentIndex = -1;
  azimuth = 0.0;
  remaining = 0.0;
}

int cGeoTrackInterpolator::AddGeoPoint(const GEO_POINT* p) {
  try {
    if (points.size() == points.capacity()) points.reserve(points.size() + std::max(kGrowthStep, points.size() / 2));
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return 0;
  }
  cGeoTrackPoint rec{};
  rec.geo = *p;
  const double cos_lat = std::cos(p->lat * kRadiansPerDegree);
  rec.lonScale = vx_trunc_int32(65536.0 / cos_lat);
  if (!points.empty()) {
    const GEO_POINT& prev = points.back().geo;
    const int64_t dy = vx_trunc_int32((p->lat - prev.lat) * kMetresPerDegree);
    const int64_t dx = vx_trunc_int32((p->lon - prev.lon) * kMetresPerDegree * cos_lat);
    rec.metres = points.back().metres + IntSqrt(uint64_t(dx * dx) + uint64_t(dy * dy));
  }
  Widen(&frame, *p);
  points.push_back(rec);
  return 1;
}

bool cGeoTrackInterpolator::GetFrame(cFrame* out) const {
  *out = frame;
  return frame.x2 > frame.x1 && frame.y2 > frame.y1;
}

unsigned cGeoTrackInterpolator::GetLength() const {
  return points.size() < 2 ? 0 : points.back().metres;
}

const GEO_POINT* cGeoTrackInterpolator::GetGeoPoint(unsigned i, unsigned* metres,
                                                    int* lonScale) const {
  if (i >= points.size()) return nullptr;
  if (metres) *metres = points[i].metres;
  if (lonScale) *lonScale = points[i].lonScale;
  return &points[i].geo;
}

const tagPOINT* cGeoTrackInterpolator::GetFourAngle(unsigned i) const {
  return i < points.size() ? points[i].outline : nullptr;
}

const cFrame* cGeoTrackInterpolator::GetFrameFourAngle(unsigned i) const {
  return i < points.size() ? &points[i].outlineFrame : nullptr;
}

int cGeoTrackInterpolator::SetFourAngle(unsigned i, const tagPOINT* five) {
  if (i >= points.size() || !five) return 0;
  std::copy(five, five + 5, points[i].outline);
  return 1;
}

int cGeoTrackInterpolator::SetFrameFourAngle(unsigned i, const cFrame* f) {
  if (i >= points.size() || !f) return 0;
  points[i].outlineFrame = *f;
  return 1;
}

double cGeoTrackInterpolator::GetAzim(const GEO_POINT* p) const {
  // Centimetres, so that a point within one of the position has no direction.
  const double cos_lat = std::cos(position.lat * kRadiansPerDegree);
  const int dx = vx_trunc_int32(cos_lat * (p->lon - position.lon) * kMetresPerDegree * 100.0);
  const int dy = vx_trunc_int32((p->lat - position.lat) * kMetresPerDegree * 100.0);
  cDirectTool dir;
  return dir.setDir(dx, dy);
}

int cGeoTrackInterpolator::GetNextGeoPoint(double step, GEO_POINT* out, double* az, bool* moved) {
  const int64_t count = static_cast<int64_t>(points.size());
  if (currentIndex >= count - 1) return 0;
  if (remaining > step) {
    const double a = GetAzim(&points[currentIndex + 1].geo);
    if (a != DBL_MAX) azimuth = a;
    position = cGeoPoint(position).GetByDistAsim(step, azimuth, nullptr);
    remaining -= step;
    *out = position;
    *az = azimuth;
    *moved = true;
    return 1;
  }
  ++currentIndex;
  position = points[currentIndex].geo;
  // Points within a metre of the position are passed over without moving.
  while (currentIndex < count - 1) {
    const GEO_POINT& next = points[currentIndex + 1].geo;
    if (GetAzim(&next) != DBL_MAX) {
      remaining = cGeoPoint(position).GetDist(&next);
      if (remaining > 1.0) break;
    }
    ++currentIndex;
  }
  *out = position;
  *az = azimuth;
  *moved = false;
  return 1;
}

void cGeoTrackInterpolator::FillFrame(unsigned n, const GEO_POINT* pts, cFrame* out) {
  *out = kEmptyFrame;
  for (unsigned i = 0; i < n; ++i) Widen(out, pts[i]);
}
