// The map-view widget in the writer's "chartpage" layout over the real map
// view of the Monaco drawing map (Data (c) OpenStreetMap contributors, ODbL
// 1.0), on the software device and on the OpenGL ES device on Mesa: a
// scripted drag moves the map, drawn at detail 1 without the marker while it
// moves and at 3 with the marker disc at the point this test projects once
// released; a drag leaving the window ends as a release and enables the
// actions again; no view; and the window's ground size against this test's
// haversine distance between its corners, also across the 180th meridian.
// Frames are left as PNG.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "device/record/dev_record.h"
#include "graphics/bitmaps/bitmap.h"
#include "graphics/viewport/pixel_format.h"
#include "gui/context/ui_context.h"
#include "gui/dialogs/dialog_pages.h"
#include "gui/draw_frames.h"
#include "gui/widgets/chart_window.h"
#include "mapview/layers/map_frame_fixture.h"
#include "support/mesa_stand_in.h"

namespace {

// Both colours are in the 0x00BBGGRR order that Shot uses, so kDisc has red 0x80, green 0x92 and
// blue 0xEA.
const uint32_t kRing = 0xFF00FF, kDisc = 0xEA9280;
const double kPi = 3.14159265358979323846;

// Takes degrees and returns metres on a sphere of radius r. The longitudes need no wrapping at the
// 180th meridian: from 179.99 to -179.99 the difference is -359.98, and the squared sine of half
// of that equals the one for 0.02 degrees.
double Haversine(const GEO_POINT& a, const GEO_POINT& b) {
  const double r = 6371000.0, k = kPi / 180.0;
  const double dLat = (b.lat - a.lat) * k, dLon = (b.lon - a.lon) * k;
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(a.lat * k) * std::cos(b.lat * k) * std::sin(dLon / 2) * std::sin(dLon / 2);
  return 2 * r * std::asin(std::sqrt(h));
}

GEO_POINT MapCentre(VxMapCatalog* catalog) {
  const cFrame& f = catalog->GetRecord(0)->frame;
  // Frame coordinates divide the full circle into 2^32 units, so 2^30 units are 90 degrees. The
  // sums below are made in double, where two large coordinates cannot overflow.
  const double k = 360.0 / 4294967296.0;
  return {(double(f.y1) + f.y2) / 2 * k, (double(f.x1) + f.x2) / 2 * k};
}

// One frame's pixels as 0x00BBGGRR, from either device.
struct Shot {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  // Does no range check, so the caller keeps x and y inside the frame.
  uint32_t At(int x, int y) const { return px[size_t(y) * w + x]; }
  // Clips the rectangle to the frame before calling At. Right and bottom are exclusive, and a
  // rectangle that is empty or wholly outside the frame gives false.
  bool Has(uint32_t c, const vxRect& r) const {
    for (int y = std::max(0, int(r.top)); y < std::min(h, int(r.bottom)); ++y)
      for (int x = std::max(0, int(r.left)); x < std::min(w, int(r.right)); ++x)
        if (guitest::Near(At(x, y), c, 12)) return true;
    return false;
  }
  void Save(const std::string& name) const {
    std::vector<uint32_t> host(px.size());
    // Swaps red and blue for SaveHost: 0xEA9280 becomes 0x8092EA.
    for (size_t i = 0; i < px.size(); ++i)
      host[i] = (px[i] & 0xFF) << 16 | (px[i] & 0xFF00) | (px[i] >> 16 & 0xFF);
    guitest::SaveHost(name, w, h, host);
  }
};

// Runs each test on both devices: the parameter is true for OpenGL ES and false for software.
// SetUp leaves a laid-out page whose chart shows the map's centre at 1:6000, unrotated and not in
// a move.
class ChartWindows : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.ok);
    if (GetParam()) {
      window.Open(int(vxtest::kFrameWidth), int(vxtest::kFrameHeight));
      ASSERT_EQ(world.device.Initialize(&world.ws, vxtest::kFrameWidth, vxtest::kFrameHeight, 4.0, 1), 1);
      ASSERT_TRUE(world.device.GetOpenGL().IsInitialized());
      world.device.GetOpenGL().SetEnabled(1);
      // As the navigation view does for a device running OpenGL ES.
      world.view->GetViewSettings()->openGlDrawing = 1;
    }
    // This global points into the fixture's own world, so TearDown must clear it before world is
    // destroyed. Radius also reads it.
    g_pCommonDevRecord = &world.device;
    port.vp = world.device.GetViewport();
    dlgtest::LoadEditPages(pack);
    ASSERT_EQ(context.CreateLayout(u"chartpage", vxRect{0, 0, 800, 480}), 0);
    chart = dynamic_cast<VXChartWnd*>(context.GetRoot()->GetChildByName(u"chart"));
    ASSERT_NE(chart, nullptr);
    context.DrawMenu(vxRect{0, 0, 800, 480}, port);  // lays the page out
    centre = MapCentre(world.doc.GetCatalog());
    unsigned scale = 6000;
    double rotation = 0, pitch = 0;
    world.view->GetProjection()->SetProjCamera(&scale, &centre, &rotation, &pitch);
    chart->SetView(world.view.get());
    chart->Update();
    chart->SetInMove(false);  // the actions' texts, as the owner starts the screen
    if (const char* tmp = std::getenv("VX_TEST_TMP"))
      std::ofstream(std::string(tmp) + "/chart_ATTRIBUTION.txt") << "Data (c) OpenStreetMap contributors, ODbL 1.0\n";
  }
  // Runs even when an assertion in SetUp failed, hence the check of chart. The chart lets go of
  // the view first, because the raw chart pointer must not be used once the root is released.
  void TearDown() override {
    if (chart) chart->SetView(nullptr);
    context.SetRoot(di::IntrusivePtr<VXWindow>());
    port.vp = nullptr;
    g_pCommonDevRecord = nullptr;
    if (GetParam()) {
      // The device's OpenGL data goes while the window's context still exists; the window is
      // closed last.
      world.device.ClearOpenGLData();
      world.device.GetOpenGL().Close();
      window.Close();
    }
    // The language manager and the keyboards are shared by the whole process, so they are emptied
    // for the next test.
    GetLangManager()->ResetManager();
    VXUIContext::s_keyboards().clear();
  }
  const char* Device() const { return GetParam() ? "gl" : "soft"; }

  // Clears the device, draws the page, reads the pixels back into one common format and saves
  // them. If OpenGL gives no screenshot the pixels stay 0, and a check that expects the ring then
  // fails.
  Shot Draw(const std::string& png) {
    const vxRect all{0, 0, 800, 480};
    if (GetParam()) {
      world.device.GetOpenGL().Clear(0);
      world.device.GetOpenGL().Set2DCamera();
    } else {
      world.device.FillSurface(0);
    }
    context.DrawMenu(all, port);
    Shot s;
    s.w = 800, s.h = 480;
    s.px.resize(size_t(s.w) * s.h);
    if (GetParam()) {
      world.device.GetOpenGL().ForceDraw(1);
      BMP* bmp = world.device.OpenGLScreenShoot();
      for (int y = 0; y < s.h && bmp; ++y)
        for (int x = 0; x < s.w; ++x) {
          const uint8_t* p = GetBmpLine(bmp, y) + 3 * x;
          // The bitmap holds three bytes a pixel in the order blue, green, red, so p[2] goes into
          // the low byte.
          s.px[size_t(y) * s.w + x] = uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
        }
      if (bmp) DeleteBmp(bmp);
    } else {
      for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) s.px[size_t(y) * s.w + x] = VxDeviceToColor(GetViewportLine(port.vp, y)[x]);
    }
    s.Save(std::string("chart_") + Device() + "_" + png + ".png");
    return s;
  }
  // Where the marker's point is drawn now, and the marker's radius.
  tagPOINT Projected(const GEO_POINT& g) const {
    // Uses the projection as it is at the call, so a point has to be projected again after every
    // move of the map.
    tagPOINT p{0, 0};
    world.view->GetProjection()->GeoToPlane(g, &p);
    return p;
  }
  static int Radius() { return int(g_pCommonDevRecord->MMetersToScreenPics(5.0)); }
  // A square with 2 spare pixels on each side. The far edges add 3 because they are exclusive:
  // centre 100 and radius 20 give 78 to 123, which covers pixels 78 to 122.
  static vxRect Around(tagPOINT c, int r) { return vxRect{c.x - r - 2, c.y - r - 2, c.x + r + 3, c.y + r + 3}; }
  // A name that is not on the page counts as disabled.
  bool Enabled(const vxchar* name) {
    VXWindow* w = context.GetRoot()->GetChildByName(name);
    return w && w->IsEnabled();
  }
  static std::string Text(const vxchar* id) { return GetLangManager()->GetString(id, 0, u"").GetAString(); }

  // Members are destroyed in reverse order, so world, which holds the device and the view,
  // outlives the context and the port.
  vxtest::MapWorld world{VX_MONACO_DRAW_MAP};
  vxtest::MesaStandIn window;
  guitest::OpenPack pack;
  CViewPort port;
  VXUIContext context;
  VXChartWnd* chart = nullptr;
  GEO_POINT centre{0, 0};
};

