// Which map covers a point, a pair or a set of points, and where a path
// crosses a map's coverage outline. A map qualifies when it is switched on
// and not removed; a point is in a map's frame only strictly inside it.
#include "mapdata/catalog/catalog_coverage.h"

#include <algorithm>
#include <cmath>

#include "foundation/geometry/coord_codec.h"
#include "foundation/geometry/geo_point.h"
#include "mapdata/catalog/map_catalog.h"

namespace {
// The inverse of the scale used by ToUnits: 2^30 units are 90 degrees.
const double kDegreesPerUnit = 360.0 / 4294967296.0;

// Wraps like the stored 32-bit units do at 180 degrees.
vxlong ToUnits(double degrees) { return vxlong(uint32_t(int64_t(std::llround(degrees * kGeoUnitsPerDegree)))); }

// Longitude becomes x and latitude becomes y. GEO_POINT lists the latitude first, so the order
// changes here.
tagPOINT ToUnits(const GEO_POINT& p) { return {ToUnits(p.lon), ToUnits(p.lat)}; }

// A point on an edge is outside, and a frame whose x1 is not below its x2 holds no point.
bool InFrame(const cFrame& f, const tagPOINT& p) { return f.x1 < p.x && p.x < f.x2 && f.y1 < p.y && p.y < f.y2; }

// A flat distance in degrees, with longitude not scaled by latitude. It serves to order crossings,
// not to measure ground distance.
double DegreeDistance(const GEO_POINT& a, const GEO_POINT& b) { return std::hypot(a.lat - b.lat, a.lon - b.lon); }
}  // namespace

// Both bits are masked and compared with one, so a map that is switched on but also removed fails.
bool VxMapCatalog::qualifies(const VX_MAP_RECORD* r) const {
  return (r->flags & (VX_MAP_REMOVED | VX_MAP_SWITCHED_ON)) == VX_MAP_SWITCHED_ON;
}

// The range is checked in 64 bits before the pool is touched. A map without an outline covers
// nothing.
bool VxMapCatalog::inCoverage(const VX_MAP_RECORD* r, const tagPOINT& p) const {
  if (!r->coverageSize || uint64_t(r->coverageOffset) + r->coverageSize > m_coverage.getCount()) return false;
  cCoordTool tool;
  return tool.isInsideContur(&p, r->coverageSize, m_coverage.getByIndex(r->coverageOffset, nullptr)) != 0;
}

// The frame is tested first, so the outline is read only for points that could be inside.
bool VxMapCatalog::inFrameAndCoverage(const VX_MAP_RECORD* r, const GEO_POINT& g) const {
  const tagPOINT p = ToUnits(g);
  return InFrame(r->frame, p) && inCoverage(r, p);
}

int VxMapCatalog::PickUpProperCoverageForOnePoint(const GEO_POINT* p) {
  return p ? PickUpProperCoverageForTwoPoints(p, p) : -1;
}

// One map must hold both points. Among several, the lowest record index wins.
int VxMapCatalog::PickUpProperCoverageForTwoPoints(const GEO_POINT* p1, const GEO_POINT* p2) {
  if (!p1 || !p2) return -1;
  for (uint32_t i = 0; i < m_records.getCount(); ++i) {
    const VX_MAP_RECORD* r = GetRecord(i);
    if (qualifies(r) && inFrameAndCoverage(r, *p1) && inFrameAndCoverage(r, *p2)) return int(i);
  }
  return -1;
}

// Each map is left at its first point outside, so only a map that holds all the points is
// returned.
int VxMapCatalog::PickUpProperCoverageForPointsArray(uint32_t n, const cGeoPoint* pts) {
  if (!n || !pts) return -1;
  for (uint32_t i = 0; i < m_records.getCount(); ++i) {
    const VX_MAP_RECORD* r = GetRecord(i);
    if (!qualifies(r)) continue;
    uint32_t k = 0;
    while (k < n && inFrameAndCoverage(r, pts[k])) ++k;
    if (k == n) return int(i);
  }
  return -1;
}

