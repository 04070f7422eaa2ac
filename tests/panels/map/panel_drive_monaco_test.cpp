// The panels over the writer's Monaco map on a guided drive: the route
// manager makes the route, a simulated car drives it (one fix a second)
// and at the start, with a turn coming, at a roundabout (when the route
// has one) and at arrival the map is drawn round the car and the panel
// drawer lays the writer's panel layouts over it. In each frame the
// navigation panel's strip and the buttons bar lie over the map, the map
// shows only in the "Map" cell's place and "panels_classic" swaps the two
// at their overlap; the very first frame already has the buttons bar (the
// junction view starts hidden), the route page's row of buttons with the
// icons the controller's state chooses. For one junction of the drive our
// map writer writes a road picture keyed by the junction's point, as the
// drive asks for it: before the junction the junction view shows the
// picture stretched into its cell above the buttons bar, in the first frame
// after it the view stays without the bar, and then it is gone. In software
// and on OpenGL ES on Mesa; frames are left as PNG.
//
// Map data: Data (c) OpenStreetMap contributors, ODbL 1.0.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../../guidance/route_manager/manager_fixture.h"
#include "../../mapdata/catalog/catalog_fixture.h"
#include "../../mapdata/pictures/picture_fixture.h"
#include "../../guidance/support/drive_simulator.h"
#include "../../mapview/layers/map_frame_fixture.h"
#include "graphics/bitmaps/bitmap.h"
#include "graphics/viewport/pixel_format.h"
#include "gui/images/image_container.h"
#include "gui/language/lang_manager.h"
#include "gui/xml/lang_pack_archive.h"
#include "mapdata/pictures/road_pictures.h"
#include "mapview/navi/navi_neighbours.h"
#include "panels/map/panel_controller.h"
#include "panels/map/panel_drawer.h"
#include "panels/map/panel_registration.h"
#include "panels/map/recording_controller.h"
#include "panels/map/solid_bitmap.h"
#include "routing/graph/router_graph.h"
#include "support/mesa_stand_in.h"
#include "support/png_file.h"
#include "unzip.h"

namespace {

constexpr const char* kAttribution = "Data (c) OpenStreetMap contributors, ODbL 1.0";
const cGeoPoint kStart{43.7308, 7.4197}, kFinish{43.7420, 7.4270};
const int kW = int(vxtest::kFrameWidth), kH = int(vxtest::kFrameHeight);
const uint32_t kBlue = 0xF80000, kGreen = 0x00F800, kRowGreen = 0x006000, kMagenta = 0xFF00FF;
// The junction view's picture cell (x 400 to 760, y 264 to 456) and its
// centre; the picture is 48 x 32, stretched 7.5 times across and 6 down.
const int kCellX = 400, kCellY = 264, kCellW = 360, kCellH = 192;
// A road picture applies from this many metres before its junction.
const uint32_t kPictureReach = 150;
// The zoom-in button's icon: the sixth 28-pixel cell of the row at y 192.
const int kZoomInX = 150, kZoomInY = 200;
const uint16_t kZoomInWord = 0xFFE0;  // 5-6-5 yellow
const uint32_t kZoomInColour = 0x00FFFF;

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
  Following() { bigButtons = 0x95; }
  bool IsFollow() override { return true; }
  double GetLastHDOP() override { return 1.0; }
  bool IsGuideRoute() override { return true; }
  bool GetShowDateTime() override { return true; }
  void* GetRoadPicsContainer() override { return roads; }
  cRoadPicsContainer* roads = nullptr;
};

