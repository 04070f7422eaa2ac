/*
 * Tells whether a point lies on the route ahead, how far along it and how far to the side. Init
 * keeps a corridor of records, one per route segment from the current one to the look-ahead
 * distance, each with a rectangle around its segment. It drops what has been passed, adds what is
 * missing, renews the distances and indexes the rectangles in a grid. IsOnRoute then places a
 * point in the first rectangle that holds it and remembers the result by cookie. Corridor and
 * remembered objects must both stay sorted, since they are searched by halving.
 */
#include "guidance/detection/on_route_checker.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "foundation/geometry/direction_tool.h"
#include "foundation/geometry/geo_point.h"
#include "foundation/geometry/polygon_tests.h"
#include "foundation/memory/memory_boundary.h"
#include "mapdata/cells/data_cell.h"
#include "mapview/route_links/route_geometry.h"
#include "mapview/route_links/route_guidance.h"
#include "projection/map_projection.h"

namespace {

constexpr double kDecimetresPerGeoUnit = kMetresPerGeoUnit * 10;

// The order of travel: part first, then point. Equal keys are not before each other, which keeps
// the current segment from being dropped as passed.
bool KeyBefore(uint32_t partA, uint32_t pointA, uint32_t partB, uint32_t pointB) {
  return partA != partB ? partA < partB : pointA < pointB;
}

// An offset in geographic units as decimetres, x scaled by the cosine.
// Rounded, not truncated: a route of many short segments would otherwise
// come out metres short over a few hundred metres.
tagPOINT Decimetres(const tagPOINT& from, const tagPOINT& to, double cosLatitude) {
  return tagPOINT{vx_trunc_int32(std::round((double(to.x) - from.x) * cosLatitude * kDecimetresPerGeoUnit)),
                  vx_trunc_int32(std::round((double(to.y) - from.y) * kDecimetresPerGeoUnit))};
}

// Starts from pts[0], so at least one point is needed.
void Bounds(const tagPOINT* pts, unsigned n, cFrame& box) {
  box = cFrame(pts[0].x, pts[0].y, pts[0].x, pts[0].y);
  for (unsigned i = 1; i < n; ++i) {
    box.x1 = std::min(box.x1, pts[i].x), box.x2 = std::max(box.x2, pts[i].x);
    box.y1 = std::min(box.y1, pts[i].y), box.y2 = std::max(box.y2, pts[i].y);
  }
}

// Grid cells of 2^14 geographic units (about 150 m of latitude); a segment
// of a long straight road covering more is kept apart.
constexpr int kGridShift = 14;
// A box of 32 by 32 cells still goes into the grid; 33 by 32 makes 1056 and is kept apart.
constexpr int64_t kMaxCellsPerRecord = 1024;
// Both halves go through uint32_t, so a negative cy cannot spread its sign bits over cx. The keys
// serve to find equal cells; their order says nothing about position.
uint64_t GridKey(int32_t cx, int32_t cy) { return uint64_t(uint32_t(cx)) << 32 | uint32_t(cy); }

bool InBox(const cFrame& box, const tagPOINT& p) {
  return p.x >= box.x1 && p.x <= box.x2 && p.y >= box.y1 && p.y <= box.y2;
}

}  // namespace

// The upper half compares as signed and the lower as unsigned, so a cookie with its top bit set
// sorts before one without. Lookup and insertion in the object list both depend on this one order.
int CmpObjCheckRec(const VX_OBJ_CHECK_REC& a, const VX_OBJ_CHECK_REC& b) {
  const int32_t ha = int32_t(uint32_t(a.cookie >> 32)), hb = int32_t(uint32_t(b.cookie >> 32));
  if (ha != hb) return ha < hb ? -1 : 1;
  const uint32_t la = uint32_t(a.cookie), lb = uint32_t(b.cookie);
  return la == lb ? 0 : la < lb ? -1 : 1;
}

// Must agree with KeyBefore and with the order in which records are appended, or FindRecord would
// miss records that are there.
int CmpRouteCheckRec(const VX_ROUTE_CHECK_REC& a, const VX_ROUTE_CHECK_REC& b) {
  if (a.part != b.part) return a.part < b.part ? -1 : 1;
  return a.point == b.point ? 0 : a.point < b.point ? -1 : 1;
}

void VxOnRouteChecker::Reset() {
  m_corridor.clear();
  m_objects.clear();
  m_grid.clear();
  m_wide.clear();
  m_indexed = false;
}