// The frame count is cheap and bounds the coverage count, so only a map that
// could beat the best so far is tested against its outline.
int VxMapCatalog::PickUpBestCoverageForPointsArray(const cGeoPoint* required, uint32_t n, const cGeoPoint* pts,
                                                   uint32_t*) {
  if (!n || !pts) return -1;
  int best = -1;
  uint32_t bestCount = 0;
  for (uint32_t i = 0; i < m_records.getCount(); ++i) {
    const VX_MAP_RECORD* r = GetRecord(i);
    // A map without an outline would score zero anyway, so it is passed over before any counting.
    if (!qualifies(r) || !r->coverageSize) continue;
    if (required && !inFrameAndCoverage(r, *required)) continue;
    uint32_t inFrame = 0;
    for (uint32_t k = 0; k < n; ++k) inFrame += InFrame(r->frame, ToUnits(pts[k])) ? 1 : 0;
    // With 5 points covered by the best map so far, a map with 5 in its frame cannot beat it and
    // is skipped. On a tie the earlier map therefore stays, and a map with no point in its frame
    // is never chosen.
    if (inFrame <= bestCount) continue;
    uint32_t covered = 0;
    for (uint32_t k = 0; k < n; ++k) covered += inFrameAndCoverage(r, pts[k]) ? 1 : 0;
    if (covered > bestCount) {
      bestCount = covered;
      best = int(i);
    }
  }
  return best;
}

// Tests frames only, not outlines, so it can answer 1 where PickUpProperCoverageForOnePoint finds
// no map.
int VxMapCatalog::IsPointInSwitchOnMaps(const GEO_POINT* p) {
  if (!p) return 0;
  const tagPOINT u = ToUnits(*p);
  for (uint32_t i = 0; i < m_records.getCount(); ++i)
    if (qualifies(GetRecord(i)) && InFrame(GetRecord(i)->frame, u)) return 1;
  return 0;
}

// Opens the map to draw at once around a point: the first switched-on map
// whose frame holds it, then the first country map that does.
void VxMapCatalog::PrepareShortDrawSubset(const GEO_POINT& p) {
  const tagPOINT u = ToUnits(p);
  int first = -1, country = -1;
  // The loop stops as soon as both maps are found. One record may fill both places.
  for (uint32_t i = 0; i < m_records.getCount() && (first < 0 || country < 0); ++i) {
    const VX_MAP_RECORD* r = GetRecord(i);
    if (!InFrame(r->frame, u)) continue;
    if (first < 0 && (r->flags & VX_MAP_SWITCHED_ON)) first = int(i);
    if (country < 0 && IsCountryMap(r)) country = int(i);
  }
  beginWalk();
  if (first >= 0) UpLoadMap(uint32_t(first));
  if (country >= 0) UpLoadMap(uint32_t(country));
  endWalk();
  // The due rebuild runs only after the walk has ended, when both maps have been asked for.
  runDueRebuild();
}

// Does not ask whether the map is switched on. An index without a record gives 0.
int VxMapCatalog::IsPntInside(uint32_t map, double lat, double lon) {
  const VX_MAP_RECORD* r = GetRecord(map);
  return r && inFrameAndCoverage(r, GEO_POINT{lat, lon}) ? 1 : 0;
}

// Prepares the state IntersectCoverage works on: the unpacked outline and the start of the path.
// It must succeed first for each map.
int VxMapCatalog::SetFirstPntIntersectCoverage(uint32_t map, const GEO_POINT* p) {
  const VX_MAP_RECORD* r = GetRecord(map);
  uint32_t points = 0, size = 0;
  unsigned char* data = nullptr;
  if (!r || !p || !qualifies(r) || !GetCoverageData(map, &points, &size, &data)) return 0;
  m_contour.reset();
  cCoordTool tool;
  // The first pass only counts. The count must match the announced one before the array is sized,
  // because the second pass writes that many points into it.
  if (points < 4 || tool.decompressCoords(data, size, nullptr) != points || !m_contour.addEx(points)) return 0;
  tool.decompressCoords(data, size, reinterpret_cast<tagPOINT*>(m_contour.getAll(nullptr)));
  m_firstPoint = ToUnits(*p);
  return 1;
}