TEST_P(ChartWindows, ADragMovesTheMapAndTheReleaseDrawsTheMarker) {
  const vxRect frame = chart->GetBoxModel().border;
  ASSERT_GT(frame.top, 0) << "under the bar";
  chart->SetMarker(&centre, false);
  const Shot still = Draw("still");
  EXPECT_EQ(world.view->GetLastDrawnLevel(), VX_DRAW_FULL);
  const tagPOINT at = Projected(centre);
  EXPECT_TRUE(still.Has(kRing, Around(at, Radius()))) << Device() << " the ring at the point";
  // The strip searched spans the full width from the window's top to just above the marker's
  // square.
  EXPECT_FALSE(still.Has(kRing, vxRect{0, frame.top, 800, at.y - Radius() - 4})) << "nowhere else";

  const GEO_POINT before = chart->GetCenterGeoPoint();
  const int y = (frame.top + frame.bottom) / 2;
  EXPECT_TRUE(chart->OnDragStart(vxPoint{300, y}));
  std::vector<std::string> texts;
  // Eight moves of 20 pixels, 160 in all, at a constant height.
  for (int x = 320; x <= 460; x += 20) chart->OnDragMove(vxPoint{x, y});
  EXPECT_TRUE(chart->IsInMove());
  EXPECT_FALSE(Enabled(u"search_action_finish"));
  EXPECT_FALSE(Enabled(u"zoomin_simple_action"));
  EXPECT_EQ(Text(u"@search_action_finish_txt"), "");
  const Shot moving = Draw("moving");
  EXPECT_EQ(world.view->GetLastDrawnLevel(), VX_DRAW_FAST);
  EXPECT_FALSE(moving.Has(kRing, Around(Projected(centre), Radius()))) << Device() << " no marker while moving";
  const GEO_POINT after = chart->GetCenterGeoPoint();
  EXPECT_LT(after.lon, before.lon) << "dragged east, the map shows what lies west";
  // A level drag on an unrotated map keeps the latitude; 1e-4 degrees is about 11 metres.
  EXPECT_NEAR(after.lat, before.lat, 1e-4);

  EXPECT_TRUE(chart->OnLButtonUp(0, vxPoint{460, y}));
  EXPECT_FALSE(chart->IsInMove());
  EXPECT_TRUE(Enabled(u"search_action_finish"));
  EXPECT_TRUE(Enabled(u"zoomout_simple_action"));
  EXPECT_EQ(Text(u"@search_action_more_txt"), "More") << "the pack's text of \"@search_more_txt\"";
  const Shot released = Draw("released");
  EXPECT_EQ(world.view->GetLastDrawnLevel(), VX_DRAW_FULL);
  const tagPOINT moved = Projected(centre);
  // The drag covered 160 pixels; asking for more than 100 keeps the check free of the exact
  // distance.
  EXPECT_GT(moved.x, at.x + 100) << "the marked point moved with the map";
  EXPECT_TRUE(released.Has(kRing, Around(moved, Radius()))) << Device() << " the ring at the point";
  chart->SetMarker(nullptr, false);
  // The camera has not changed since the released frame, so the same pixel shows the map without
  // the disc over it.
  const Shot bare = Draw("no_marker");
  EXPECT_FALSE(bare.Has(kRing, Around(moved, Radius())));
  // Inside the ring the map is seen through the disc's colour at 150/256.
  const uint32_t map = bare.At(moved.x, moved.y), inside = released.At(moved.x, moved.y);
  uint32_t blend = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    // Signed values, because the disc may be darker than the map: red 200 under the disc's 128
    // gives 200 - 72 * 150 / 256 = 158.
    const int under = int(map >> shift & 0xFF), over = int(kDisc >> shift & 0xFF);
    blend |= uint32_t(under + (over - under) * 150 / 256) << shift;
  }
  EXPECT_TRUE(guitest::Near(inside, blend, 16)) << Device() << std::hex << " " << inside << " over " << map
                                                << " for " << blend;
  // One degree of longitude is tens of kilometres here, far beyond a window at 1:6000.
  GEO_POINT outside{centre.lat, centre.lon - 1.0};
  chart->SetMarker(&outside, false);
  EXPECT_FALSE(Draw("marker_outside").Has(kRing, frame)) << "a disc wholly outside is not drawn";
  // With true the map is centred on the marker, so the point that was outside now has its ring in
  // the middle of the window.
  chart->SetMarker(&outside, true);
  const vxRect middle{(frame.left + frame.right) / 2 - Radius() - 2, (frame.top + frame.bottom) / 2 - Radius() - 2,
                      (frame.left + frame.right) / 2 + Radius() + 3, (frame.top + frame.bottom) / 2 + Radius() + 3};
  EXPECT_TRUE(Draw("marker_centred").Has(kRing, middle));
}

