// The panels over the writer's Monaco map on a guided drive: the route
// manager makes the route, a simulated car drives it (one fix a second)
// and at the start, with a turn coming, at a roundabout (when the route
// has one) and at arrival the map is drawn round the car and the panel
// drawer lays the writer's panel layouts over it. In each frame the
// navigation panel's strip and the buttons bar lie over the map, the map
// shows only in the "Map" cell's place and "panels_classic" swaps the two
// at their overlap; the very first frame already has the buttons bar (the
// junction view starts hidden). In software and on OpenGL ES on Mesa; frames are
// left as PNG.
//
// Map data: Data (c) OpenStreetMap contributors, ODbL 1.0.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../../guidance/route_manager/manager_fixture.h"
#include "../../guidance/support/drive_simulator.h"
#include "../../mapview/layers/map_frame_fixture.h"
#include "graphics/bitmaps/bitmap.h"
#include "graphics/viewport/pixel_format.h"
#include "gui/language/lang_manager.h"
#include "gui/xml/lang_pack_archive.h"
#include "mapview/navi/navi_neighbours.h"
#include "panels/map/panel_controller.h"
#include "panels/map/panel_drawer.h"
#include "panels/map/panel_registration.h"
#include "panels/map/recording_controller.h"
#include "routing/graph/router_graph.h"
#include "support/mesa_stand_in.h"
#include "support/png_file.h"
#include "unzip.h"

namespace {

constexpr const char* kAttribution = "Data (c) OpenStreetMap contributors, ODbL 1.0";
const cGeoPoint kStart{43.7308, 7.4197}, kFinish{43.7420, 7.4270};
const int kW = int(vxtest::kFrameWidth), kH = int(vxtest::kFrameHeight);
const uint32_t kBlue = 0xF80000, kGreen = 0x00F800, kRed = 0x0000F8;

bool Near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = int(a >> shift & 0xFF) - int(b >> shift & 0xFF);
    if (d > 8 || d < -8) return false;
  }
  return true;
}

jFL Rad(const cGeoPoint& g) { return {g.lat * vxtest::kRad, g.lon * vxtest::kRad}; }

class Following : public paneltest::RecordingController {
 public:
  bool IsFollow() override { return true; }
  double GetLastHDOP() override { return 1.0; }
  bool IsGuideRoute() override { return true; }
};

struct Shot {
  std::string name;
  vxtest::SimFix fix;
};