// Tests the step from the stored point to p against the outline. The list handed out lives in the
// catalog and holds only until the next call or ResetIntersections.
uint32_t VxMapCatalog::IntersectCoverage(const GEO_POINT* p, GEO_POINT** out) {
  m_crossings.reset();
  if (out) *out = nullptr;
  if (!p) return 0;
  const tagPOINT to = ToUnits(*p);
  const tagPOINT* c = reinterpret_cast<const tagPOINT*>(m_contour.getAll(nullptr));
  // The closing segment, last point to first, is not tested.
  for (uint32_t i = 0; i + 1 < m_contour.getCount(); ++i) {
    tagPOINT hit = c[i];
    if (!cCoordTool::intersect(&c[i], &c[i + 1], &m_firstPoint, &to, &hit)) continue;
    const GEO_POINT g{hit.y * kDegreesPerUnit, hit.x * kDegreesPerUnit};
    // When memory runs out, the crossings found so far are still returned.
    if (!m_crossings.addOne(nullptr, &g)) break;
  }
  // The end of this step becomes the start of the next, so a path is followed by calling once per
  // point, even where nothing was crossed.
  m_firstPoint = to;
  GEO_POINT* list = reinterpret_cast<GEO_POINT*>(m_crossings.getAll(nullptr));
  uint32_t n = m_crossings.getCount();
  if (n >= 2) {
    // Farthest from p comes first, which puts the crossings in the order of travel from the start
    // point.
    std::stable_sort(list, list + n, [p](const GEO_POINT& a, const GEO_POINT& b) {
      return DegreeDistance(a, *p) > DegreeDistance(b, *p);
    });
    // A step through an outline corner can hit both segments that meet there. The equal points are
    // neighbours after the sort, so one is kept.
    n = uint32_t(std::unique(list, list + n, [](const GEO_POINT& a, const GEO_POINT& b) {
                   return a.lat == b.lat && a.lon == b.lon;
                 }) - list);
    m_crossings.truncate(n);
  }
  if (out) *out = n ? list : nullptr;
  return n;
}

void VxMapCatalog::ResetIntersections() {
  m_contour.erase();
  m_crossings.erase();
}

// ---- VxMapCoverage ----

int VxMapCoverage::IsInside(uint32_t map, const GEO_POINT* p) {
  return p ? m_catalog->IsPntInside(map, p->lat, p->lon) : 0;
}

// Only the corners are tested, not the edges between them.
int VxMapCoverage::IsInside(uint32_t map, const cGeoFrame* f) {
  if (!f) return 0;
  return m_catalog->IsPntInside(map, f->top, f->left) && m_catalog->IsPntInside(map, f->bottom, f->right) &&
                 m_catalog->IsPntInside(map, f->top, f->right) && m_catalog->IsPntInside(map, f->bottom, f->left)
             ? 1
             : 0;
}

int VxMapCoverage::PickUpForOnePoint(const GEO_POINT* p) { return m_catalog->PickUpProperCoverageForOnePoint(p); }
int VxMapCoverage::PickUpForTwoPoints(const GEO_POINT* p1, const GEO_POINT* p2) {
  return m_catalog->PickUpProperCoverageForTwoPoints(p1, p2);
}
int VxMapCoverage::SetFirstPntIntersect(uint32_t map, const GEO_POINT* p) {
  return m_catalog->SetFirstPntIntersectCoverage(map, p);
}
uint32_t VxMapCoverage::Intersect(const GEO_POINT* p, GEO_POINT** out) { return m_catalog->IntersectCoverage(p, out); }
