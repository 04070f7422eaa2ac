// The map preview dialog on the writer's "SearchChart" page over the real
// map view of the Monaco drawing map (Data (c) OpenStreetMap contributors,
// ODbL 1.0) on the software device, run through the real modal loop:
// opening binds the "chart" window and centres it on the main map's centre
// and scale, the marker drawn at its point's screen position, one zoom step
// in and out, a drag inside the chart sets and clears the full-screen
// redraw rectangle while the touches mark the view and are not consumed,
// closing puts the view's settings back, and no message reaches a
// destroyed dialog. Then a page without a chart, a dialog never opened,
// page changes, forbidden buttons, a resize and the search radius.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "controller/main_command.h"
#include "gui/context/ui_context.h"
#include "gui/dialogs/dialog_pages.h"
#include "gui/draw_frames.h"
#include "gui/menus/menu_page.h"
#include "mapview/layers/map_frame_fixture.h"
#include "platform/screen_info.h"
#include "search_dialogs/pages/map_preview_dialog.h"
#include "support/modal_ticks.h"
#include "support/test_clocks.h"

namespace {

// Radians in one degree. GEO_POINT values here are in degrees and jFL values in radians, so a test
// multiplies by this on the way into the dialog and divides on the way out.
constexpr double kRad = 0.017453292519943295;
// The colour RingNear looks for to tell that the marker was drawn.
const uint32_t kRing = 0xFF00FF;

// The main map's camera as the controller reports it; the document the
// chart's view takes.
struct Controller : CMainCommand {
  bool GetScreenCenterGeoPoint(GEO_POINT& point) override {
    point = centre;
    return true;
  }
  bool GetCurScale(unsigned& s) override {
    s = scale;
    return true;
  }
  // False leaves the three outputs untouched, so a test decides with carKnown whether a car
  // position exists at all.
  bool GetLastCarData(double& lat, double& lon, double& speed) override {
    if (!carKnown) return false;
    lat = car.lat, lon = car.lon, speed = 0;
    return true;
  }
  GEO_POINT centre{0, 0};
  unsigned scale = 0;
  bool carKnown = false;
  GEO_POINT car{0, 0};
};

// The middle of the first map's frame in degrees. The frame counts a full circle as 2^32 units, so
// 2^30 units become 90 degrees. The sum is done in double, as two large integer coordinates could
// overflow.
GEO_POINT MapCentre(VxMapCatalog* catalog) {
  const cFrame& f = catalog->GetRecord(0)->frame;
  const double k = 360.0 / 4294967296.0;
  return {(double(f.y1) + f.y2) / 2 * k, (double(f.x1) + f.x2) / 2 * k};
}

// gtest builds a new fixture for each test, so camera and settings changes end with the test's own
// world. The device pointers and the dialog viewport are globals and have to be set and cleared by
// hand.
class PreviewDialog : public dlgtest::DialogPages {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.ok);
    dlgtest::DialogPages::SetUp();
    // Both pointers name the one software device, so what the map view and the dialog draw ends up
    // in the pixels that Pixels() and Save() read.
    g_pCommonDevRecord = g_pMapDevRecord = &world.device;
    VXDialog::SetBuffViewPort(world.device.GetViewport());
    controller.SetDocument(&world.doc);
    controller.centre = MapCentre(world.doc.GetCatalog());
    // A scale of the view's list: a step in and one out come back to it.
    controller.scale = View()->GetNamedScale(VX_NAMED_SCALES(1));
    VxSetCommandProcessor(&controller);
    // The attribution note is written only when a folder for the pictures is given; without
    // VX_TEST_TMP the test runs the same.
    if (const char* tmp = std::getenv("VX_TEST_TMP"))
      std::ofstream(std::string(tmp) + "/preview_ATTRIBUTION.txt") << "Data (c) OpenStreetMap contributors, ODbL 1.0\n";
  }
  void TearDown() override {
    // The viewport and the device belong to world, which dies with the fixture; left set, these
    // globals would point at freed memory.
    VXDialog::SetBuffViewPort(nullptr);
    g_pCommonDevRecord = g_pMapDevRecord = nullptr;
    dlgtest::DialogPages::TearDown();
  }
  // What the modal run does before the dialog's own opening, without the
  // run: the page's layout for the screen and the full-screen rectangle.
  static int Open(VXMenuChartCtrl& dlg) {
    InitMenuPage(dlg.GetCurrentMenu());
    const VXString layout = GetLangManager()->GetString(u"@layout", 0, u"");
    dlg.SetLayout(VXUIContext::FormatTemplateAlign(layout.c_str()).c_str());
    dlg.SetDlgRectNoOnSize(0, 0, 800, 480, false);
    // 1 means the dialog opened. No modal loop ends a dialog opened this way, so the tests that
    // use Open call OnClose themselves.
    return dlg.OnInitDialog();
  }
  VxView* View() { return world.view.get(); }
  unsigned Scale() {
    unsigned s = 0;
    View()->GetCamera(&s, nullptr, nullptr, nullptr);
    return s;
  }
  GEO_POINT Centre() {
    GEO_POINT c{0, 0};
    View()->GetCamera(nullptr, &c, nullptr, nullptr);
    return c;
  }
  // The screen row by row, pixel (x, y) at y * width + x, turned from the device's format into
  // plain colours that can be compared with kRing.
  std::vector<uint32_t> Pixels() {
    VIEWPORT* vp = world.device.GetViewport();
    std::vector<uint32_t> px(size_t(vp->width) * vp->height);
    for (int y = 0; y < vp->height; ++y)
      for (int x = 0; x < vp->width; ++x) px[size_t(y) * vp->width + x] = VxDeviceToColor(GetViewportLine(vp, y)[x]);
    return px;
  }
  // The same walk as Pixels(), but in the host's pixel format, which SaveHost takes.
  void Save(const std::string& name) {
    VIEWPORT* vp = world.device.GetViewport();
    std::vector<uint32_t> host(size_t(vp->width) * vp->height);
    for (int y = 0; y < vp->height; ++y)
      for (int x = 0; x < vp->width; ++x) host[size_t(y) * vp->width + x] = VxDeviceToHost(GetViewportLine(vp, y)[x]);
    guitest::SaveHost(name, vp->width, vp->height, host);
  }
  // Whether any pixel in the square around c has the ring's colour, within a tolerance of 12. The
  // square reaches r + 2 pixels each way, clipped to the screen: c = (400, 300) with r = 20 covers
  // x 378 to 422 and y 278 to 322. A point far off the screen leaves the loops empty and gives
  // false. The fixed 800 and 480 must match the device's size, or the index into px is wrong.
  bool RingNear(const std::vector<uint32_t>& px, tagPOINT c, int r) {
    for (int y = std::max(0, int(c.y) - r - 2); y < std::min(480, int(c.y) + r + 3); ++y)
      for (int x = std::max(0, int(c.x) - r - 2); x < std::min(800, int(c.x) + r + 3); ++x)
        if (guitest::Near(px[size_t(y) * 800 + x], kRing, 12)) return true;
    return false;
  }
  // A missing layout, root or window gives false too, so a false result proves a disabled button
  // only where the same name was seen enabled before.
  bool Enabled(VXMenuChartCtrl& dlg, const vxchar* name) {
    VXUIContext* context = dlg.GetLayoutManager();
    VXWindow* w = context && context->GetRoot() ? context->GetRoot()->GetChildByName(name, true) : nullptr;
    return w && w->IsEnabled();
  }
  static std::string Text(const vxchar* id) { return GetLangManager()->GetString(id, 0, u"").GetAString(); }
  static bool IsZero(const vxRect& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

  // Declared before controller and so destroyed after it: the controller holds a pointer to this
  // world's document.
  vxtest::MapWorld world{VX_MONACO_DRAW_MAP};
  Controller controller;
};

