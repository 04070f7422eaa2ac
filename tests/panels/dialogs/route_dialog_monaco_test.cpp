// The saved-routes dialog over routes stored between points of the routing
// tests' Monaco road-graph map: the route picked in the dialog becomes the
// current route, and the change it reports has the route maker make that
// route on the map. Map data © OpenStreetMap contributors, ODbL 1.0.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "guidance/bookmarks/routes.h"
#include "guidance/route_maker/maker_on_map.h"
#include "guidance/route_set/stored_route_set.h"
#include "panels/dialogs/dialog_reset.h"
#include "panels/dialogs/route_dialog.h"
#include "panels/dialogs/route_dialog_pages.h"
#include "support/modal_ticks.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

// Pi / 180. Route points are held in radians and the map's points in degrees, so Radians
// multiplies by this and Make divides by it.
constexpr double kRadians = 0.017453292519943295;

// On each reported change, the route maker makes the current route.
class Controller : public CVxCommand {
 public:
  // Has to be set before the first reported change: calling an empty std::function throws.
  std::function<void()> onChange;
  jRouteSet* GetVxRouteSet() override { return set; }
  void OnRouteChanged() override { onChange(); }
  jRouteSet* set = nullptr;
};

// Joins the dialog to the route maker: a pick changes the set, the set's change reaches the
// controller, and its callback runs Make, which leaves its outcome in made and ok for the test to
// check.
class MonacoRoutes : public vxtest::MakerOnMap {
 protected:
  MonacoRoutes() : MakerOnMap(vxtest::RoadMapBase({"monaco", 122})) {}
  void SetUp() override {
    paneltest::LoadRoutesPage(pack);
    controller.set = &set;
    controller.onChange = [this] { Make(); };
    VxSetCommandProcessor(&controller);
    MakerOnMap::SetUp();
    set.Load();
  }
  void TearDown() override { paneltest::ResetDialogs(); }
  jFL Radians(const cGeoPoint& g) { return jFL{g.lat * kRadians, g.lon * kRadians}; }
  void Make() {
    const jFL* s = set.GetStart();
    const jFL* f = set.GetFinish();
    // A failed assertion returns from Make alone; ok then keeps its initial false, so the test
    // still fails at its own check.
    ASSERT_TRUE(s && f);
    jRouMakerPoint a = Point(cGeoPoint(s->lat / kRadians, s->lon / kRadians), unsigned(mapIndex));
    jRouMakerPoint b = Point(cGeoPoint(f->lat / kRadians, f->lon / kRadians), unsigned(mapIndex));
    // Starts from an empty result, so edges found later can only come from this call.
    made = jRcOnMap();
    ok = maker.do_make_route_onmap(map, 0, a, b, unsigned(mapIndex), unsigned(mapIndex), 0, 0, false, false, made,
                                   nullptr, false, false);
  }

  guitest::OpenPack pack;
  vxtest::TempDir dir;
  // Declared after dir because its initialiser reads the folder's path, and members are
  // initialised in declaration order.
  jStoredRouteSet set{nullptr, vxtest::Wide(dir.str() + "/").c_str()};
  Controller controller;
  jRcOnMap made;
  bool ok = false;
};

TEST_F(MonacoRoutes, ThePickedRouteBecomesCurrentAndIsMadeOnTheMap) {
  // The fixed seed draws the same four points on each run.
  std::mt19937 rng(142);
  const jFL a = Radians(RandomPoint(rng)), b = Radians(RandomPoint(rng));
  const jFL c = Radians(RandomPoint(rng)), d = Radians(RandomPoint(rng));
  set.SetStart(&a);
  set.SetFinish(&b);
  ASSERT_EQ(CRouteDlg::AddCurRouteWithName(&set, u"Casino"), 1);
  // Moves the current route away from a and b, so finding them there at the end proves the pick.
  set.SetStart(&c);
  set.SetFinish(&d);
  ASSERT_EQ(CRouteDlg::AddCurRouteWithName(&set, u"Harbour"), 1);
  vxtest::ModalTicks ticks(20);
  CRouteDlg dialog(nullptr, u"RoutesDlg", false);
  ticks.beforePass = [&](int pass) {
    if (pass == 2) {
      // Rows run newest first: "Harbour" is row 0 and "Casino" row 1.
      dialog.GetList()->SetActiveIndex(1);  // "Casino", stored first
      dialog.Invoke(u"su_route");
    }
    // Ends the loop if the pick left the dialog open; the answer would then not be 1.
    if (pass == 3) dialog.Invoke(u"StdButtonBack");
  };
  ticks.Start();
  VXString out;
  EXPECT_EQ(RunRouteDlg(dialog, &set, &out), 1);
  ASSERT_TRUE(set.GetStart() && set.GetFinish());
  // The tolerance is in radians: 1e-9 is about 6 mm on the ground.
  EXPECT_NEAR(set.GetStart()->lat, a.lat, 1e-9);
  EXPECT_NEAR(set.GetFinish()->lon, b.lon, 1e-9);
  // Only Make sets ok, so this also shows that the change was reported.
  EXPECT_TRUE(ok);
  EXPECT_FALSE(made.edges.empty());
}

}  // namespace