class PanelDriveMonaco : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.ok);
    VxRegisterMapPanels();
    zip = unzOpen64((std::string(VX_GUI_PACKS) + "/first.zip").c_str());
    ASSERT_NE(zip, nullptr);
    VxSetLangPackZip(zip);
    const std::string name = std::string(VX_GUI_PACKS) + "/first.zip\\panels.xml";
    CLangManager* lm = GetLangManager();
    lm->ResetManager();
    lm->InitFromXMLFile(VXString(std::u16string(name.begin(), name.end()).c_str()).c_str(), false);
    lm->SetDefaultCP(1033);
    ASSERT_TRUE(drawer.InitPanelController(nullptr));
    const cFrame rect(0, 0, kW, kH);
    drawer.ReInitPanelController(&rect);
  }
  void TearDown() override {
    GetLangManager()->ResetManager();
    VxSetLangPackZip(nullptr);
    if (zip) unzClose(zip);
  }
  CRouteCarPos Pos(const vxtest::SimFix& f) {
    CRouteCarPos p;
    p.point = p.fix = f.in.geo;
    p.hdop = 10;
    p.course = f.in.course;
    p.speed = f.in.speed;
    p.simulated = 1;
    p.count = f.in.count;
    return p;
  }
  // The map round the car, then the panels over it; the frame's pixels as
  // 0x00BBGGRR.
  static vxtest::FrameSetting Setting(const vxtest::SimFix& f) {
    vxtest::FrameSetting s;
    s.scale = 4000;
    s.centre = GEO_POINT{f.in.geo.lat, f.in.geo.lon};
    return s;
  }
  // The panel drawer's part of the view's frame.
  void Panels(VX_VIEW_SETTINGS* settings) {
    settings->fullQuality = 1;
    drawer.CheckReInit();
    drawer.SetRouteState(manager.Impl().GetStateOnRoute(), 30.0);
    drawer.Draw(&world.device, settings, world.view->GetProjection(), &world.mask);
  }
  void Drive(const std::string& device, const std::function<std::vector<uint32_t>(const vxtest::SimFix&)>& draw);
  std::vector<uint32_t> Draw(const vxtest::SimFix& f) {
    world.Draw(Setting(f));
    Panels(world.view->GetViewSettings());
    std::vector<uint32_t> out(size_t(kW) * kH);
    const VIEWPORT* vp = world.device.GetViewport();
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) out[size_t(y) * kW + x] = VxDeviceToColor(vp->pixels[size_t(y) * vp->width + x]);
    return out;
  }
  void Save(const std::string& name, const std::vector<uint32_t>& pixels) {
    std::vector<uint32_t> host(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
      host[i] = (pixels[i] & 0xFF) << 16 | (pixels[i] & 0xFF00) | (pixels[i] >> 16 & 0xFF);
    vxtest::WritePng(vxtest::PicturePath(name), kW, kH, host.data(), kAttribution);
  }

  vxtest::ManagerFolder folder;
  vxtest::MonacoCatalog catalog;
  CRouteManagerFacade manager{catalog.maps, nullptr, false};
  jRouteSet set{nullptr, u""};
  vxtest::MapWorld world{VX_MONACO_DEMO_MAP};
  Following state;
  VXPanelController panels;
  VXPanelDrawer drawer{&panels};
  unzFile zip = nullptr;
};

// The colours of the map's share of a frame: more than a handful means
// the map was drawn there.
size_t MapColours(const std::vector<uint32_t>& f, int top) {
  std::set<uint32_t> colours;
  for (int y = top; y < kH; y += 3)
    for (int x = 0; x < kW; x += 3) colours.insert(f[size_t(y) * kW + x]);
  return colours.size();
}