// The passes of the modal loop mostly record values, and the checks follow once the dialog is
// gone; that is why the variables stand outside the dialog's scope.
TEST_F(PreviewDialog, TheChartFollowsTheMainMapAndClosingPutsTheViewBack) {
  ASSERT_EQ(VXMenuChartCtrl::InitVXView(nullptr), 0);
  ASSERT_EQ(VXMenuChartCtrl::InitVXView(View()), 1);
  // Two marks to recognise later. Pass 5 overwrites both just before closing, so finding them
  // again at the end shows that the dialog restored them.
  View()->GetViewSettings()->currentScale = 1234;
  View()->GetViewSettings()->paletteType = VX_PALETTE_NIGHT;
  // The view starts off the main map's centre and at a scale of its own, so a match after opening
  // shows that the dialog moved the camera.
  const GEO_POINT start{controller.centre.lat + 0.003, controller.centre.lon - 0.004};
  unsigned startScale = 20000;
  View()->SetCamera(0, &startScale, &start, nullptr, nullptr);
  const GEO_POINT street{controller.centre.lat + 0.0002, controller.centre.lon + 0.0003};
  bool listening = false, interruptedDown = false, interruptedUp = false;
  unsigned opened = 0, zoomedIn = 0, zoomedOut = 0;
  GEO_POINT openedAt{0, 0};
  jFL chartCentre{0, 0};
  int centreOk = 0, zoomResult = -1;
  // Starting values are the opposite of what is expected, here and for ringElsewhere and
  // zoomResult, so a pass that never runs fails the test.
  vxRect duringDrag{0, 0, 0, 0}, afterDrag{1, 1, 1, 1};
  bool ringAtStreet = false, ringElsewhere = true, inChart = false;
  {
    // The inner scope destroys the dialog before the last messages of the test are sent.
    VXMenuChartCtrl dlg(nullptr, 0, u"SearchChart");
    dlg.SetVXView(View());
    vxtest::ModalTicks ticks(20);
    // One job per pass, because a message queued in one pass is handled by the loop before the
    // next: the press of pass 3 shows its effect in pass 4.
    ticks.beforePass = [&](int pass) {
      if (pass == 1) {
        listening = dlg.IsListening();
        opened = Scale();
        openedAt = Centre();
        centreOk = dlg.GetCenterPoint(&chartCentre);
        // The marker is given in radians, while GeoToPlane below takes the same street in degrees.
        const jFL point{street.lat * kRad, street.lon * kRad};
        dlg.SetMarker(&point, false);
        // The marker goes on the dialog's viewport: the map's own here.
        VIEWPORT* vp = world.device.GetViewport();
        VXDialog::SetBuffViewPort(vp);
        // Cleared first, so that ring-coloured pixels can only come from the draw that follows.
        FillViewport(vp, 0);
        dlg.DrawChartWndByDetails(VX_DRAW_FULL);
        Save("preview_marker.png");
        tagPOINT at{0, 0};
        View()->GetProjection()->GeoToPlane(street, &at);
        // The ring's expected radius, 5 millimetres turned into pixels of this device.
        const int r = int(g_pCommonDevRecord->MMetersToScreenPics(5.0));
        const std::vector<uint32_t> px = Pixels();
        ringAtStreet = RingNear(px, at, r);
        // The whole ring has to fit below the chart's top edge and between the screen's sides, or
        // the search could miss a clipped ring.
        inChart = at.y > dlg.GetChartWnd()->GetRect().top + r && at.x > r && at.x < 800 - r;
        // Control spots 200 pixels to either side: a screen full of the ring's colour would
        // otherwise pass.
        ringElsewhere = RingNear(px, tagPOINT{at.x - 200, at.y}, r) || RingNear(px, tagPOINT{at.x + 200, at.y}, r);
      }
      if (pass == 2) {
        // The zoom animates until its time is up: each reading of the
        // clock moves it on.
        vx_set_tick_source([] { return vxtest::AdvanceTick(&vxtest::TestTick(), 25); });
        // The two zoom actions are spelled in different letter case on purpose; both must be
        // recognised.
        zoomResult = dlg.Invoke(u"ZoomIn_Simple_Action");
        zoomedIn = Scale();
        dlg.Invoke(u"zoomout_simple_action");
        zoomedOut = Scale();
        // The clock stands still again between readings, so the later passes don't move time on by
        // looking at it.
        vx_set_tick_source([] { return vxtest::ReadTick(&vxtest::TestTick()); });
      }
      const vxRect chart = dlg.GetChartWnd() ? dlg.GetChartWnd()->GetRect() : vxRect{0, 0, 0, 0};
      const int x = (chart.left + chart.right) / 2, y = (chart.top + chart.bottom) / 2;
      if (pass == 3) {
        // Cleared before the message, so the mark read right after it comes from this press. It is
        // read before the loop handles the queue, so the listener must act as the message is
        // added.
        View()->SetInterrupt(0);
        AddSystemMessage(MOUSE_DOWN, x, y);
        interruptedDown = View()->IsInterrupted() != 0;
      }
      if (pass == 4) {
        duringDrag = VXUIContext::GetExtDrawRect();
        View()->SetInterrupt(0);
        AddSystemMessage(MOUSE_UP, x, y);
        interruptedUp = View()->IsInterrupted() != 0;
      }
      if (pass == 5) {
        afterDrag = VXUIContext::GetExtDrawRect();
        View()->GetViewSettings()->currentScale = 4242;
        View()->GetViewSettings()->paletteType = VX_PALETTE_DAY;
        dlg.OnOK();
      }
    };
    ticks.Start();
    EXPECT_EQ(dlg.DoModal(), 1);
    EXPECT_EQ(dlg.GetResult(), 1);
    EXPECT_FALSE(dlg.IsListening()) << "closing stops listening";
  }
  EXPECT_TRUE(listening);
  EXPECT_EQ(opened, controller.scale) << "the main map's scale";
  EXPECT_NEAR(openedAt.lat, controller.centre.lat, 1e-6);
  EXPECT_NEAR(openedAt.lon, controller.centre.lon, 1e-6);
  ASSERT_EQ(centreOk, 1);
  // 2e-4 degrees of latitude is about 22 metres; the camera's own centre above is held to about 11
  // centimetres.
  EXPECT_NEAR(chartCentre.lat / kRad, controller.centre.lat, 2e-4) << "the chart window's centre";
  EXPECT_NEAR(chartCentre.lon / kRad, controller.centre.lon, 2e-4);
  EXPECT_TRUE(inChart);
  EXPECT_TRUE(ringAtStreet) << "the marker at the street's screen position";
  EXPECT_FALSE(ringElsewhere);
  EXPECT_EQ(zoomResult, 0);
  // A smaller scale number shows the map closer.
  EXPECT_LT(zoomedIn, opened) << "one step in";
  EXPECT_EQ(zoomedOut, opened) << "and one step out";
  EXPECT_TRUE(interruptedDown);
  EXPECT_TRUE(interruptedUp);
  const tagRECT full = GetIScreenInfo()->GetFullScreenRect();
  EXPECT_EQ(duringDrag.right, full.right) << "the whole screen redrawn while dragging";
  EXPECT_EQ(duringDrag.bottom, full.bottom);
  EXPECT_FALSE(IsZero(duringDrag));
  EXPECT_TRUE(IsZero(afterDrag));
  EXPECT_EQ(View()->GetViewSettings()->currentScale, 1234u) << "the settings as they were";
  EXPECT_EQ(View()->GetViewSettings()->paletteType, VX_PALETTE_NIGHT);
  // Nothing is listening for the destroyed dialog (ASan would see it).
  View()->SetInterrupt(0);
  AddSystemMessage(MOUSE_DOWN, 400, 300);
  AddSystemMessage(MOUSE_UP, 400, 300);
  EXPECT_EQ(View()->IsInterrupted(), 0);
  // Empties the queue so that the two touches don't reach a later test.
  vxtest::DrainQueue();
}

