// The small records of the route maker: the kinds of a piece's ends, a
// route-maker point with what is known of its yard, and a cut (one stretch
// to calculate, with its result). Guidance layer.
#pragma once

#include <cfloat>
#include <cstdint>

#include "foundation/geometry/geo_point.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/storage/units.h"
#include "routing/route/route_on_map.h"
#include "routing/search/search_results.h"

// What a piece's start or finish is (a piece's startKind and finishKind).
struct ERouBoundType {
  enum EPointType : uint32_t {
    kRouteEnd = 0,   // an end of the whole route
    kViaPoint = 1,   // a route point in between
    kMapBorder = 2,  // the piece was cut at a map border
    kYardGate = 3,
  };
};

// The yard around a point: one route piece per reachable gate.
struct jRouMakerYardResInfo {
  bool inYard = false;
  uint32_t level = 0xFFFFFFFF;  // the graph level the results were made on
  vx_unit::c_dist distToYard;   // metres from the point to the yard graph
  // From the point to the gate (start) or from the gate to the point
  // (finish), sorted by time or by length.
  vx_vector<jRcOnMap> results;
  // The usable gates on the main graph, in the order of the results: the
  // piece's length (map units) as start cost, the result's index last.
  vx_vector<jRgPoint> exits;
  uint32_t chosen = 0xFFFFFFFF;  // the result the route uses

  // Forgets the yard; the distance and the chosen index stay.
  void clear();
  // Null when none is chosen, and with "VIn" when the index is past the
  // results.
  const jRcOnMap* chosen_result() const;
};

// One end of a cut.
struct jRouMakerPoint {
  cGeoPoint position{DBL_MAX, DBL_MAX};
  vx_unit::c_angle course;        // degrees; invalid: none
  uint32_t mapIndex = 0xFFFFFFFF;  // the map the point is routed on
  uint32_t ownMapIndex = 0xFFFFFFFF;  // the catalog's map for the point alone
  uint64_t reserved[2] = {0, 0};  // zero; kept in the state file
  jRouMakerYardResInfo yard;

  // The same point for reusing a cut: courses both invalid or exactly
  // equal, the same maps, and positions within 1/60000000 of a degree.
  bool equal_data(const jRouMakerPoint& other) const;
};

// One stretch of a route leg to calculate, and the piece made for it.
struct jRouMakerCut {
  jRouMakerCut() = default;
  // The segment number goes into the result.
  jRouMakerCut(const jRouMakerPoint& from, const jRouMakerPoint& to, unsigned segNo, unsigned map);
  // Points unset; the searched map is the piece's.
  explicit jRouMakerCut(const jRcOnMap& piece);

  jRouMakerPoint start;
  jRouMakerPoint finish;
  jRcOnMap result;
  uint32_t mapIndex = 0xFFFFFFFF;  // the map whose main graph is searched; none: any
  // The jam data date-time and the route update date-time the elastic tail
  // calculated the first cut with; zero otherwise.
  double jamStamp[2] = {0, 0};
};