void VxOnRouteChecker::IndexCorridor() {
  m_grid.clear();
  m_wide.clear();
  m_indexed = false;
  try {
    for (uint32_t i = 0; i < m_corridor.size(); ++i) {
      const cFrame& b = m_corridor[i].box;
      // Counts the cells touched, both ends included, in 64 bits so that the product below cannot
      // overflow. The shift rounds down for negative coordinates too, matching the cell Place
      // computes for a point.
      const int64_t w = int64_t(b.x2 >> kGridShift) - (b.x1 >> kGridShift) + 1;
      const int64_t h = int64_t(b.y2 >> kGridShift) - (b.y1 >> kGridShift) + 1;
      if (w * h > kMaxCellsPerRecord) {
        m_wide.push_back(i);
        continue;
      }
      for (int32_t cx = b.x1 >> kGridShift; cx <= b.x2 >> kGridShift; ++cx)
        for (int32_t cy = b.y1 >> kGridShift; cy <= b.y2 >> kGridShift; ++cy) m_grid.emplace_back(GridKey(cx, cy), i);
    }
  } catch (...) {
    VxRethrowUnlessNoMemory();
    m_grid.clear();  // placed by the plain walk instead
    m_wide.clear();
    return;
  }
  // Sorts by cell and then by record index, so Place can jump to a cell and meets its records in
  // corridor order.
  std::sort(m_grid.begin(), m_grid.end());
  m_indexed = true;
}

void VxOnRouteChecker::Init(CRouteManager* routeManager, double lookAheadMetres) {
  // Cleared first, so every early return below leaves IsOnRoute answering false until a later Init
  // succeeds.
  m_initialised = false;
  const CStateOnRoute* state = routeManager ? routeManager->GetStateOnRoute() : nullptr;
  if (!state) return;
  const int part = state->GeometryPart();
  const unsigned point = state->GeometryPointIndex();
  if (part < 0 || point == 0xFFFFFFFF) return;
  // Set before the records are touched, because filling the corridor measures distances from this
  // position.
  m_part = part, m_point = point, m_fraction = state->GeometryPointFraction();
  const int routeId = routeManager->RouteId();
  // A new route id makes all records and remembered objects void. On the same route the corridor
  // is only trimmed and extended, which keeps the objects already placed ahead.
  if (routeId != m_routeId) {
    m_routeId = routeId;
    Reset();
    FillRouteCheckRecs(routeManager, lookAheadMetres, uint32_t(part), point);
  } else {
    RemoveRouteCheckRecs(routeManager, lookAheadMetres, uint32_t(part), point);
  }
  RecalcRecsLength();
  // The grid holds indexes into the corridor, and trimming shifts them, so it is rebuilt after
  // every change.
  IndexCorridor();
  m_initialised = true;
}

void VxOnRouteChecker::RemoveRouteCheckRecs(CRouteManager* routeManager, double lookAheadMetres, uint32_t part,
                                            uint32_t point) {
  // Segments before the current one are behind. remove_if keeps the order of what remains, so both
  // lists stay sorted.
  auto behind = [&](uint32_t p, uint32_t i) { return KeyBefore(p, i, part, point); };
  m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(),
                                 [&](const VX_OBJ_CHECK_REC& o) { return behind(o.part, o.point); }),
                  m_objects.end());
  m_corridor.erase(std::remove_if(m_corridor.begin(), m_corridor.end(),
                                  [&](const VX_ROUTE_CHECK_REC& r) { return behind(r.part, r.point); }),
                   m_corridor.end());
  if (m_corridor.empty()) {
    FillRouteCheckRecs(routeManager, lookAheadMetres, part, point);
  } else {
    const VX_ROUTE_CHECK_REC& last = m_corridor.back();
    // Goes on right after the last record: if that is point 7, filling starts at point 8 of the
    // same part.
    FillRouteCheckRecs(routeManager, lookAheadMetres, last.part, last.point + 1);
  }
}

