// The navigation view: the overview jump outside the atlas, the client
// timer's idle frames, search mode and its guard against throws, the keys
// it takes itself, the after-map order, the tapped point and the settings.
#include <gtest/gtest.h>

#include <cfloat>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "foundation/diagnostics/trace.h"
#include "mapview/location/location_store.h"
#include "mapview/navi/navi_fixture.h"
#include "platform/command_interface.h"

namespace {

using vxtest::kMonaco;
using vxtest::TestNaviView;
using vxtest::TestTick;
using vxtest::ViewWorld;

// Each test gets a new world and view. A fatal assertion in SetUp keeps the test body from
// running, so no test works on a pack that failed to load.
struct NaviView : ::testing::Test {
  NaviView() : world(VX_SAMPLE_PACK), view(&world.ws) {}
  void SetUp() override {
    ASSERT_TRUE(world.ok);
    vxtest::Attach(view, world);
  }
  GEO_POINT Centre() {
    GEO_POINT c{0, 0};
    view.GetCamera(nullptr, &c, nullptr, nullptr);
    return c;
  }
  // Declared before the view because members are built in this order and the view takes the
  // address of world.ws; on teardown the view goes first, while its workspace still exists.
  ViewWorld world;
  TestNaviView view;
};

TEST_F(NaviView, OutsideTheAtlasTheNextFrameMovesToTheFirstMapsOverview) {
  VxMapCatalog* catalog = world.doc.GetCatalog();
  GEO_POINT overview{0, 0};
  uint32_t overviewScale = 0;
  ASSERT_EQ(catalog->GetOverviewPosition(0, &overview, &overviewScale), 1);
  const GEO_POINT paris{48.8566, 2.3522};
  unsigned scale = 50000;
  // Only scale and centre are given. Setting the camera does not itself bring up the overview: the
  // test expects the jump once Render has run.
  view.GetProjection()->SetProjCamera(&scale, &paris, nullptr, nullptr);
  view.Render(VX_DRAW_FULL, 0, 0xFFFFFFFF);
  unsigned now = 0;
  GEO_POINT centre{0, 0};
  view.GetCamera(&now, &centre, nullptr, nullptr);
  EXPECT_EQ(now, overviewScale);
  EXPECT_NEAR(centre.lat, overview.lat, 1e-6);
  EXPECT_NEAR(centre.lon, overview.lon, 1e-6);
  // Inside the atlas the camera stays where it is.
  view.GetProjection()->SetProjCamera(&scale, &kMonaco, nullptr, nullptr);
  view.Render(VX_DRAW_FULL, 0, 0xFFFFFFFF);
  EXPECT_NEAR(Centre().lat, kMonaco.lat, 1e-6);
}

// Without a car location the view re-renders after 20 s of rest, with one
// after 3 s (the defaults of "MaxNoGpsIdleIntervalMs" and "MaxIdleIntervalMs").
TEST_F(NaviView, AnIdleViewRendersEveryThreeSecondsWithACarAndTwentyWithout) {
  // quiet is the last tick offset that must not render and renders the first that must, so the
  // limit itself is still idle: with a car 3000 ms gives no frame, 3001 ms gives one. The case
  // without a car comes first, since both share one location store and the fix stays in it.
  struct Case {
    bool car;
    unsigned quiet, renders;
  } cases[] = {{false, 20000, 20001}, {true, 3000, 3001}};
  VxLocation* store = world.ws.GetLocation(nullptr);
  ASSERT_NE(store, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.car);
    // A fix in Monaco (HDOP 1, the course valid) gives the car its location.
    // The timer pass takes it, and a changed location kind renders at once.
    if (c.car) store->SetMeasuredLocation(kMonaco.lat, kMonaco.lon, 10.0, 90.0, 0, 1, 0, 0, 0, 0, 16);
    // This pass and frame use up the render that a changed location kind causes; otherwise it
    // would be counted as an idle one below.
    view.OnClientTimer(TestTick());
    view.Render(VX_DRAW_FULL, 0, 0xFFFFFFFF);
    EXPECT_EQ(view.GetViewSettings()->carKind, c.car ? VX_LOCATION_CURRENT : VX_NO_LOCATION);
    const uint32_t frameEnd = TestTick();
    view.renders = 0;
    // A timer call that draws nothing must not restart the wait: if this one did, only 2001 ms
    // would have passed at 3001 and no frame would come.
    view.OnClientTimer(frameEnd + 1000);
    view.OnClientTimer(frameEnd + c.quiet);
    EXPECT_EQ(view.renders, 0);
    view.OnClientTimer(frameEnd + c.renders);
    EXPECT_EQ(view.renders, 1);
  }
}

