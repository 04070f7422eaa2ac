/*
 * Cuts the rest of a route into stretches that stay on one map and opens a POI index for each in
 * turn. InitRouteSearch fixes the first part and point; GetNextSearch then takes a track from
 * GetNextGeoPart, which FillNextGeoTrack extends part by part, and openStretch builds the index
 * and its corridor from that track. They share the cursor m_part, which only moves forward, and
 * m_startKm, which grows by the length of the previous track before a new one is laid. Indexes
 * handed out stay owned here until Reset, which a new route search also runs.
 */
#include "gui/search_keyboard/multi_map_search.h"

#include "foundation/memory/memory_boundary.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/cells/data_cell.h"
#include "mapview/route_links/route_geometry.h"
#include "mapview/route_links/route_guidance.h"
#include "projection/map_projection.h"
#include "search/search_along_track.h"

namespace {

constexpr VX_MAP_PROPERTY kGeneralPoi = 66;
constexpr uint32_t kAnyMap = 0xFFFFFFFF, kLimit = 1000;

}  // namespace

VxMultMapSearch::VxMultMapSearch(VxMapCatalog* catalog) : m_catalog(catalog) {}

VxMultMapSearch::~VxMultMapSearch() { Reset(); }

// Pointers got from GetNextSearch are dead after this. Width, sides, dictionary and tags are kept
// for the next route.
void VxMultMapSearch::Reset() {
  for (VxSearch* s : m_indexes) delete s;
  m_indexes.clear();
  m_track.ResetTrack();
  m_text.clear();
  m_geometry = nullptr;
  m_state = nullptr;
  m_startKm = 0;
  m_parts = m_part = m_edge = m_startPoint = 0;
}

int VxMultMapSearch::InitRouteSearch(VxRouteGeometry* geometry, CStateOnRoute* state, const vxchar* text) {
  Reset();
  const int stored = VxFailOnNoMemory("keep the text searched along the route", [&] {
    m_text = text ? text : u"";
    return 1;
  });
  if (!stored || !geometry) return 0;
  m_geometry = geometry;
  m_state = state;
  m_parts = geometry->GetPartsCount();
  const int part = state ? state->GeometryPart() : -1;
  // A part of -1 or one past the count leaves the zeros set by Reset, which is the route's
  // beginning.
  if (part >= 0 && unsigned(part) < m_parts) {
    m_part = unsigned(part);
    m_edge = state->GeometryEdgeIndex();
    const unsigned point = state->GeometryPointIndex();
    // An index of all ones means no point is known; the part is then taken from its first point.
    m_startPoint = point == 0xFFFFFFFFu ? 0 : point;
  }
  return m_parts != 0;
}

const vxchar* VxMultMapSearch::GetTopicNameByMapProperty(VX_MAP_PROPERTY p) {
  switch (p) {
    case 66:
    case 74:
      return u"GeneralPOI";
    case 70:
    case 75:
      return u"TrafficSign";
    case 72:
    case 76:
      return u"Radars";
    default:
      return nullptr;
  }
}

// A part that cannot be read is consumed all the same, so the walk always
// moves on.
int VxMultMapSearch::FillNextGeoTrack(uint32_t* map) {
  if (!m_geometry || m_part >= m_parts) return 0;
  unsigned edges = 0, partMap = 0, level = 0;
  const bool info = m_geometry->GetPartInfo(m_part, &edges, &partMap, &level, nullptr) != 0;
  // A part on another map is left unconsumed: it ends this stretch and begins the next one.
  if (info && *map != kAnyMap && *map != partMap) return 0;
  const uint32_t part = m_part++;
  if (!info) return 0;
  *map = partMap;
  return appendPart(part, partMap, level) ? 1 : 0;
}