TEST_F(PreviewDialog, APageWithoutAChartIsAPlainMenu) {
  VXMenuChartCtrl dlg(nullptr, 0, u"SearchNoChart");
  dlg.SetVXView(View());
  // 99 before opening and 5 after it: had opening saved the settings, OnClose would bring 99 back.
  View()->GetViewSettings()->currentScale = 99;
  ASSERT_EQ(Open(dlg), 1);
  EXPECT_EQ(dlg.GetChartWnd(), nullptr);
  EXPECT_FALSE(dlg.IsListening());
  jFL p{1, 2};
  int d = 7;
  // A refused call returns 0 and leaves its output alone, which the values set beforehand show.
  EXPECT_EQ(dlg.GetCenterPoint(&p), 0);
  EXPECT_EQ(dlg.GetDist2SearchInMeters(&d), 0);
  EXPECT_EQ(p.lat, 1.0);
  EXPECT_EQ(d, 7);
  EXPECT_FALSE(dlg.IsMarkerOnCenter());
  View()->GetViewSettings()->currentScale = 5;
  dlg.OnClose();
  EXPECT_EQ(View()->GetViewSettings()->currentScale, 5u) << "nothing was saved, nothing put back";
}

TEST_F(PreviewDialog, ADialogNeverOpenedLeavesTheViewAlone) {
  View()->GetViewSettings()->currentScale = 321;
  {
    VXMenuChartCtrl dlg(nullptr, 0, u"SearchChart");
    dlg.SetVXView(View());
    // Changed after the view was handed over: if SetVXView alone saved the settings, OnClose would
    // put 321 back.
    View()->GetViewSettings()->currentScale = 322;
    dlg.OnClose();
    EXPECT_FALSE(dlg.IsListening());
  }
  EXPECT_EQ(View()->GetViewSettings()->currentScale, 322u);
  VXMenuChartCtrl bare(nullptr, 0, u"SearchChart");
  unsigned scale = 17;
  jFL where{3, 4};
  bare.GetScaleAndPosition(&scale, &where);
  bare.SetScaleAndPosition(8000, jFL{0, 0}, false);
  EXPECT_EQ(scale, 17u) << "no view: nothing";
  EXPECT_EQ(bare.Invoke(u"zoomin_simple_action"), 0);
}

