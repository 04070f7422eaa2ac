// The controller's redraws, markers, the point under the panels' cross
// and its timer over a navigation view without maps: no redraw while a
// command menu is open, the map switched off with the host, markers in
// degrees, the via point under the cross deleted and saved, the popup
// refreshed at most once a second while minimized and guided, and the
// message panel's timer last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/route_points/route_fakes.h"
#include "controller/search_data/search_utils.h"
#include "mapview/stores/markers_store.h"

namespace {

using vxtest::RoutePointsView;
constexpr double kRad = 0.017453292519943295;
const jFL kVia1{43.7320 * kRad, 7.4200 * kRad}, kVia2{43.7330 * kRad, 7.4210 * kRad};

// The panels' cross, where the test puts it.
struct CrossPanels : IVXPanelController {
  tagPOINT cross{0, 0};
  bool shown = false;
  bool keep = false;
  int hideChecks = 0;
  tagPOINT* GetCrossPoint() override { return shown ? &cross : nullptr; }
  void SetKeepMenuPanel(bool k) override { keep = k; }
  void CheckHideMenuPanel() override { ++hideChecks; }
};

class ScreenCommands : public RoutePointsView {
 protected:
  void SetUp() override {
    VxNaviManagerFactories f = VxGetNaviManagerFactories();
    f.panels = []() -> IVXPanelController* { return new CrossPanels; };
    VxSetNaviManagerFactories(f);
    RoutePointsView::SetUp();
  }
  CrossPanels& Panels() { return *static_cast<CrossPanels*>(view->GetPanelController()); }
};

TEST_F(ScreenCommands, NoRedrawWhileACommandMenuIsOpen) {
  const int before = view->renders;
  controller.RedrawAll(true);
  EXPECT_EQ(view->renders, before + 1);
  controller.SetHasModalDialog(true);
  controller.RedrawAll(true);
  EXPECT_EQ(view->renders, before + 1);
  controller.SetHasModalDialog(false);
  controller.ReFillBackViewPortByCtx(1, 1);
  EXPECT_EQ(view->renders, before + 2);
}

TEST_F(ScreenCommands, TheMapIsSwitchedOffAndOnWithTheHost) {
  controller.SetNeedDrawMap(false);
  EXPECT_FALSE(controller.GetNeedDrawMap());
  EXPECT_EQ(view->GetProcState(), VX_PROC_INACTIVE);
  controller.SetNeedDrawMap(true);
  EXPECT_TRUE(controller.GetNeedDrawMap());
  EXPECT_EQ(view->GetProcState(), VX_PROC_ACTIVE);
}

TEST_F(ScreenCommands, MarkersAreAddedInDegreesAndHidden) {
  VXMarkersStore* markers = view->GetMarkersStore();
  ASSERT_NE(markers, nullptr);
  ASSERT_TRUE(controller.AddMarker(kVia1.lat, kVia1.lon, u"found"));
  ASSERT_EQ(markers->GetSizeMarkers(), 1);
  EXPECT_NEAR(markers->GetMarkerByNdx(0)->point.lat, 43.7320, 1e-12);
  EXPECT_NEAR(markers->GetMarkerByNdx(0)->point.lon, 7.4200, 1e-12);
  EXPECT_EQ(std::u16string(markers->GetMarkerByNdx(0)->name.c_str()), u"found");
  controller.HideAllMarkers();
  EXPECT_EQ(markers->GetSizeMarkers(), 0);
  controller.SetNaviView(nullptr);
  EXPECT_FALSE(controller.AddMarker(kVia1.lat, kVia1.lon, u"found"));
}

// The via point under the cross goes and the rest is saved; without the
// cross, or with nothing under it, nothing changes.
TEST_F(ScreenCommands, TheViaPointUnderTheCrossIsDeleted) {
  ASSERT_TRUE(controller.OnSetRoutePoint(kVia1.lat, kVia1.lon));
  ASSERT_TRUE(controller.OnSetRoutePoint(kVia2.lat, kVia2.lon));
  const unsigned scale = 10000;
  const GEO_POINT centre{43.7325, 7.4205};
  const double zero = 0;
  view->GetProjection()->SetProjCamera(&scale, &centre, &zero, &zero);
  EXPECT_FALSE(controller.OnDelPointRoute()) << "no cross";
  Panels().shown = true;
  ASSERT_TRUE(view->GetProjection()->GeoToPlane(43.7330, 7.4210, &Panels().cross));
  Panels().cross.x += 400;
  const std::string saved = vxtest::FileBytes(RoutesFile());
  EXPECT_FALSE(controller.OnDelPointRoute()) << "nothing under it";
  EXPECT_EQ(vxtest::FileBytes(RoutesFile()), saved);
  Panels().cross.x -= 400;
  EXPECT_TRUE(controller.OnDelPointRoute());
  const auto next = Reread();
  ASSERT_EQ(next->GetRoutePointsNum(), 1u);
  EXPECT_EQ(next->GetRoutePoint(0)->lat, kVia1.lat);
}

TEST_F(ScreenCommands, TheMenuPanelIsKeptOrHiddenThroughThePanels) {
  controller.SetKeepMenuPanelOnScreen(true);
  EXPECT_TRUE(Panels().keep);
  controller.HideMenuPanelOnScreen();
  EXPECT_EQ(Panels().hideChecks, 1);
  static std::u16string g_list;
  VxDialogRunTable().setCurPanelList = [](IVXPanelController*, const vxchar* name) { g_list = name; };
  controller.SetPanelType(u"big");
  controller.UpdateNavPanelType();
  EXPECT_EQ(g_list, u"big");
}

// Following waits for the steering's delay, by a grade of 1 to 4 (others
// are 0); under an open search dialog it waits for the dialog instead.
TEST_F(ScreenCommands, AutoFollowWaitsForTheDelayOrTheSearchDialog) {
  VxNaviView::VxRouteSteering* steering = view->GetRouteSteering();
  view->GetViewSettings()->followingCar = 0;
  const unsigned before = steering->GetFollowDelayStart();
  vxtest::TestTick() += 5000;
  {
    VxSearchView search(view.get());
    VXSearchUtils::SetSearchView(&search);
    controller.StartAutoCarFollow(2);
    EXPECT_EQ(search.m_followAfterSearch, 1);
    EXPECT_EQ(steering->GetFollowDelayStart(), before) << "the dialog's close starts it";
    VXSearchUtils::SetSearchView(nullptr);
  }
  EXPECT_EQ(steering->GetFollowDelayStart(), vxtest::TestTick());
  EXPECT_TRUE(steering->IsFollowDelayRunning());
  const struct {
    unsigned grade;
    int taken;
  } grades[] = {{1, 1}, {4, 4}, {5, 0}, {0, 0}, {0xFFFFFFFF, 0}};
  for (const auto& g : grades) {
    controller.SetFollow(true);
    controller.StartAutoCarFollow(g.grade);
    EXPECT_EQ(steering->GetCarFollowDelayGrad(), g.taken) << g.grade;
    EXPECT_TRUE(steering->IsFollowDelayRunning());
    EXPECT_FALSE(controller.IsFollow());
  }
}

struct Minimized : CMainCommand {
  std::vector<std::string>* log = nullptr;
  bool IsMinimized() override { return true; }
  int GetShowPopupWindow() override { return 2; }
  void DisplayPopupWindow() override { log->push_back("popup"); }
};

std::vector<std::string> g_log;

class PopupTimer : public RoutePointsView {
 protected:
  void SetUp() override {
    vxtest::NextRoutes().withGeometry = true;  // a guided route
    RoutePointsView::SetUp();
    g_log.clear();
    VxDialogRunTable().messagePanelTimer = [] { g_log.push_back("message panel"); };
    popup.log = &g_log;
    popup.SetNaviView(view.get());
  }
  void TearDown() override {
    popup.SetNaviView(nullptr);
    RoutePointsView::TearDown();
  }
  Minimized popup;
};

TEST_F(PopupTimer, ThePopupIsRefreshedOnceASecondThenTheMessagePanel) {
  ASSERT_TRUE(popup.IsGuideRoute());
  popup.OnTimer();
  EXPECT_EQ(g_log, (std::vector<std::string>{"popup", "message panel"}));
  vxtest::TestTick() += 1000;
  popup.OnTimer();
  EXPECT_EQ(g_log.size(), 3u) << "not more than 1000 ms later";
  vxtest::TestTick() += 1;
  popup.OnTimer();
  EXPECT_EQ(g_log, (std::vector<std::string>{"popup", "message panel", "message panel", "popup", "message panel"}));
  // Not minimized (the plain controller): only the message panel.
  g_log.clear();
  vxtest::TestTick() += 5000;
  controller.OnTimer();
  EXPECT_EQ(g_log, std::vector<std::string>{"message panel"});
}

}  // namespace
