// The navigation view's OpenGL roads and route on Mesa (llvmpipe): Monaco's
// road graph (our map writer, --road-graph) drawn by the view through the
// road and route enumerator, with a route networkx found over its edges and
// jam speeds from the test's jam table; every wide line is recorded on its
// way to the device, and the frames are left as PNG for review.
// Data (c) OpenStreetMap contributors, ODbL 1.0.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "device/gl/opengl_es.h"
#include "foundation/runtime/colour.h"
#include "mapview/layers/roads/roads_fixture.h"
#include "mapview/navi/navi_fixture.h"
#include "mapview/navi/navi_mesa_fixture.h"
#include "support/png_file.h"

namespace {

constexpr const char* kAttribution = "Data (c) OpenStreetMap contributors, ODbL 1.0";
constexpr int kW = vxtest::kMesaW, kH = vxtest::kMesaH;
// The sample pack's absolute speed colour of 10 km/h, by hand: halfway
// between 0 (0x0000D0) and 20 (0x0080FF) byte by byte.
constexpr uint32_t kAt10 = 0x0040E7;

// Records every line and hands it on to the device.
class Forwarder : public IVxOglLines {
 public:
  Forwarder() { VxSetOglLines(this); }
  ~Forwarder() override { VxSetOglLines(nullptr); }
  void Draw(OpenGLES& gl, VX_OGL_LINE_KIND kind, sLineOpenGLParams* line) override {
    lines.push_back(*line);
    VxDrawOglLine(gl, kind, line);
  }
  std::vector<sLineOpenGLParams> lines;
};

class NaviRoadsMesa : public vxtest::NaviMesaWorld {
 protected:
  NaviRoadsMesa() : NaviMesaWorld(VX_ROADS_MONACO_MAP) {}
  void SetUp() override {
    NaviMesaWorld::SetUp();
    VxSetRoadGraphServices(vxtest::CellRoadGraphs());
  }
  void TearDown() override {
    VxSetRoadGraphServices(nullptr);
    vxtest::Jams() = vxtest::JamTable();
    NaviMesaWorld::TearDown();
  }
  // The view's camera at 1:8000 over the route's first edge.
  bool CameraOverFirstEdge(VxNaviView& view, const vxtest::TestPart& route) {
    VxRoadGraphBase* graph = world.doc.GetCatalog()->GetRoadGraph(0, 0, 1);
    if (!graph) return false;
    const tagPOINT at = vxtest::SplitUnits(graph->CellEnum(), unsigned(std::abs(route.ids[0])), route.first);
    GEO_POINT centre{0, 0};
    graph->CellEnum()->UnitsToGeo(&at, &centre.lat, &centre.lon);
    unsigned scale = 8000;
    const double zero = 0;
    view.GetProjection()->SetProjCamera(&scale, &centre, &zero, &zero);
    return true;
  }
  vxtest::RouteManagerMaker maker;
};

// While guidance registers no route manager the view makes the least one,
// never a route, and its OpenGL frame still shows the roads.
TEST_F(NaviRoadsMesa, WithoutARouteManagerMakerTheViewStillDrawsItsRoads) {
  VxSetNaviManagerFactories(VxNaviManagerFactories());
  VxNaviView view(&world.ws);
  view.SetDocument(&world.doc);
  view.SetCommonOutputDevice(&world.device);
  view.Initialize();
  ASSERT_NE(view.GetRouteManager(), nullptr);
  EXPECT_EQ(view.GetRouteManager()->IsRoute(), 0);
  ASSERT_EQ(view.GetViewSettings()->openGlDrawing, 1);
  const vxtest::TestPart route = vxtest::FirstEdgeRoute(VX_ROADS_MONACO_ROUTES);
  ASSERT_FALSE(route.ids.empty());
  ASSERT_TRUE(CameraOverFirstEdge(view, route));
  Forwarder lines;
  view.Render(VX_DRAW_FULL, 1, 0xFFFFFFFF);
  EXPECT_GT(lines.lines.size(), 10u);
}

TEST_F(NaviRoadsMesa, MonacosRoadsAndARouteWithJamColours) {
  const vxtest::TestPart route = vxtest::FirstEdgeRoute(VX_ROADS_MONACO_ROUTES);
  ASSERT_FALSE(route.ids.empty());
  vxtest::PartsRoute* manager = new vxtest::PartsRoute();
  manager->geometry.catalog = world.doc.GetCatalog();
  manager->geometry.parts = {route};
  vxtest::PartsEdgesInfo& info = manager->Info(0, 0, 100000);
  for (int id : route.ids) info.speeds[unsigned(std::abs(id))] = {10, 10};
  vxtest::NextRouteManager() = manager;
  // Every edge crawls at 10 km/h both ways, on the route too.
  for (int e = 1; e < 20000; ++e) vxtest::Jams().speeds[e] = vxtest::Jams().speeds[-e] = 10;

  VxNaviView view(&world.ws);
  view.SetDocument(&world.doc);
  view.SetCommonOutputDevice(&world.device);
  view.Initialize();
  ASSERT_EQ(view.GetRouteManager(), manager);
  ASSERT_EQ(view.GetViewSettings()->openGlDrawing, 1);
  ASSERT_TRUE(CameraOverFirstEdge(view, route));

  // Three frames: no jams shown, jams shown, and jams with the route.
  struct Pass {
    int jams, route;
    const char* picture;
  };
  const Pass passes[] = {{0, 0, "navi_roads_mesa_plain"}, {1, 0, "navi_roads_mesa_jams"}, {1, 1, "navi_roads_mesa_route"}};
  std::vector<std::vector<uint32_t>> frames;
  std::vector<std::vector<sLineOpenGLParams>> drawn;
  for (const Pass& p : passes) {
    SCOPED_TRACE(p.picture);
    view.SetJamsView(p.jams);
    manager->route = p.route;
    Forwarder lines;
    view.Render(VX_DRAW_FULL, 1, 0xFFFFFFFF);
    drawn.push_back(lines.lines);
    frames.push_back(Presented());
    EXPECT_TRUE(vxtest::WritePng(vxtest::PicturePath(p.picture), kW, kH, frames.back().data(), kAttribution));
    ASSERT_GT(lines.lines.size(), 30u) << "the roads of the frame";
  }
  // With jams shown the roads take the colour of 10 km/h; without, none does.
  size_t crawling = 0, plainCrawling = 0;
  for (const sLineOpenGLParams& l : drawn[1]) crawling += l.colour1 == kAt10 && l.colour2 == kAt10;
  for (const sLineOpenGLParams& l : drawn[0]) plainCrawling += l.colour1 == kAt10;
  EXPECT_GT(crawling, drawn[1].size() / 4);
  EXPECT_EQ(plainCrawling, 0u);
  // The route comes last, in the route row's colour of 10 km/h (the route's
  // lightness coefficient 0.1 of the pack).
  const uint32_t routeColour = cColor(kAt10).getAdjustedRgbEx(0.0, 0.1, 1.0);
  size_t routeLines = 0;
  for (const sLineOpenGLParams& l : drawn[2]) routeLines += l.colour1 == routeColour;
  EXPECT_GT(routeLines, 0u);
  EXPECT_EQ(drawn[2].back().colour1, routeColour);
  // The frames differ where the jam colours are (every road) and then where
  // the route is (a few thin lines: the jam colours stay as they were).
  const size_t least[3] = {0, 300, 100};
  for (size_t f = 1; f < 3; ++f) {
    size_t differ = 0;
    for (size_t i = 0; i < frames[0].size(); ++i) differ += frames[f - 1][i] != frames[f][i];
    EXPECT_GT(differ, least[f]) << f;
  }
}

}  // namespace
