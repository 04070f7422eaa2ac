// VXPointInfo's address search: the map under the point, the road cell's
// enumeration around it, the nearest named road by ground distance to its
// segments and the nearest house of the streets met.
#include <algorithm>
#include <cmath>
#include <memory>

#include "controller/search_data/search_utils.h"
#include "foundation/memory/memory_boundary.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/enumerators/cell_enumerators.h"
#include "search/search_index.h"
#include "search_dialogs/point_info/point_info.h"

namespace {

constexpr VX_MAP_PROPERTY kRoadCell = 42, kStreetIndex = 56;
constexpr uint16_t kRoadCode = 1652;
constexpr uint32_t kEnumScale = 7500;
constexpr uint32_t kNone = 0xFFFFFFFF;
constexpr double kRadPerDeg = 0.017453292519943295;

jFL Radians(double lat, double lon) { return jFL{lat * kRadPerDeg, lon * kRadPerDeg}; }

// Ground metres around the point, east and north, longitude scaled by the
// cosine at the point: the measure the house search uses too.
struct LocalPlane {
  LocalPlane(const VxProjection& units, const GEO_POINT& at)
      : proj(units), origin(at), kx(std::cos(at.lat * kRadPerDeg) * VXPointInfo::kMetresPerDegree) {}
  DBL_POINT Metres(const tagPOINT& u) const {
    double lat = 0, lon = 0;
    proj.UnitsToGeo(&u, &lat, &lon);
    return DBL_POINT{(lon - origin.lon) * kx, (lat - origin.lat) * VXPointInfo::kMetresPerDegree};
  }
  // The units box of the square r metres around the point.
  cFrame Box(double r) const {
    const double dLat = r / VXPointInfo::kMetresPerDegree, dLon = kx > 0 ? r / kx : 180.0;
    tagPOINT a{}, b{};
    proj.GeoToUnits(origin.lat + dLat, origin.lon - dLon, &a);
    proj.GeoToUnits(origin.lat - dLat, origin.lon + dLon, &b);
    return cFrame(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
  }
  const VxProjection& proj;
  GEO_POINT origin;
  double kx;
};

bool Overlaps(const cFrame& f, const cFrame& box) {
  return f.x1 < box.x2 && box.x1 < f.x2 && box.y1 < f.y2 && f.y1 < box.y2;
}

// Squared metres from the origin to the segment a-b, its foot clamped.
double SegmentDist2(const DBL_POINT& a, const DBL_POINT& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? -(a.x * dx + a.y * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double x = a.x + t * dx, y = a.y + t * dy;
  return x * x + y * y;
}

bool IsRoadLine(CCellObject& o, uint32_t* paths) {
  VX_OBJECT_LOCATION kind = VX_LOCATION_NONE;
  uint16_t code = 0, count = 0;
  return o.GetMetricInfo(&kind, paths, nullptr, nullptr) && kind == VX_LOCATION_LINE && *paths > 0 &&
         o.GetAttributes(&code, &count, nullptr) && code == kRoadCode;
}

// Each edge of each path of the object: edge(number, frame, count, points).
template <class Each>
void ForEachEdge(CCellObject& o, uint32_t paths, Each each) {
  for (uint32_t path = 0; path < paths; ++path) {
    uint32_t state = 0, edge = 0, flags = 0, count = 0;
    cFrame frame;
    tagPOINT* pts = nullptr;
    if (!o.StartEdgesEnumInPath(path, nullptr, &state)) continue;
    while (o.GetNextEdge(&state, &edge, &flags, &frame, &count, &pts, nullptr))
      if (!each(edge, frame, count, pts)) return;
  }
}

struct Nearest {
  double dist2;
  uint32_t external = kNone;
};

// The nearest road the street index names, strictly inside r metres; the
// box shrinks as the best improves.
Nearest NearestRoad(VxCellContentEnum& e, VxSearch& index, const LocalPlane& plane, double r) {
  Nearest best{r * r};
  cFrame box = plane.Box(r);
  CCellObject o;
  while (e.GetNextObject(&o)) {
    uint32_t paths = 0;
    if (!IsRoadLine(o, &paths)) continue;
    ForEachEdge(o, paths, [&](uint32_t edge, const cFrame& frame, uint32_t count, const tagPOINT* pts) {
      if (!count || !pts || !Overlaps(frame, box)) return true;
      double d2 = best.dist2;
      DBL_POINT prev = plane.Metres(pts[0]);
      if (count == 1) d2 = prev.x * prev.x + prev.y * prev.y;
      for (uint32_t i = 1; i < count; ++i) {
        const DBL_POINT next = plane.Metres(pts[i]);
        d2 = std::min(d2, SegmentDist2(prev, next));
        prev = next;
      }
      // An unnamed road cannot be told: the next named one is looked for.
      if (d2 < best.dist2 && index.GetCookieByExternalIndex(edge, nullptr)) {
        best = Nearest{d2, edge};
        box = plane.Box(std::sqrt(d2));
      }
      return true;
    });
  }
  return best;
}

}  // namespace

VXString VXPointInfoAddrRes::AddNextAddrStr(const VXString& a, const VXString& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + u", " + b;
}

double VXPointInfo::CalcQuadDist(GEO_POINT a, GEO_POINT b) {
  const double dy = (b.lat - a.lat) * kMetresPerDegree;
  const double dx = (b.lon - a.lon) * std::cos(b.lat * kRadPerDeg) * kMetresPerDegree;
  return dx * dx + dy * dy;
}

GEO_POINT VXPointInfo::jFL2Geo_Point(jFL p) { return GEO_POINT{p.lat / kRadPerDeg, p.lon / kRadPerDeg}; }
jFL VXPointInfo::Geo_Point2jFL(GEO_POINT p) { return Radians(p.lat, p.lon); }

VxSearch* VXPointInfo::NewIndex() { return VxNewSearch(); }

VxCellContentEnum* VXPointInfo::InitRoadEnum(jFL point, VXPointInfoAddrRes& res, VxSearch* streetIndex,
                                             unsigned long radius) {
  if (!m_pCatalog || !m_pCatalog->GetMapsNumber() || !m_pProj || !streetIndex) return nullptr;
  const GEO_POINT at = jFL2Geo_Point(point);
  const int map = m_pCatalog->PickUpProperCoverageForOnePoint(&at);
  if (map < 0) return nullptr;
  res.nMapNdx = map;
  if (!m_pCatalog->IsUpLoaded(uint32_t(map))) m_pCatalog->UpLoadMap(uint32_t(map));
  const VxMapCtlgInfo info = m_pCatalog->GetMapCtlgInfo(uint32_t(map));
  if (info.MapName()) res.MapName = info.MapName();
  if (info.MapCountryName()) res.Country = info.MapCountryName();
  double east = 0, north = 0, west = 0, south = 0;
  if (m_pCatalog->GetMapGeoFrame(uint32_t(map), &east, &north, &west, &south)) {
    res.nw = Radians(north, west);
    res.se = Radians(south, east);
  }
  GEO_POINT centre{};
  if (m_pCatalog->GetOverviewPosition(uint32_t(map), &centre, nullptr)) res.point = Geo_Point2jFL(centre);
  std::unique_ptr<VxCellContentEnum> e;
  if (!VxFailOnNoMemory("enumerate the roads", [&] {
        e.reset(new VxCellContentEnum());
        return 1;
      }) ||
      !e->InitByResourceName(m_pCatalog, uint32_t(map), kRoadCell) || !e->Activate(m_pProj))
    return nullptr;
  const cFrame box = LocalPlane(*e, at).Box(double(radius));
  if (!e->SetEnumUnitsFrame(&box, kEnumScale)) return nullptr;
  const vxchar* path = m_pCatalog->GetMapPath(uint32_t(map));
  if (VXSearchUtils::LoadSearch(streetIndex, path, kStreetIndex, m_pCatalog) != 0) return nullptr;
  return e.release();
}

void VXPointInfo::FillDataByStreetNdx(VxCellContentEnum* e, VxSearch* streetIndex, unsigned external,
                                      VXPointInfoAddrRes& res) {
  fillStreet(e, streetIndex, external, res);
}

// 0 when the street could not be named: a road the search took has a
// street, so only a failed read or no memory leaves it nameless.
int VXPointInfo::fillStreet(VxCellContentEnum* e, VxSearch* streetIndex, unsigned external,
                            VXPointInfoAddrRes& res) {
  if (!e || !streetIndex || external == kNone) return 0;
  const vxchar* region = nullptr;
  int marker = 0;
  const vxchar* name = streetIndex->GetStreetNameByExternalIndex(external, &region, &marker);
  const int named = VxFailOnNoMemory("name the street", [&] {
    if (name) res.Street = name;
    if (region) res.Town = region;
    return name ? 1 : 0;
  });
  uint32_t cookie = 0;
  if (!streetIndex->GetCookieByExternalIndex(external, &cookie)) return 0;
  res.nStreetNdx = int32_t(cookie);
  double north = 0, west = 0, south = 0, east = 0;
  if (streetIndex->GetStreetInfo(cookie, &north, &west, &south, &east, nullptr, nullptr)) {
    res.nw = Radians(north, west);
    res.se = Radians(south, east);
  }
  return named;
}

int VXPointInfo::GetNearestStreet(jFL point, VXPointInfoAddrRes& res, unsigned long radius) {
  std::unique_ptr<VxSearch> index(NewIndex());
  if (!index) return 0;
  std::unique_ptr<VxCellContentEnum> e(InitRoadEnum(point, res, index.get(), radius));
  return e ? nearestStreet(*e, *index, point, radius, res) : 0;
}

// The enumeration starts again on its frame, so the house search's walk
// serves the street search as well.
int VXPointInfo::nearestStreet(VxCellContentEnum& e, VxSearch& index, jFL point, unsigned long radius,
                               VXPointInfoAddrRes& res) {
  const LocalPlane plane(e, jFL2Geo_Point(point));
  const cFrame box = plane.Box(double(radius));
  if (!e.SetEnumUnitsFrame(&box, kEnumScale)) return 0;
  const Nearest best = NearestRoad(e, index, plane, double(radius));
  if (best.external == kNone) return 0;
  res.nStreetNdx = int32_t(best.external);
  res.nDist = uint32_t(std::sqrt(best.dist2));
  return fillStreet(&e, &index, best.external, res);
}

// 2 when a house was taken, 1 when none lies within the radius. Each street
// is walked once however many of its roads the frame holds; of
// two houses at one distance the first met stays.
int VXPointInfo::nearestHouse(VxCellContentEnum& e, VxSearch& index, jFL point, unsigned long houseRadius,
                              VXPointInfoAddrRes& res, uint32_t* external) {
  const GEO_POINT at = jFL2Geo_Point(point);
  double best = double(houseRadius) * double(houseRadius);
  vx_set<uint32_t> walked;
  CCellObject o;
  while (e.GetNextObject(&o)) {
    uint32_t paths = 0;
    VX_OBJECT_LOCATION kind = VX_LOCATION_NONE;
    if (!o.GetMetricInfo(&kind, &paths, nullptr, nullptr)) continue;
    // A road object is one road of one street: its first edge names it.
    ForEachEdge(o, paths, [&](uint32_t edge, const cFrame&, uint32_t, const tagPOINT*) {
      // The street's item first: the cookie is read once a street.
      const int item = index.GetSearchIndexByExternalIndex(edge);
      uint32_t cookie = 0;
      if (item < 0 || !walked.insert(uint32_t(item)).second || !index.GetCookieByExternalIndex(edge, &cookie) ||
          !index.InitBuildingsEnum(cookie))
        return false;
      double lat = 0, lon = 0;
      const vxchar* number = nullptr;
      while (index.GetNextBuilding(&lat, &lon, &number)) {
        if (!std::isfinite(lat) || !std::isfinite(lon)) continue;
        const double d2 = CalcQuadDist(at, GEO_POINT{lat, lon});
        if (!(d2 < best)) continue;
        best = d2;
        res.point = Radians(lat, lon);
        res.House = number ? number : u"";
        res.nStreetNdx = int32_t(edge);
        *external = edge;
      }
      return false;
    });
  }
  if (*external == kNone) return 1;
  res.nDist = uint32_t(std::sqrt(best));
  return 2;
}

int VXPointInfo::GetNearestAddr(jFL point, VXPointInfoAddrRes& res, unsigned long streetRadius,
                                unsigned long houseRadius) {
  std::unique_ptr<VxSearch> index(NewIndex());
  if (!index) return 0;
  std::unique_ptr<VxCellContentEnum> e(InitRoadEnum(point, res, index.get(), streetRadius));
  if (!e) return 0;
  uint32_t external = kNone;
  const int found = VxFailOnNoMemory("find the nearest house",
                                     [&] { return nearestHouse(*e, *index, point, houseRadius, res, &external); });
  if (!found) return 0;
  if (found == 1) return nearestStreet(*e, *index, point, streetRadius, res);
  return fillStreet(e.get(), index.get(), external, res);
}