bool VxMultMapSearch::appendPart(uint32_t part, uint32_t map, uint32_t level) {
  // The start point holds for the first part alone. It is cleared before anything can fail, so an
  // unreadable first part does not cut the beginning off the next.
  const uint32_t first = m_startPoint;
  m_startPoint = 0;
  const int* edges = nullptr;
  unsigned count = 0;
  const tagPOINT* points = nullptr;
  const VX_CELL_METRIC_INFO* metric = nullptr;
  if (!m_geometry->GetPartEdgeArray(part, &edges, nullptr, nullptr) ||
      !m_geometry->GetPartPoints(part, nullptr, &count, &points, nullptr, &metric) || !points || !metric)
    return false;
  if (!m_catalog || !m_catalog->UpLoadMap(map) || level > 1 || !m_catalog->GetRoadGraph(map, level, 1)) return false;
  VxProjection projection(false);
  // The points are in the map's own units; the part's metric supplies the origin and scale that
  // turn them into latitude and longitude.
  projection.SetMapProjection(metric->originLon, metric->originLat, metric->stdLat, double(metric->scale),
                              double(metric->unitsPerMetre));
  // With a start point of 12 in a part of 40 points, points 12 to 39 are added.
  for (unsigned i = first; i < count; ++i) {
    GEO_POINT g{0, 0};
    if (!projection.UnitsToGeo(&points[i], &g.lat, &g.lon) || !m_track.AddGeoPoint(&g)) return false;
  }
  return true;
}

int VxMultMapSearch::GetNextGeoPart(uint32_t* map, cGeoTrackInterpolator** track) {
  // The track still holds the previous stretch here, so its length must be added before the reset.
  // After stretches of 3.2 and 5.5 km the third starts at 8.7.
  m_startKm += VxSearch::VxAlongTrack::TrackMetres(m_track) * 0.001;
  m_track.ResetTrack();
  while (m_part < m_parts) {
    uint32_t m = kAnyMap;
    // The first call accepts any map and sets m; the inner loop then stays on that map. Parts on
    // maps 7, 7, 9 give a stretch of two parts and then one of a single part.
    if (FillNextGeoTrack(&m))
      while (FillNextGeoTrack(&m)) {
      }
    if (m_track.GetPointsNumber()) {
      if (map) *map = m;
      if (track) *track = &m_track;
      return 1;
    }
  }
  return 0;
}

// When stretches were opened but none had results, the last index is returned with results 0, so
// the pointer alone does not mean that something was found.
VxSearch* VxMultMapSearch::GetNextSearch(int* results, int* more, const vxchar** letters) {
  if (results) *results = 0;
  VxSearch* last = nullptr;
  uint32_t map = 0;
  cGeoTrackInterpolator* track = nullptr;
  while (GetNextGeoPart(&map, &track)) {
    if (!m_catalog->UpLoadMap(map)) return nullptr;
    VxSearch* s = openStretch(map);
    if (!s) continue;
    last = s;
    const int n = s->InitItemEnumPoi(m_text.c_str(), kLimit, more, letters);
    if (n <= 0) continue;
    if (results) *results = n;
    if (m_part < m_parts) {
      if (more) *more = 1;
      if (letters) *letters = nullptr;
    }
    return s;
  }
  return last;
}

// The stretch's own index with its corridor; null when it cannot be opened
// or built (the index stays owned until Reset).
VxSearch* VxMultMapSearch::openStretch(uint32_t map) {
  VxSearch* s = VxNewSearch();
  if (!s) return nullptr;
  const int kept = VxFailOnNoMemory("keep a search index along the route", [&] {
    m_indexes.push_back(s);
    return 1;
  });
  // Before the list holds the index nobody else would delete it. Once it is in the list, the
  // failures below just return null and leave it to Reset.
  if (!kept) {
    delete s;
    return nullptr;
  }
  if (!m_catalog->InitSearchByRes(map, kGeneralPoi, s, 1)) return nullptr;
  VxSearch::VxAlongTrack* corridor = s->AlongTrack();
  if (!corridor) return nullptr;
  corridor->SetWidth(m_width);
  corridor->SetSides(m_sides);
  s->SetDictionary(m_dictionary);
  s->SetCatSearchTags(m_tags);
  // The corridor gets the start in km so that its distances count from where the route search
  // began, not from the start of the stretch.
  return corridor->InitSearch(m_startKm, &m_track) ? s : nullptr;
}