TEST_F(NaviView, InSearchModeTheTimerDoesNothing) {
  vxtest::RouteManagerMaker maker;
  vxtest::RouteManagerDouble* manager = new vxtest::RouteManagerDouble();
  // The double has to be in place before Initialize, where the view gets its route manager. The
  // assertion below matters because a timer count of zero on some other manager would prove
  // nothing.
  vxtest::NextRouteManager() = manager;
  view.Initialize();
  ASSERT_EQ(view.GetRouteManager(), manager);
  {
    VxSearchView search(&view);
    view.renders = 0;
    // 100000 ms is far beyond both idle limits, so a frame would be due here. The same call after
    // the scope ends gives one manager timer and one render, which shows that search mode alone
    // held them back.
    view.OnClientTimer(TestTick() + 100000);
    EXPECT_EQ(view.renders, 0);
    EXPECT_EQ(manager->timers, 0);
  }
  view.OnClientTimer(TestTick() + 100000);
  EXPECT_EQ(manager->timers, 1);
  EXPECT_EQ(view.renders, 1);
}

TEST_F(NaviView, TheSearchGuardKeepsTheCameraFlatAndPutsItBack) {
  unsigned scale = 20000;
  const double rotation = 40, pitch = 30;
  view.GetProjection()->SetProjCamera(&scale, &kMonaco, &rotation, &pitch);
  {
    VxSearchView search(&view);
    // Starting at -1 makes the zeros below count: they must have been written by GetCamera.
    double r = -1, p = -1;
    view.GetCamera(nullptr, nullptr, &r, &p);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(view.GetSearchMode(), 1);
  }
  double r = -1;
  view.GetCamera(nullptr, nullptr, &r, nullptr);
  EXPECT_NEAR(r, 40, 1e-9);
  EXPECT_EQ(view.GetSearchMode(), 0);
}

// A route manager that throws in its timer: the exchange mutex is free
// again and the one line is traced.
TEST_F(NaviView, AThrowInTheTimerWorkIsCaughtAndLeavesTheMutexFree) {
  vx_set_trace_folder(vxtest::Wide(world.dir.str() + "/").c_str());
  vxtest::RouteManagerMaker maker;
  vxtest::RouteManagerDouble* manager = new vxtest::RouteManagerDouble();
  manager->throwOnTimer = true;
  vxtest::NextRouteManager() = manager;
  view.Initialize();
  EXPECT_NO_THROW(view.OnClientTimer(TestTick() + 100));
  bool free = false;
  // The lock is tried from a second thread because the owner's own try would tell nothing: a
  // recursive mutex would let it in, and on a plain one the call is undefined. The join makes the
  // write to free visible before it is read.
  std::thread other([&] {
    if (view.GetExchangeMutex().try_lock()) {
      free = true;
      view.GetExchangeMutex().unlock();
    }
  });
  other.join();
  EXPECT_TRUE(free);
  vx_set_trace_folder(nullptr);
  std::ifstream in(world.dir.path() / "errors.txt");
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) lines += line.find("catched: VxNaviView::OnClientTimer") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(NaviView, KeyActionsThirteenAndFifteenAreConsumedWithoutEffect) {
  // A return of 1 means the view took the key; the unchanged scale and the render count of zero
  // show that nothing followed from it.
  for (VX_KEY_ACTION action : {13, 15}) {
    SCOPED_TRACE(action);
    unsigned before = 0, after = 0;
    view.GetCamera(&before, nullptr, nullptr, nullptr);
    view.renders = 0;
    EXPECT_EQ(view.KeyDown(action, 0), 1);
    view.GetCamera(&after, nullptr, nullptr, nullptr);
    EXPECT_EQ(after, before);
    EXPECT_EQ(view.renders, 0);
  }
}