// The route from kStart to kFinish made and driven; at every shot the
// frame drawn by `draw` with each list, checked and saved under `device`.
void PanelDriveMonaco::Drive(const std::string& device, const std::function<std::vector<uint32_t>(const vxtest::SimFix&)>& draw) {
  const jFL s = Rad(kStart), f = Rad(kFinish);
  set.SetStart(&s);
  set.SetFinish(&f);
  manager.SetRouteSet(&set);
  ASSERT_EQ(manager.MakeRoute(), 1);
  jRouterGraph* graph = manager.Impl().GetOrCreateRouterGraph(0u, 0u);
  ASSERT_NE(graph, nullptr);
  const jRcOnMap* first = manager.Impl().Maker().RouSegContCalc()->GetFirstSegment();
  ASSERT_NE(first, nullptr);
  vxtest::DriveSimulator sim(*graph->GetRouterChart());
  sim.AddPiece(*first);
  const std::vector<vxtest::SimFix> fixes = sim.Fixes(1, 7, 100000);
  ASSERT_GT(fixes.size(), 20u);

  // The frames to take, chosen as the drive passes them.
  std::vector<Shot> shots;
  bool turn = false, ring = false;
  for (size_t i = 0; i < fixes.size(); ++i) {
    manager.CalcStateOnRoute(Pos(fixes[i]), fixes[i].in.tick);
    const CStateOnRoute* on = manager.Impl().GetStateOnRoute();
    const jCross* cross = on->GetCross(on->CurCrossTurn());
    if (i == 0) {
      // The first frame of a guided route without a junction picture: the
      // junction view starts hidden, so it has no extra frame to show and
      // the buttons bar is there.
      const std::vector<uint32_t> firstFrame = draw(fixes[i]);
      Save("panel_drive_" + device + "_first", firstFrame);
      EXPECT_TRUE(Near(firstFrame[size_t(220) * kW + 400], kGreen)) << "the buttons bar, no junction view";
      EXPECT_TRUE(panels.IsJunctionViewHidden());
    }
    if (i == 8) shots.push_back({"start", fixes[i]});
    if (!turn && i > 2 && on->DistToTurnMet() > 0 && on->DistToTurnMet() < 120) {
      turn = true;
      shots.push_back({"turn", fixes[i]});
    }
    if (!ring && cross && cross->marker == 1 && on->DistToTurnMet() < 150) {
      ring = true;
      shots.push_back({"roundabout", fixes[i]});
    }
    if (i + 3 == fixes.size()) shots.push_back({"arrival", fixes[i]});
    if (shots.empty() || shots.back().fix.in.count != fixes[i].in.count) continue;
    const Shot& shot = shots.back();
    SCOPED_TRACE(device + " " + shot.name);
    ASSERT_TRUE(panels.SetCurPanelList(u"panels_main"));
    const std::vector<uint32_t> main = draw(shot.fix);
    Save("panel_drive_" + device + "_" + shot.name + "_main", main);
    EXPECT_TRUE(Near(main[size_t(150) * kW + 400], kBlue)) << "the strip over the bar";
    EXPECT_TRUE(Near(main[size_t(220) * kW + 400], kGreen)) << "the bar below the strip";
    EXPECT_GT(MapColours(main, 250), 8u) << "the map under the rest";
    const tagRECT& r = panels.m_mapRect;
    EXPECT_TRUE(r.left == 0 && r.top == 192 && r.right == kW && r.bottom == kH) << r.top;

    ASSERT_TRUE(panels.SetCurPanelList(u"panels_classic"));
    const std::vector<uint32_t> classic = draw(shot.fix);
    Save("panel_drive_" + device + "_" + shot.name + "_classic", classic);
    EXPECT_TRUE(Near(classic[size_t(150) * kW + 400], kGreen)) << "the bar over the strip";
    EXPECT_GT(MapColours(classic, 250), 8u) << "the map under the rest";
  }
  EXPECT_TRUE(turn);
  EXPECT_GE(shots.size(), 3u);
}

TEST_F(PanelDriveMonaco, ThePanelsLieOverTheMapAlongTheDriveInSoftware) {
  Drive("soft", [this](const vxtest::SimFix& f) { return Draw(f); });
}

TEST_F(PanelDriveMonaco, ThePanelsLieOverTheMapAlongTheDriveOnOpenGL) {
  vxtest::MesaStandIn window;
  window.Open(kW, kH);
  ASSERT_EQ(world.device.Initialize(&world.ws, kW, kH, 4.0, 1), 1);
  OpenGLES& gl = world.device.GetOpenGL();
  ASSERT_TRUE(gl.IsInitialized());
  g_pCommonDevRecord = &world.device;
  Drive("gl", [&](const vxtest::SimFix& f) {
    VX_VIEW_SETTINGS* s = world.Prepare(Setting(f));
    s->openGlDrawing = 1, s->perspective4 = 1, s->perspective1 = 1;
    s->fullQuality = 1;
    gl.Clear(s->backgroundColour);
    cFrame screen(0, 0, kW, kH);
    world.mask.setMapFrame(&screen);
    world.layer->Draw(&world.device, s, world.view->GetProjection(), &world.mask);
    gl.ForceDraw(1);
    gl.Set2DCamera();
    Panels(s);
    BMP* shot = world.device.OpenGLScreenShoot();
    std::vector<uint32_t> out(size_t(kW) * kH, 0);
    for (int y = 0; shot && y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const uint8_t* p = GetBmpLine(shot, y) + 3 * x;
        out[size_t(y) * kW + x] = uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
      }
    if (shot) DeleteBmp(shot);
    return out;
  });
  g_pCommonDevRecord = nullptr;
  world.device.ClearOpenGLData();
  gl.Close();
  window.Close();
}

}  // namespace