void VxOnRouteChecker::FillRouteCheckRecs(CRouteManager* routeManager, double lookAheadMetres, uint32_t part,
                                          uint32_t point) {
  if (m_corridor.size() > kMaxRecords) return;
  // The distances still date from the last fix; without this the sum below would be measured from
  // the old position.
  RecalcRecsLength();
  double sum = 0;
  if (!m_corridor.empty()) {
    // The corridor already reaches the look-ahead when its last segment
    // ends past it: one more would start beyond it.
    const VX_ROUTE_CHECK_REC& last = m_corridor.back();
    sum = last.distance + last.length;
    if (sum > lookAheadMetres) return;
  }
  VxRouteGeometry* geometry = routeManager ? routeManager->RouteGeometry() : nullptr;
  if (!geometry) return;
  const unsigned parts = geometry->GetPartsCount();
  for (uint32_t p = part; p < parts; ++p) {
    unsigned count = 0;
    const tagPOINT* points = nullptr;
    const VX_CELL_METRIC_INFO* metric = nullptr;
    if (!geometry->GetPartPoints(p, nullptr, &count, &points, nullptr, &metric) || !points || !metric) return;
    // A part the corridor already holds to its end goes on into the next
    // part, from that part's first point.
    const uint32_t first = p == part ? point : 0;
    // A part of n points has n - 1 segments: with 5 points, segment 3 is the last and a start at 4
    // moves on to the next part.
    if (count < 2 || first >= count - 1) continue;
    // Each part's points are in the units of its own metric, so the conversion to geographic units
    // is set up anew per part.
    VxProjection projection(false);
    projection.SetMapProjection(metric->originLon, metric->originLat, metric->stdLat, double(metric->scale),
                                double(metric->unitsPerMetre));
    tagPOINT a, b;
    projection.UnitsToGeo(&points[first], &a);
    for (uint32_t i = first; i + 1 < count; ++i, a = b) {
      projection.UnitsToGeo(&points[i + 1], &b);
      // A segment without length has no direction and gets no record. Point numbers can therefore
      // have gaps, and records are looked up by key, not by offset.
      if (a.x == b.x && a.y == b.y) continue;
      if (!AddRecord(a, b, p, i)) return;
      sum += m_corridor.back().length;
      // The segment that crosses the look-ahead is kept: with 300 m ahead and segments of 120 m,
      // an empty corridor gets three, reaching 360 m.
      if (sum > lookAheadMetres || m_corridor.size() >= kMaxRecords) return;
    }
  }
}

bool VxOnRouteChecker::AddRecord(const tagPOINT& a, const tagPOINT& b, uint32_t part, uint32_t point) {
  VX_ROUTE_CHECK_REC r;
  r.start = a, r.end = b, r.part = part, r.point = point;
  r.cosLatitude = std::cos(a.y * kRadiansPerGeoUnit);
  r.decimetres = Decimetres(a, b, r.cosLatitude);
  cDirectTool tool;
  // The direction comes in fixed point with 16 fractional bits, and the length in decimetres,
  // stored as metres.
  r.direction = tool.setDirFix(r.decimetres.x, r.decimetres.y) / 65536.0;
  r.length = tool.GetLengthFix() * 0.1;
  // The rectangle is built where a metre is the same number of units both
  // ways (x scaled by the cosine) and scaled back, so it reaches the
  // half-width to either side whatever the road's bearing.
  const double halfWidth = m_halfWidth * kUnitsPerMetre;
  const tagPOINT origin{0, 0};
  const tagPOINT scaled{vx_trunc_int32((double(b.x) - a.x) * r.cosLatitude), vx_trunc_int32(double(b.y) - a.y)};
  tagPOINT corners[4];
  // Takes the full width, hence twice the half-width: 50 m to either side makes a strip 100 m
  // wide.
  tool.CreateGeoFourAngleFix(65536, &origin, &scaled, vx_trunc_int32(2 * halfWidth), corners);
  // Only x is divided by the cosine: at 60 degrees, where it is 0.5, a corner 100 scaled units
  // east lies 200 geographic units east.
  for (int i = 0; i < 4; ++i)
    r.contour[i] = tagPOINT{vx_trunc_int32(a.x + corners[i].x / r.cosLatitude), a.y + corners[i].y};
  // The first corner is repeated to close the outline for the inside test, which takes five
  // points; the box needs just the four.
  r.contour[4] = r.contour[0];
  Bounds(r.contour, 4, r.box);
  try {
    m_corridor.push_back(r);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return false;  // a full corridor ends here
  }
  return true;
}

// Gives each record the distance from the present position to its start. With 30 % of a 100 m
// current segment driven, that segment keeps distance 0 and adds 70, so the next one starts at 70
// m and, if 50 m long, the one after at 120 m.
void VxOnRouteChecker::RecalcRecsLength() {
  double sum = 0;
  for (VX_ROUTE_CHECK_REC& r : m_corridor) {
    r.distance = 0;
    if (m_part < 0 || KeyBefore(r.part, r.point, uint32_t(m_part), m_point)) continue;
    if (r.part == uint32_t(m_part) && r.point == m_point) {
      sum += r.length * (1 - m_fraction);
    } else {
      r.distance = sum;
      sum += r.length;
    }
  }
}