TEST_F(PreviewDialog, PageChangesRebindTheChartAndStopListening) {
  VXMenuChartCtrl dlg(nullptr, 0, u"SearchChart");
  dlg.SetVXView(View());
  ASSERT_EQ(Open(dlg), 1);
  ASSERT_NE(dlg.GetChartWnd(), nullptr);
  EXPECT_TRUE(dlg.IsListening());
  // 0 means nothing was switched, and the chart and its registration stay as they are.
  EXPECT_EQ(dlg.ChangeMenu(u"searchCHART"), 0) << "the current page in other letters";
  EXPECT_EQ(dlg.ChangeMenu(nullptr), 0);
  EXPECT_TRUE(dlg.IsListening());
  EXPECT_EQ(dlg.ChangeMenu(u"SearchNoChart"), 1);
  EXPECT_EQ(dlg.GetChartWnd(), nullptr);
  EXPECT_FALSE(dlg.IsListening());
  // The result is 1 for an unknown page as well, so it doesn't tell whether the page exists.
  EXPECT_EQ(dlg.ChangeMenu(u"NoSuchPage"), 1);
  EXPECT_FALSE(dlg.IsListening()) << "a failed switch leaves nothing registered";
  EXPECT_EQ(dlg.ChangeMenu(u"SearchChart"), 1);
  EXPECT_NE(dlg.GetChartWnd(), nullptr);
  EXPECT_TRUE(dlg.IsListening());
  // Touches mark the view and go on; other messages leave it alone.
  tagSystemMsg message{};
  for (uint32_t code : {uint32_t(MOUSE_DOWN), uint32_t(MOUSE_UP), uint32_t(KEY_DOWN)}) {
    View()->SetInterrupt(0);
    message.code = code;
    // The message goes straight to the listener; false lets it travel on to the other receivers.
    EXPECT_FALSE(dlg.LIB_ProcessMessage(message)) << code;
    EXPECT_EQ(View()->IsInterrupted(), code != KEY_DOWN ? 1 : 0) << code;
  }
  // Binding the chart again registers the dialog once only.
  dlg.InitChartWnd();
  dlg.OnClose();
  View()->SetInterrupt(0);
  AddSystemMessage(MOUSE_DOWN, 400, 300);
  EXPECT_EQ(View()->IsInterrupted(), 0) << "one removal ends the one registration";
  vxtest::DrainQueue();
}