TEST_P(ChartWindows, ADragLeavingTheWindowEndsAsARelease) {
  const vxRect frame = chart->GetBoxModel().border;
  const int y = (frame.top + frame.bottom) / 2;
  chart->SetSearchActions(false);
  EXPECT_TRUE(chart->OnDragStart(vxPoint{400, y}));
  for (int dy = 20; dy <= 100; dy += 20) chart->OnDragMove(vxPoint{400, y - dy});
  EXPECT_TRUE(chart->IsInMove());
  // Switched on in mid-drag: the release has to go by the setting at that moment, not by the one
  // at the drag's start.
  chart->SetSearchActions(true);
  chart->OnDragMove(vxPoint{400, frame.top});  // on the window's edge: outside
  // No button release was sent; the move onto the edge alone ended the drag.
  EXPECT_FALSE(chart->IsInMove()) << "released where it left";
  EXPECT_TRUE(Enabled(u"search_action_finish"));
  EXPECT_TRUE(Enabled(u"zoomin_simple_action"));

  chart->SetSearchActions(false);
  // Ending a move applies the search setting again: the zoom action stays enabled while the search
  // action is off and its text empty.
  chart->SetInMove(false);
  EXPECT_FALSE(Enabled(u"search_action_finish")) << "the search actions are off";
  EXPECT_TRUE(Enabled(u"zoomin_simple_action"));
  EXPECT_EQ(Text(u"@search_action_finish_txt"), "");
}

