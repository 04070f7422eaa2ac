// A route made by the route maker across three strips cut from the Monaco
// extract with their POI indexes (VX_STRIP_MAPS), read through its drawing
// view, with the sample pack's POI dictionary searching every category,
// and the car's part and point as a state-on-route double. Test support of
// the search keyboard's POI sources. Map data: Data (c) OpenStreetMap
// contributors, ODbL 1.0.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "guidance/accessors/draw_geometry.h"
#include "guidance/route_maker/route_maker.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/cells/data_cell.h"
#include "mapview/navi/navi_neighbours.h"
#include "mapview/route_links/route_guidance.h"
#include "projection/map_projection.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"
#include "routing/graph/graph_services.h"
#include "routing/route/route_map_catalog.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace vxtest {

// The car on a part and at a point of the drawing view.
class CarOnRoute : public CStateOnRoute {
 public:
  CarOnRoute(int part, unsigned point) : m_part(part), m_point(point) {}
  int GeometryPart() const override { return m_part; }
  unsigned GeometryEdgeIndex() const override { return 0; }
  unsigned GeometryPointIndex() const override { return m_point; }
  unsigned CurCrossTurn() const override { return VX_NO_CROSS; }
  unsigned CurCrossTurn2() const override { return VX_NO_CROSS; }
  const jCross* GetCross(unsigned) const override { return nullptr; }

 private:
  int m_part;
  unsigned m_point;
};

class StripRouteTest : public ::testing::Test {
 protected:
  static constexpr unsigned kStrips = 3;
  static constexpr double kRad = 0.01745329252;

  static std::string Strip(unsigned k) { return std::string(VX_STRIP_MAPS) + "/strip" + std::to_string(k); }
  static void SetUpTestSuite() { VxRegisterRouterGraphs(); }
  void SetUp() override {
    // Start, two via points in the overlaps of the strips, finish, west to
    // east: one leg on each strip.
    const cGeoPoint points[] = {{43.7300, 7.4060}, {43.73596, 7.4179}, {43.73791, 7.4279}, {43.74932, 7.4379}};
    for (unsigned i = 0; i < kStrips; ++i) {
      ASSERT_EQ(maps.AddMap(Wide(Strip(i) + ".vxmap").c_str()), int(i));
      ASSERT_TRUE(maps.LoadCoverageFile(i));
    }
    catalog = std::make_unique<jRouMapCatalogAL>(&maps);
    maker = std::make_unique<jRouMaker>(*catalog, nullptr, nullptr, params, u"", false);
    const jFL s{points[0].lat * kRad, points[0].lon * kRad}, f{points[3].lat * kRad, points[3].lon * kRad};
    set.SetStart(&s);
    set.SetFinish(&f);
    for (unsigned i = 1; i < 3; ++i) {
      const jFL via{points[i].lat * kRad, points[i].lon * kRad};
      set.AddRoutePoint(&via);
    }
    maker->SetRouteSet(&set);
    maker->MakeRoute(jRouMaker::kRoutePointsChanged, nullptr);
    geometry = std::make_unique<jRouAccDrawGeometry>(*maker);
    ASSERT_GE(geometry->GetPartsCount(), kStrips) << "a part on each strip";
    const std::string folder = dir.str() + "/res";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(res.Initialize(Wide(VX_RESOURCE_PACK).c_str(), Wide(folder).c_str(), Wide(folder).c_str()), 1);
    ASSERT_EQ(res.GetDictionary(u"GeneralPOI", &dictionary), 1);
    dictionary->SwitchAllOnSearch(true);
  }
  void TearDown() override { maker.reset(); }
  // The drawing view's parts for route_corridor.py: per part "part MAP" and
  // its points "pt LAT LON" in degrees.
  void WriteRouteParts(std::ostream& f) {
    for (unsigned p = 0; p < geometry->GetPartsCount(); ++p) {
      unsigned edges = 0, map = 0, level = 0, count = 0;
      const tagPOINT* points = nullptr;
      const VX_CELL_METRIC_INFO* metric = nullptr;
      EXPECT_EQ(geometry->GetPartInfo(p, &edges, &map, &level, nullptr), 1);
      EXPECT_EQ(geometry->GetPartPoints(p, nullptr, &count, &points, nullptr, &metric), 1);
      VxProjection projection(false);
      projection.SetMapProjection(metric->originLon, metric->originLat, metric->stdLat, double(metric->scale),
                                  double(metric->unitsPerMetre));
      f << "part " << map << "\n";
      char line[64];
      for (unsigned i = 0; i < count; ++i) {
        double lat = 0, lon = 0;
        projection.UnitsToGeo(&points[i], &lat, &lon);
        std::snprintf(line, sizeof line, "pt %.12f %.12f\n", lat, lon);
        f << line;
      }
    }
  }

  TempDir dir;
  VxMapCatalog maps{nullptr};
  std::unique_ptr<jRouMapCatalogAL> catalog;
  jRouteParamUser params;
  jRouteSet set{nullptr, u"routes"};
  std::unique_ptr<jRouMaker> maker;
  std::unique_ptr<jRouAccDrawGeometry> geometry;
  VxResources res;
  VxDictionary* dictionary = nullptr;
};

}  // namespace vxtest