TEST_F(PreviewDialog, ForbiddenButtonsStayOffAndAResizeReappliesTheState) {
  VXMenuChartCtrl dlg(nullptr, 0, u"SearchChart");
  dlg.SetVXView(View());
  ASSERT_EQ(Open(dlg), 1);
  dlg.ActivateActionButtons(true);
  EXPECT_TRUE(Enabled(dlg, u"search_action_finish"));
  EXPECT_TRUE(Enabled(dlg, u"search_action_more"));
  EXPECT_EQ(Text(u"@search_action_finish_txt"), "Finish");
  EXPECT_TRUE(VXMenuChartCtrl::LastActivation());
  dlg.OnSize(0, 800, 480);
  EXPECT_TRUE(dlg.IsListening()) << "bound again after the resize";
  EXPECT_TRUE(Enabled(dlg, u"search_action_finish")) << "the state re-applied";
  // Forbidding outranks activating: the call with true that follows leaves the buttons off,
  // empties their captions and is remembered as false.
  dlg.EnableActionButtons(false);
  dlg.ActivateActionButtons(true);
  EXPECT_FALSE(Enabled(dlg, u"search_action_finish"));
  EXPECT_FALSE(Enabled(dlg, u"search_action_more"));
  EXPECT_EQ(Text(u"@search_action_finish_txt"), "");
  EXPECT_EQ(Text(u"@search_action_more_txt"), "");
  EXPECT_FALSE(VXMenuChartCtrl::LastActivation());
  dlg.OnSize(0, 800, 480);
  EXPECT_FALSE(Enabled(dlg, u"search_action_more"));
  dlg.OnClose();
}