const VX_ROUTE_CHECK_REC* VxOnRouteChecker::FindRecord(uint32_t part, uint32_t point) const {
  VX_ROUTE_CHECK_REC key;
  key.part = part, key.point = point;
  auto i = std::lower_bound(m_corridor.begin(), m_corridor.end(), key,
                            [](const VX_ROUTE_CHECK_REC& a, const VX_ROUTE_CHECK_REC& b) {
                              return CmpRouteCheckRec(a, b) < 0;
                            });
  return i != m_corridor.end() && CmpRouteCheckRec(*i, key) == 0 ? &*i : nullptr;
}

// Where rectangles overlap, as at bends, the earliest segment wins. The offset within that segment
// is then split into metres along and across it.
bool VxOnRouteChecker::Place(uint64_t cookie, const tagPOINT& p, VX_OBJ_CHECK_REC& out) const {
  // The first record in corridor order whose rectangle holds the point.
  uint32_t first = uint32_t(m_corridor.size());
  auto holds = [&](uint32_t i) {
    const VX_ROUTE_CHECK_REC& r = m_corridor[i];
    return InBox(r.box, p) && IsInsideContur(&p, r.contour, 5);
  };
  if (m_indexed) {
    const uint64_t key = GridKey(p.x >> kGridShift, p.y >> kGridShift);
    // Index 0 is the lowest a cell can hold, so this finds the cell's first entry. A hit lowers
    // "first" to its own index, which ends the loop.
    auto at = std::lower_bound(m_grid.begin(), m_grid.end(), std::make_pair(key, uint32_t(0)));
    for (; at != m_grid.end() && at->first == key && at->second < first; ++at)
      if (holds(at->second)) first = at->second;
    // The large records are in no cell, so each one earlier than the best so far is tested as
    // well.
    for (uint32_t i : m_wide)
      if (i < first && holds(i)) first = i;
  } else {
    for (uint32_t i = 0; i < first; ++i)
      if (holds(i)) first = i;
  }
  const VX_ROUTE_CHECK_REC* found = first < m_corridor.size() ? &m_corridor[first] : nullptr;
  if (!found) return false;
  cDirectTool tool;
  tool.setDirFix(found->decimetres.x, found->decimetres.y);
  // Measured in the same scaled decimetres as the segment's own vector, so both share one
  // direction and one unit.
  const tagPOINT offset = Decimetres(found->start, p, found->cosLatitude);
  int across = 0;
  const int along = tool.GetPosFix(&offset, &across);
  out.cookie = cookie, out.part = found->part, out.point = found->point, out.direction = found->direction;
  out.along = along * 0.1, out.lateral = across * 0.1;
  return true;
}

// What is remembered per cookie is the place relative to its segment's start, which stays valid as
// the vehicle moves; only the distance is worked out anew. A cookie already known is answered from
// that place without looking at the point again, so one cookie must stand for one fixed point.
bool VxOnRouteChecker::IsOnRoute(int64_t cookie, tagPOINT* point, double* distance, double* direction,
                                 double* lateral, bool* ahead) {
  if (!m_initialised || !point) return false;
  VX_OBJ_CHECK_REC key;
  key.cookie = uint64_t(cookie);
  auto less = [](const VX_OBJ_CHECK_REC& a, const VX_OBJ_CHECK_REC& b) { return CmpObjCheckRec(a, b) < 0; };
  auto at = std::lower_bound(m_objects.begin(), m_objects.end(), key, less);
  const bool cached = at != m_objects.end() && CmpObjCheckRec(*at, key) == 0;
  // A remembered place is of use only while its segment is in the corridor; otherwise the point is
  // placed again.
  const VX_ROUTE_CHECK_REC* record = cached ? FindRecord(at->part, at->point) : nullptr;
  VX_OBJ_CHECK_REC object;
  if (record) {
    object = *at;
  } else {
    if (!Place(key.cookie, *point, object)) return false;
    // Cannot be null: Place took part and point from a record of this corridor.
    record = FindRecord(object.part, object.point);
    try {
      // Overwriting in place or inserting at the lower bound both keep the list sorted.
      if (cached)
        *at = object;
      else
        m_objects.insert(at, object);
    } catch (...) {
      VxRethrowUnlessNoMemory();
      // Not cached: it is placed again next time.
    }
  }
  double d = object.along + record->distance;
  // The current segment's distance is 0 from its start, so the part already driven is taken off.
  // An object 80 m along a 100 m segment that is 30 % driven is 50 m ahead; one at 20 m gives -10
  // and is behind.
  if (int(record->part) == m_part && record->point == m_point) d -= record->length * m_fraction;
  if (distance) *distance = d;
  if (direction) *direction = object.direction;
  if (lateral) *lateral = object.lateral;
  if (ahead) *ahead = d > 0;
  return true;
}