TEST_F(NaviView, TheAfterMapLayersDrawInTheirOrder) {
  std::vector<std::string> journal;
  // The view keeps this pointer and later DrawAfterMaps calls append to it, hence the clear
  // between the passes.
  view.JournalLayers(&journal);
  const std::vector<std::string> withoutPanel = {"dynamic POI", "dynamic text POI", "advertising POI", "monitoring",
                                                 "markers",     "route points",     "car",             "track"};
  view.DrawAfterMaps();
  EXPECT_EQ(journal, withoutPanel);
  journal.clear();
  view.GetViewSettings()->showWarningPanel = 1;
  view.DrawAfterMaps();
  std::vector<std::string> withPanel = withoutPanel;
  // Index 4 puts the warnings after "monitoring" (index 3) and before "markers".
  withPanel.insert(withPanel.begin() + 4, "warnings");
  EXPECT_EQ(journal, withPanel);
  journal.clear();
  view.SetSearchMode(1);
  view.DrawAfterMaps();
  EXPECT_TRUE(journal.empty());
}

// The controller gets the tapped point in radians.
TEST_F(NaviView, ATapHandsTheGeographicPointToTheControllerInRadians) {
  CVxCommand controller;
  VxSetCommandProcessor(&controller);
  const tagRECT r = view.GetViewRect();
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  // Press and release at one pixel make a tap. The middle of the view rectangle shows the camera
  // centre, so the expected point is kMonaco times pi/180; the tolerance of 1e-7 radians is about
  // 0.6 m on the ground.
  view.LButtonDown(x, y);
  view.LButtonUp(x, y);
  // The processor is a pointer to a local object, so it is cleared before that object goes out of
  // scope.
  VxSetCommandProcessor(nullptr);
  const jFL tapped = controller.GetGeoClick();
  EXPECT_NEAR(tapped.lat, kMonaco.lat * 0.017453292519943295, 1e-7);
  EXPECT_NEAR(tapped.lon, kMonaco.lon * 0.017453292519943295, 1e-7);
}

TEST_F(NaviView, RestoredSettingsOutsideTheAtlasFallBackToTheOverview) {
  GEO_POINT overview{0, 0};
  uint32_t overviewScale = 0;
  ASSERT_EQ(world.doc.GetCatalog()->GetOverviewPosition(0, &overview, &overviewScale), 1);
  struct Case {
    GEO_POINT centre;
    unsigned scale;
    // False when either the centre or the scale is unusable, and then both are replaced: Paris
    // with the valid scale 15000 still ends at overviewScale, and the last row loses its good
    // centre because of its scale. The extra value 7.5 comes back in every row.
    bool kept;
  } cases[] = {{{43.7350, 7.4200}, 15000, true},
               {{48.8566, 2.3522}, 15000, false},
               {{DBL_MAX, DBL_MAX}, 15000, false},
               {{43.7350, 7.4200}, 0xFFFFFFFF, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.centre.lat);
    view.RestoreSettings(c.centre, c.scale, 0, 0, 7.5);
    GEO_POINT centre;
    unsigned scale = 0;
    double rotation = 0, pitch = 0, extra = 0;
    view.StoreSettings(centre, scale, rotation, pitch, extra);
    EXPECT_EQ(extra, 7.5);
    EXPECT_EQ(scale, c.kept ? c.scale : overviewScale);
    EXPECT_NEAR(centre.lat, c.kept ? c.centre.lat : overview.lat, 1e-6);
  }
}

TEST_F(NaviView, ListenersHearTheDeviceSizeAndTheBars) {
  struct Listener : VxNaviviewNotifier {
    std::vector<std::string> heard;
    void OnOutputDeviceChanged(tagSIZE s) override { heard.push_back("device " + std::to_string(s.cx)); }
    void OnBottomBarCliked(tagSIZE s) override { heard.push_back("bottom " + std::to_string(s.cy)); }
    void OnTopBarCliked() override { heard.push_back("top"); }
  } listener;
  // Added before the device is set, since that call is itself the first event to be heard.
  const int slot = view.AddNotifier(&listener);
  view.SetCommonOutputDevice(&world.device);
  view.OnBottomBarClicked();
  view.NotifyTopBarCliked();
  // After the removal the second top bar call must go unheard, so "top" is expected once. The
  // listener is also a local that ends before the fixture's view does.
  view.RemoveNotifier(unsigned(slot));
  view.NotifyTopBarCliked();
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"device 480", "bottom 800", "top"}));
}

}  // namespace
