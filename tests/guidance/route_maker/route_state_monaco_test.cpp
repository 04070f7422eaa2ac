// A route over four maps survives a restart: four overlapping strips cut
// from the Monaco extract between meridians (whole ways, each strip's frame
// its box), via points in the overlaps so that each leg stays on one strip.
// The route made by one maker is saved when it goes and comes back piece for
// piece in the next one over the same maps, whose first calculation then
// gives the same route again; the same file over a catalog missing a strip
// is refused.
//
// Map data: Data (c) OpenStreetMap contributors, ODbL 1.0.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "guidance/route_maker/route_maker.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapview/navi/navi_neighbours.h"
#include "routing/graph/graph_services.h"
#include "routing/route/route_map_catalog.h"
#include "support/temp_dir.h"

namespace {

constexpr double kRad = 0.01745329252;

// Start, three via points, finish, west to east. A via point lies in the
// overlap of two strips, on a road a few metres before the east edge of the
// first of them, the map that owns it: the next leg leaves that map at once,
// too soon for a border piece, and runs on the next strip. The finish lies
// on a street, away from the writer's parking lots (a yard would add a piece).
const cGeoPoint kPoints[] = {{43.7300, 7.4060}, {43.73596, 7.4179}, {43.73791, 7.4279}, {43.74932, 7.4379},
                             {43.7470, 7.4450}};

// The strips in catalog order, a maker over them with the points set.
struct StripsMaker {
  StripsMaker(const std::string& statePath, unsigned strips = 4) {
    VxRegisterRouterGraphs();
    for (unsigned i = 0; i < strips; ++i) {
      const std::string p = std::string(VX_STRIP_MAPS) + "/strip" + std::to_string(i) + ".vxmap";
      EXPECT_EQ(maps.AddMap(std::u16string(p.begin(), p.end()).c_str()), int(i)) << p;
      EXPECT_TRUE(maps.LoadCoverageFile(i)) << p;
    }
    catalog = std::make_unique<jRouMapCatalogAL>(&maps);
    const std::u16string path(statePath.begin(), statePath.end());
    maker = std::make_unique<jRouMaker>(*catalog, nullptr, nullptr, params, path.c_str(), false);
    const jFL s{kPoints[0].lat * kRad, kPoints[0].lon * kRad}, f{kPoints[4].lat * kRad, kPoints[4].lon * kRad};
    set.SetStart(&s);
    set.SetFinish(&f);
    for (unsigned i = 1; i < 4; ++i) {
      const jFL via{kPoints[i].lat * kRad, kPoints[i].lon * kRad};
      set.AddRoutePoint(&via);
    }
    maker->SetRouteSet(&set);
  }
  ~StripsMaker() { maker.reset(); }

  VxMapCatalog maps{nullptr};
  std::unique_ptr<jRouMapCatalogAL> catalog;
  jRouteParamUser params;
  jRouteSet set{nullptr, u"routes"};
  std::unique_ptr<jRouMaker> maker;
};

// What identifies a piece: its map, leg, part and edges.
struct PieceKey {
  uint32_t map, leg, part;
  std::vector<int32_t> edges;
  bool operator==(const PieceKey& o) const {
    return map == o.map && leg == o.leg && part == o.part && edges == o.edges;
  }
};

std::vector<PieceKey> Keys(const jRouMakerSegmentContainer& route) {
  std::vector<PieceKey> out;
  for (unsigned i = 0; i < route.SegmentsCount(); ++i) {
    const jRcOnMap& p = *route.GetSegment(i);
    out.push_back({p.mapIndex, p.segNo, p.segPart, std::vector<int32_t>(p.edges.begin(), p.edges.end())});
  }
  return out;
}

TEST(RouMakerStateMonaco, ARouteOverFourStripsSurvivesARestart) {
  vxtest::TempDir dir;
  const std::string path = dir.str() + "/rmstate.bin";
  std::vector<PieceKey> made;
  {
    StripsMaker first(path);
    first.maker->MakeRoute(jRouMaker::kRoutePointsChanged, nullptr);
    made = Keys(*first.maker->RouSegContDraw());
    ASSERT_EQ(made.size(), 4u) << "one piece per leg";
    for (unsigned i = 0; i < 4; ++i) {
      EXPECT_EQ(made[i].map, i) << "leg " << i << " on strip " << i;
      EXPECT_EQ(made[i].leg, i);
      EXPECT_FALSE(made[i].edges.empty()) << "leg " << i;
    }
  }
  ASSERT_TRUE(std::filesystem::exists(path)) << "four maps: kept";
  const std::string saved = [&] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();

  StripsMaker second(path);
  EXPECT_FALSE(std::filesystem::exists(path)) << "read once and deleted";
  EXPECT_EQ(Keys(*second.maker->RouSegContDraw()), made) << "the route came back";
  for (unsigned i = 0; i < 4; ++i) {
    const jRcOnMap& piece = *second.maker->RouSegContDraw()->GetSegment(i);
    ASSERT_NE(piece.MapInfo(), nullptr) << i;
    ASSERT_NE(piece.Map2Geo(), nullptr) << i;
  }
  second.maker->MakeRoute(jRouMaker::kRoutePointsChanged, nullptr);
  EXPECT_EQ(Keys(*second.maker->RouSegContDraw()), made) << "the first calculation after the restart";

  // The same file over three of the strips: another set of maps.
  {
    std::ofstream(path, std::ios::binary) << saved;
  }
  StripsMaker fewer(path, 3);
  EXPECT_TRUE(fewer.maker->RouSegContDraw()->IsEmpty());
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
