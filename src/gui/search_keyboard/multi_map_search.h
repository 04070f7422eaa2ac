// VxMultMapSearch: the POI search along the rest of the route across every
// map it crosses. The route is cut into stretches that stay on one map; each
// stretch opens a fresh general-POI index of its map whose corridor keeps the
// POIs beside the stretch with their distance along the route. GUI layer.
#pragma once

#include <cstdint>

#include "foundation/geometry/track_interpolator.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "resources/map_property.h"

class VxMapCatalog;
class VxRouteGeometry;
class CStateOnRoute;
class VxDictionary;
class VxPoiSearchTags;
class VxSearch;

class VxMultMapSearch {
 public:
  static constexpr uint32_t kDefaultWidth = 500, kBothSides = 3;

  explicit VxMultMapSearch(VxMapCatalog* catalog);
  ~VxMultMapSearch();
  VxMultMapSearch(const VxMultMapSearch&) = delete;
  VxMultMapSearch& operator=(const VxMultMapSearch&) = delete;

  // Deletes every index opened, forgets the route and the text.
  void Reset();
  // Starts at the car's part and point, or at the route's beginning when
  // the car is not on it; 0 for a route without parts.
  int InitRouteSearch(VxRouteGeometry* geometry, CStateOnRoute* state, const vxchar* text);
  // The next index along the route with results (read with GetNextItem and
  // GetDistance), null when none is left. While route parts remain after
  // it, more is 1 and letters null: one map's letters do not cover the rest.
  VxSearch* GetNextSearch(int* results, int* more, const vxchar** letters);
  // The next stretch of one map into the track; 0 at the route's end.
  int GetNextGeoPart(uint32_t* map, cGeoTrackInterpolator** track);
  // Appends the current part's points when it lies on *map (-1: any map,
  // then set to the part's); 0 without consuming it otherwise.
  int FillNextGeoTrack(uint32_t* map);
  // "GeneralPOI", "TrafficSign" or "Radars" for the POI properties, else null.
  static const vxchar* GetTopicNameByMapProperty(VX_MAP_PROPERTY p);

  // The corridor's whole width in metres and its sides (bit 0: the side the
  // cross offset is positive, to the right of travel; bit 1: the other).
  void SetWidth(uint32_t metres) { m_width = metres; }
  void SetSides(uint32_t mask) { m_sides = mask; }
  uint32_t Width() const { return m_width; }
  uint32_t Sides() const { return m_sides; }
  // Handed to every index opened; not owned.
  void SetDictionary(VxDictionary* d) { m_dictionary = d; }
  void SetCatSearchTags(VxPoiSearchTags* tags) { m_tags = tags; }
  // Where the current stretch starts along the route, km.
  double StartKm() const { return m_startKm; }

 private:
  bool appendPart(uint32_t part, uint32_t map, uint32_t level);
  VxSearch* openStretch(uint32_t map);

  VxMapCatalog* m_catalog;
  VxRouteGeometry* m_geometry = nullptr;
  CStateOnRoute* m_state = nullptr;
  VxDictionary* m_dictionary = nullptr;
  VxPoiSearchTags* m_tags = nullptr;
  cGeoTrackInterpolator m_track;
  VXString m_text;
  vx_vector<VxSearch*> m_indexes;
  uint32_t m_width = kDefaultWidth;
  uint32_t m_sides = kBothSides;
  // Kept exact: whole kilometres per stretch would put the POIs of every
  // later map up to a kilometre too near.
  double m_startKm = 0;
  uint32_t m_parts = 0, m_part = 0, m_edge = 0, m_startPoint = 0;
};
