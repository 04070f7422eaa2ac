// The border rules of making a route across maps, on the writer's border
// streets: a west and an east map whose frames meet, overlap or leave gaps,
// the whole street map as overview after them. A route along the street
// from the west map into the east one is cut where it leaves its ends' maps;
// what pieces result, where they start and end, and on which map.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "guidance/route_maker/maker_over_maps.h"

namespace {

constexpr double kStreetLat = 43.7300;
constexpr double kFinishLon = 7.4188;
// Half a map unit (1/3.6 m) of longitude at this latitude, and a little more.
constexpr double kLonTolerance = 5e-6;

// The named maps in this order, and a maker over them.
class BorderMaps : public vxtest::MakerOverMaps {
 public:
  explicit BorderMaps(const std::vector<std::string>& names) : MakerOverMaps(Paths(names)) {}
  static std::vector<std::string> Paths(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& n : names) out.push_back(std::string(VX_ROUTE_MAKER_MAPS) + "/" + n + ".vxmap");
    return out;
  }
  // A route along the street from startLon to the finish.
  bool Make(double startLon) {
    Points(cGeoPoint(kStreetLat, startLon), cGeoPoint(kStreetLat, kFinishLon));
    return maker->MakeRoute(jRouMaker::kRoutePointsChanged, nullptr);
  }
};

// The longitude of a piece's first or last polyline point.
double EndLon(const jRcOnMap& piece, bool last) {
  const jRcOnMap::c_map2geo* units = piece.Map2Geo();
  EXPECT_TRUE(units && units->valid && !piece.points.empty());
  if (!units || !units->valid || piece.points.empty()) return DBL_MAX;
  const jXY& p = last ? piece.points.back() : piece.points.front();
  const tagPOINT u{p.x, p.y};
  double lat = 0, lon = 0;
  units->proj.UnitsToGeo(&u, &lat, &lon);
  EXPECT_NEAR(lat, kStreetLat, kLonTolerance) << "on the street";
  return lon;
}

struct Expected {
  unsigned map;
  double fromLon, toLon;
  uint32_t startKind, finishKind;
};

// The street runs east (course 90 degrees, map y growing southwards); a
// border end takes the course of the polyline there in its own order,
// whichever end the walk to the border started from.
constexpr double kStreetCourse = 90.0;
constexpr double kCourseTolerance = 0.5;

// The pieces, their maps, where they run and what their ends are.
void ExpectPieces(const jRcSegmentCont& route, const std::vector<Expected>& want, const std::string& name) {
  ASSERT_EQ(route.size(), want.size()) << name;
  size_t k = 0;
  for (const jRcOnMap& piece : route) {
    const Expected& w = want[k];
    EXPECT_EQ(piece.mapIndex, w.map) << name << " piece " << k;
    EXPECT_EQ(piece.level, 0u) << name << " piece " << k;
    EXPECT_NEAR(EndLon(piece, false), w.fromLon, kLonTolerance) << name << " piece " << k;
    EXPECT_NEAR(EndLon(piece, true), w.toLon, kLonTolerance) << name << " piece " << k;
    EXPECT_EQ(piece.startKind, w.startKind) << name << " piece " << k;
    EXPECT_EQ(piece.finishKind, w.finishKind) << name << " piece " << k;
    if (w.startKind == ERouBoundType::kMapBorder) {
      EXPECT_NEAR(piece.start.direction.value, kStreetCourse, kCourseTolerance) << name << " piece " << k;
    }
    if (w.finishKind == ERouBoundType::kMapBorder) {
      EXPECT_NEAR(piece.finish.direction.value, kStreetCourse, kCourseTolerance) << name << " piece " << k;
    }
    EXPECT_EQ(piece.segNo, 0u) << name << " piece " << k;
    EXPECT_EQ(piece.segPart, k) << name << " piece " << k;
    ++k;
  }
}

TEST(RouMakerBorders, PiecesAreCutWhereTheRouteLeavesTheMapsOfItsEnds) {
  // West map 0, east map 1, overview 2; kinds: 0 route end, 2 map border.
  struct Case {
    const char* name;
    const char* west;
    const char* east;
    double startLon;
    std::vector<Expected> pieces;
  } cases[] = {
      // Break points at one place: the two end pieces meet there.
      {"frames that meet", "w_meet", "e_meet", 7.4012, {{0, 7.4012, 7.410, 0, 2}, {1, 7.410, kFinishLon, 2, 0}}},
      // Break points that cross: the east piece starts where the west one ends.
      {"frames that overlap", "w_overlap", "e_overlap", 7.4012,
       {{0, 7.4012, 7.412, 0, 2}, {1, 7.412, kFinishLon, 2, 0}}},
      // Within 3 map units: the end pieces only, each from its own border.
      {"a gap of 1.5 units", "w_near", "e_near", 7.4012,
       {{0, 7.4012, 7.410, 0, 2}, {1, 7.410005, kFinishLon, 2, 0}}},
      // Within 50 units: the middle is left empty.
      {"a gap of 29 units", "w_gap", "e_gap", 7.4012, {{0, 7.4012, 7.410, 0, 2}, {1, 7.4101, kFinishLon, 2, 0}}},
      // Farther apart: the middle is searched on the overview.
      {"a gap of 580 units", "w_wide", "e_wide", 7.4012,
       {{0, 7.4012, 7.409, 0, 2}, {2, 7.409, 7.411, 2, 2}, {1, 7.411, kFinishLon, 2, 0}}},
      // 145 units from the border: split off.
      {"a start 145 units from the border", "w_meet", "e_meet", 7.4095,
       {{0, 7.4095, 7.410, 0, 2}, {1, 7.410, kFinishLon, 2, 0}}},
      // 87 units from the border: not split off, so the route starts there.
      {"a start 87 units from the border", "w_meet", "e_meet", 7.4097, {{1, 7.410, kFinishLon, 2, 0}}},
  };
  for (const Case& c : cases) {
    BorderMaps m({c.west, c.east, "whole"});
    EXPECT_TRUE(m.Make(c.startLon)) << c.name;
    ExpectPieces(m.maker->Route(), c.pieces, c.name);
  }
}

TEST(RouMakerBorders, AStartOnTheOverviewAloneIsOnePiece) {
  BorderMaps m({"whole"});
  EXPECT_TRUE(m.Make(7.4012));
  ExpectPieces(m.maker->Route(), {{0, 7.4012, kFinishLon, 0, 0}}, "one map");
}

// Not detailed, the leg is searched on the best map for all points, which
// here is the east map (first of two that hold one point each), while the
// start is routed on its own map, after it in the catalog: the piece split
// off for the start belongs to a map whose turn has passed. It still gets
// calculated, so the route has no gap.
TEST(RouMakerBorders, APieceSplitOffForAMapAlreadyPassedIsStillCalculated) {
  BorderMaps m({"e_meet", "w_late"});
  m.maker->SetDetailedRoute(false);
  EXPECT_TRUE(m.Make(7.4012));
  ExpectPieces(m.maker->Route(), {{1, 7.4012, 7.410, 0, 2}, {0, 7.410, kFinishLon, 2, 0}}, "west after east");
}

}  // namespace