// Half the diagonal's whole metres: 1000.x and 1001.x both give 500; the
// marker in degrees, on the centre or cleared.
TEST_F(PreviewDialog, TheSearchRadiusIsHalfTheDiagonalsWholeMetres) {
  VXMenuChartCtrl dlg(nullptr, 0, u"SearchChart");
  dlg.SetVXView(View());
  ASSERT_EQ(Open(dlg), 1);
  VXChartWnd* chart = dlg.GetChartWnd();
  ASSERT_NE(chart, nullptr);
  for (double low : {1000.0, 1001.0}) {
    SCOPED_TRACE(low);
    // The diagonal grows with the scale: the smallest scale reaching low.
    unsigned a = 100, b = 200000;
    const GEO_POINT c = controller.centre;
    auto diagonal = [&](unsigned s) {
      View()->SetCamera(0, &s, &c, nullptr, nullptr);
      return chart->CalcScreenSizeInMeters();
    };
    // Bisection keeps diagonal(a) below low and diagonal(b) at or above it until the two scales
    // are neighbours, at most 18 halvings for this range. Each probe moves the camera.
    while (a + 1 < b) {
      const unsigned m = (a + b) / 2;
      (diagonal(m) < low ? a : b) = m;
    }
    // Not just a reading: the last probe may have left the camera at another scale, and the radius
    // below is taken from the current one.
    const double d = diagonal(b);
    ASSERT_GE(d, low);
    ASSERT_LT(d, low + 1.0) << "a scale step moves the diagonal by less than a metre";
    int distance = -1;
    EXPECT_EQ(dlg.GetDist2SearchInMeters(&distance), 1);
    // Whole metres are halved as integers: 1001 / 2 is 500, where rounding 500.5 would give 501.
    EXPECT_EQ(distance, 500);
  }
  EXPECT_EQ(dlg.GetDist2SearchInMeters(nullptr), 0);
  const jFL point{43.74 * kRad, 7.42 * kRad};
  dlg.SetMarker(&point, true);
  EXPECT_TRUE(dlg.IsMarkerOnCenter());
  // Radians went in, and the chart window keeps degrees.
  EXPECT_NEAR(chart->GetMarker().lat, 43.74, 1e-9) << "degrees";
  dlg.SetMarker(nullptr, false);
  EXPECT_FALSE(dlg.IsMarkerOnCenter());
  EXPECT_EQ(chart->GetMarker().lat, VXChartWnd::kNoMarker) << "cleared";
  dlg.OnClose();
}