TEST_P(ChartWindows, TheGroundSizeIsTheHaversineDiagonal) {
  const vxRect f = chart->GetBoxModel().border;
  // The last two centres lie 0.001 degrees from the 180th meridian, roughly 100 and 50 metres, so
  // the window's corners fall on opposite sides of it.
  struct Case {
    const char* what;
    GEO_POINT centre;
    unsigned scale;
  } cases[] = {{"Monaco", centre, 6000},
               {"Monaco at 1:100000", centre, 100000},
               {"across the 180th meridian", {-17.0, 179.999}, 50000},
               {"across it the other way", {65.0, -179.999}, 20000}};
  for (const Case& c : cases) {
    // The case is const and SetProjCamera takes the scale through a non-const pointer, so it gets
    // a copy.
    unsigned scale = c.scale;
    double rotation = 0, pitch = 0;
    world.view->GetProjection()->SetProjCamera(&scale, &c.centre, &rotation, &pitch);
    chart->Update();
    const VxProjection* p = world.view->GetProjection();
    const GEO_POINT a = p->ScreenToGeo3D(f.left, f.bottom), b = p->ScreenToGeo3D(f.right, f.top);
    const double expected = Haversine(a, b);
    const double got = chart->CalcScreenSizeInMeters();
    // The tolerance is relative: 50 metres for a diagonal of 5000.
    EXPECT_NEAR(got, expected, expected * 0.01) << c.what << " corners " << a.lon << " " << b.lon;
    // Without this, two corners at the same point would match a measured size of 0 and pass.
    EXPECT_GT(expected, 10.0) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, ChartWindows, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "OpenGL" : "Software"; });

TEST(ChartWindowAlone, WithoutAViewNothingIsMeasured) {
  // Windows are reference counted: never on the stack.
  di::IntrusivePtr<VXChartWnd> chart(new VXChartWnd(nullptr, nullptr));
  // Without a view both coordinates are 1000000, a value no latitude or longitude in degrees can
  // have.
  const GEO_POINT c = chart->GetCenterGeoPoint();
  EXPECT_EQ(c.lat, 1000000.0);
  EXPECT_EQ(c.lon, 1000000.0);
  EXPECT_EQ(chart->CalcScreenSizeInMeters(), -1.0);
  EXPECT_FALSE(chart->OnDragStart(vxPoint{1, 1}));
  // A move without a started drag must simply be harmless, and the button release after it still
  // returns true.
  chart->OnDragMove(vxPoint{2, 2});
  EXPECT_TRUE(chart->OnLButtonUp(0, vxPoint{2, 2}));
  EXPECT_TRUE(chart->Update());
  EXPECT_EQ(chart->GetMarker().lat, VXChartWnd::kNoMarker);
}

}  // namespace