// 0xRRGGBB as a frame's 0x00BBGGRR.
uint32_t FrameColour(uint32_t rgb) { return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF); }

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
    lm->InitStringTables(lm->GetContainer(u"menu", u"marker"));  // the captions
    lm->SetDefaultCP(1033);
    ASSERT_TRUE(drawer.InitPanelController(nullptr));
    const cFrame rect(0, 0, kW, kH);
    drawer.ReInitPanelController(&rect);
  }
  void TearDown() override {
    state.roads = nullptr;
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
  // The buttons' icons as the pack would hold them; a swap takes its source
  // away, so they are put back before every frame.
  static void AddIcons() {
    const VXString palette = GetCurPaletteName();
    // Named as the pack's pictures are: the OpenGL device keeps its
    // textures by bitmap name.
    auto add = [&palette](const vxchar* name, uint16_t word) {
      BMP* icon = paneltest::Solid(24, 24, word);
      for (size_t n = 0; name[n] != 0 && n < 127; ++n) icon->name[n] = name[n], icon->name[n + 1] = 0;
      GetImageContainer()->AddImageInfo((palette + u":" + name).c_str(), icon);
    };
    uint16_t shade = 0;
    for (const vxchar* name : {u"ico_3D", u"ico_InclineIn", u"ico_InclineOut", u"ico_QM", u"ico_ZoomOut",
                               u"ico_menu", u"ico_dPOI", u"navPanel_mf_GPS_ON"})
      add(name, shade += 0x18E3);
    add(u"ico_ZoomIn", kZoomInWord);
  }
  // Our writer's map with one road picture for the junction at this point
  // (map units) and the container over it; false when it cannot be read.
  bool WritePicture(const tagPOINT& junction) {
    const std::filesystem::path keys = pictureDir.path() / "keys.txt";
    std::ofstream(keys) << uint32_t(junction.x) << " " << uint32_t(junction.y) << " 0 " << kPictureReach << "\n";
    const std::filesystem::path bytes = pictureDir.path() / "pics";
    const std::string map = vxtest::WriteMap(pictureDir.path(), "junctions.vxmap",
                                             "--pictures " + bytes.string() + " --road-pictures " + keys.string());
    const vxtest::PictListing listing = vxtest::ReadPictListing(bytes / "pictures.txt");
    if (listing.roads.size() != 1 || pictureMaps.AddMap(vxtest::Wide(map).c_str()) != 0) return false;
    if (pictureMaps.UpLoadMap(0) != 1) return false;
    pictureRgb = listing.roads[0].rgb;
    std::filesystem::create_directories(pictureDir.path() / "extract");
    roads.Init(&pictureMaps, nullptr, nullptr);
    roads.SetExtractFolder(vxtest::Wide((pictureDir.path() / "extract").string()).c_str());
    state.roads = &roads;
    return true;
  }
  // The road picture of the junction ahead, as the drive asks for it: the
  // junction's point as keys, the metres to it as value. True when the
  // junction has a picture now.
  bool AskPicture(const CStateOnRoute& on) {
    if (state.roads == nullptr) return false;
    const jCross* cross = on.GetCross(on.CurCrossTurn());
    const tagPOINT at = cross ? cross->crossPoint : tagPOINT{0, 0};
    const double metres = on.DistToTurnMet();
    return roads.GetPictureState(0, metres > 0 ? uint32_t(metres) : 0u, uint32_t(at.x), uint32_t(at.y)) == 2;
  }
  void JunctionFrames(const std::string& device, bool pictured, const vxtest::SimFix& fix,
                      const std::function<std::vector<uint32_t>(const vxtest::SimFix&)>& draw);
  // The panel drawer's part of the view's frame.
  void Panels(VX_VIEW_SETTINGS* settings) {
    AddIcons();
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
  vxtest::TempDir pictureDir;
  VxMapCatalog pictureMaps{nullptr};
  cRoadPicsContainer roads;
  uint32_t pictureRgb = 0;
  // Where the drive is in the junction view's story.
  enum { kBefore, kShown, kDone } junction = kBefore;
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

// The pictured junction's frames: the first with its picture, and when the
// picture has gone the frame that keeps the view without the bar and the
// frame after it.
void PanelDriveMonaco::JunctionFrames(const std::string& device, bool pictured, const vxtest::SimFix& fix,
                                      const std::function<std::vector<uint32_t>(const vxtest::SimFix&)>& draw) {
  const size_t centre = size_t(kCellY + kCellH / 2) * kW + kCellX + kCellW / 2, bar = size_t(220) * kW + 400;
  const size_t corner = size_t(kCellY + 2) * kW + kCellX + 2;
  const uint32_t picture = FrameColour(pictureRgb);
  if (junction == kBefore && pictured) {
    junction = kShown;
    ASSERT_TRUE(panels.SetCurPanelList(u"panels_main"));
    const std::vector<uint32_t> shown = draw(fix);
    Save("panel_drive_" + device + "_junction", shown);
    EXPECT_FALSE(panels.IsJunctionViewHidden());
    EXPECT_TRUE(Near(shown[centre], picture)) << std::hex << shown[centre] << " the picture stretched into its cell";
    EXPECT_TRUE(Near(shown[corner], kMagenta)) << std::hex << shown[corner] << " its first pixel, 7 by 6 now";
    EXPECT_TRUE(Near(shown[bar], kGreen)) << "the buttons bar drawn over the junction view";
  } else if (junction == kShown && !pictured) {
    junction = kDone;
    ASSERT_TRUE(panels.SetCurPanelList(u"panels_main"));
    const std::vector<uint32_t> kept = draw(fix);
    Save("panel_drive_" + device + "_junction_left", kept);
    EXPECT_TRUE(Near(kept[centre], picture)) << "the view stays one frame with its image";
    EXPECT_FALSE(Near(kept[bar], kGreen)) << "without the buttons bar";
    const std::vector<uint32_t> gone = draw(fix);
    Save("panel_drive_" + device + "_junction_gone", gone);
    EXPECT_FALSE(Near(gone[centre], picture)) << "the view is gone";
    EXPECT_TRUE(Near(gone[bar], kGreen)) << "the bar is back";
  }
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
    // The first junction coming within reach after the start gets a picture.
    if (state.roads == nullptr && i >= 10 && cross && on->DistToTurnMet() > 0 &&
        on->DistToTurnMet() < kPictureReach)
      ASSERT_TRUE(WritePicture(cross->crossPoint));
    JunctionFrames(device, AskPicture(*on), fixes[i], draw);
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
    EXPECT_TRUE(Near(main[size_t(230) * kW + 100], kRowGreen)) << "the route page's row of buttons";
    EXPECT_TRUE(Near(main[size_t(kZoomInY) * kW + kZoomInX], kZoomInColour)) << "the zoom-in button's icon";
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
  EXPECT_EQ(junction, kDone) << "the pictured junction was passed";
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