// The car's last position when the controller knows one, else the camera's
// centre; a checked camera outside the atlas or the view's scales changes
// nothing; an animated one ends where it was sent.
TEST_F(PreviewDialog, TheCameraIsReadAndSetInRadians) {
  VXMenuChartCtrl dlg(nullptr, 0, u"SearchChart");
  dlg.SetVXView(View());
  const GEO_POINT c = controller.centre;
  unsigned s = controller.scale;
  View()->SetCamera(0, &s, &c, nullptr, nullptr);
  unsigned scale = 0;
  jFL where{0, 0};
  dlg.GetScaleAndPosition(&scale, &where);
  EXPECT_EQ(scale, controller.scale);
  EXPECT_NEAR(where.lat, c.lat * kRad, 1e-8);
  EXPECT_NEAR(where.lon, c.lon * kRad, 1e-8);
  controller.carKnown = true;
  controller.car = GEO_POINT{43.7301, 7.4102};
  dlg.GetScaleAndPosition(&scale, &where);
  // A far tighter tolerance than for the camera above, as the car's position only goes from
  // degrees to radians.
  EXPECT_NEAR(where.lat, 43.7301 * kRad, 1e-12);
  EXPECT_NEAR(where.lon, 7.4102 * kRad, 1e-12);
  // The position may be left out when only the scale is wanted.
  dlg.GetScaleAndPosition(&scale, nullptr);

  dlg.SetScaleAndPosition(controller.scale, jFL{10.0 * kRad, 10.0 * kRad}, false);
  EXPECT_NEAR(Centre().lat, c.lat, 1e-6) << "outside the atlas: refused";
  dlg.SetScaleAndPosition(1, jFL{c.lat * kRad, c.lon * kRad}, false);
  EXPECT_EQ(Scale(), controller.scale) << "outside the view's scales: refused";
  // A thousandth of a degree is a thousand times the tolerance below, so a camera that stayed put
  // fails.
  const GEO_POINT to{c.lat + 0.001, c.lon + 0.001};
  vx_set_tick_source([] { return vxtest::AdvanceTick(&vxtest::TestTick(), 25); });
  dlg.SetScaleAndPosition(controller.scale, jFL{to.lat * kRad, to.lon * kRad}, true);
  vx_set_tick_source([] { return vxtest::ReadTick(&vxtest::TestTick()); });
  EXPECT_NEAR(Centre().lat, to.lat, 1e-6) << "moved there";
  EXPECT_NEAR(Centre().lon, to.lon, 1e-6);
  EXPECT_EQ(Scale(), controller.scale);
}

TEST_F(PreviewDialog, AViewWithoutAMapDeviceIsNotPrepared) {
  // Only this pointer differs between the two calls, so it alone decides between 0 and 1.
  g_pMapDevRecord = nullptr;
  EXPECT_EQ(VXMenuChartCtrl::InitVXView(View()), 0);
  g_pMapDevRecord = &world.device;
  EXPECT_EQ(VXMenuChartCtrl::InitVXView(View()), 1);
}

}  // namespace
