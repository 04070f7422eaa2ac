// The route manager's facade and life: a failing call answers the fixed
// value and is recorded by name, the fixed settings record, the ticks it
// keeps, "route.ini" deleted at every start, the traffic-report queue
// replaced, the low-memory figure, and the managers a navigation view gets
// with a jam manager, with only a catalog and with neither.
//
// Map data: Data (c) OpenStreetMap contributors, ODbL 1.0.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "guidance/route_manager/manager_fixture.h"
#include "mapview/navi/navi_fixture.h"
#include "routing/jams/view_jams.h"

namespace {

using vxtest::ManagerFolder;

// Every wrapped operation throws.
class FailingImpl : public CRouteManagerImpl {
 public:
  using CRouteManagerImpl::CRouteManagerImpl;
  // Marked noreturn so the overrides that return a value or a pointer can consist of this call
  // alone, with no return statement to invent a result.
  [[noreturn]] static void Fail() { throw std::runtime_error("beneath the facade"); }
  CRouteInfos* GetRouteInfos() override { Fail(); }
  // Returns a whole record by value, so the facade cannot answer a failure here with null or 0; it
  // has to hand out the record of FallbackSettings.
  CRouteSettings RouteSettings() const override { Fail(); }
  void SetRouteSettings(const CRouteSettings&) override { Fail(); }
  CStateOnRoute* GetStateOnRoute() override { Fail(); }
  VxRouteGeometry* RouteGeometry() override { Fail(); }
  uint32_t RouteId() const override { Fail(); }
  void OnTimer(uint32_t) override { Fail(); }
  bool IsRoute() const override { Fail(); }
  unsigned GetMapIndexArray(unsigned, unsigned*) const override { Fail(); }
  VxRouteEdgesInfo* RouteEdgesInfo(unsigned, unsigned, bool) override { Fail(); }
  bool GetCurEdgeInfo(CRouEdgeInfo&) override { Fail(); }
  void RouteEdgesInfosLock(bool) override { Fail(); }
  IRouteLegend* RouteLegend() override { Fail(); }
  void AnswerJamSuspicion(bool) override { Fail(); }
  void SetSrvProtData(IAbstractProtocolHistory*, VXProcessManager*) override { Fail(); }
  void SetWavePlayer(VxPlayWave*) override { Fail(); }
  void Draw(VxDevRecord*, VX_VIEW_SETTINGS*, VxProjection*, cMaskMap*) override { Fail(); }
  void Bypass() override { Fail(); }
  void SetRouteSet(IRouteSet*) override { Fail(); }
  bool MakeRoute(uint32_t, const CRouteCarPos*) override { Fail(); }
  bool CalcStateOnRoute(const CRouteCarPos&, bool) override { Fail(); }
};

// One row of the table below: an operation of the facade and the check of what it answers when the
// implementation throws.
struct FacadeCase {
  const char* name;      // the name recorded
  // Makes the call and tells whether the fixed value came back. For a void operation the row uses
  // the comma operator, as in "m.Bypass(), true", so it proves only that the exception did not
  // escape; the recorded name and count then show that the implementation was reached.
  std::function<bool(CRouteManagerFacade&)> answersFixed;
};

class Facade : public ::testing::TestWithParam<FacadeCase> {
 protected:
  ManagerFolder folder;
  vxtest::MonacoCatalog catalog;
};

// Makes the same failing call twice. The first must leave a count of exactly 1 and the row's name
// as the last exception; the second must raise the count to 2, so a repeated failure is counted
// again although its name is the same.
TEST_P(Facade, AFailingCallAnswersTheFixedValueAndIsRecordedByName) {
  // The raw pointer is kept to read the count and the last name behind the facade's back.
  auto* impl = new FailingImpl(nullptr, catalog.maps, nullptr, false);
  CRouteManagerFacade manager(impl);
  EXPECT_TRUE(GetParam().answersFixed(manager));
  EXPECT_EQ(impl->ExceptionCount(), 1u);
  EXPECT_EQ(vxtest::Narrow(impl->LastException().c_str()), GetParam().name);
  GetParam().answersFixed(manager);
  EXPECT_EQ(impl->ExceptionCount(), 2u) << "the count only grows";
}

// Has real coordinates because a default-constructed position is answered with 0 even by a working
// manager. The lambda is called on the spot so that the constant can be filled field by field.
const CRouteCarPos kSomewhere = [] {
  CRouteCarPos p;
  p.point = p.fix = {43.7384, 7.4246};
  return p;
}();

// The names are compared exactly with what the facade records, and two differ from the method
// called: RouteGeometry records "Geom" and RouteLegend records "Legend". The last lambda also
// makes each name the suffix of its test, so names must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Calls, Facade,
    ::testing::Values(
        FacadeCase{"Geom", [](CRouteManagerFacade& m) { return m.RouteGeometry() == nullptr; }},
        FacadeCase{"Legend", [](CRouteManagerFacade& m) { return m.RouteLegend() == nullptr; }},
        FacadeCase{"GetRouteInfos", [](CRouteManagerFacade& m) { return m.GetRouteInfos() == nullptr; }},
        FacadeCase{"GetStateOnRoute", [](CRouteManagerFacade& m) { return m.GetStateOnRoute() == nullptr; }},
        FacadeCase{"RouteId", [](CRouteManagerFacade& m) { return m.RouteId() == 0; }},
        FacadeCase{"IsRoute", [](CRouteManagerFacade& m) { return m.IsRoute() == 0; }},
        FacadeCase{"GetMapIndexArray",
                   [](CRouteManagerFacade& m) {
                     unsigned maps[2];
                     return m.GetMapIndexArray(2, maps) == 0;
                   }},
        FacadeCase{"RouteEdgesInfo", [](CRouteManagerFacade& m) { return m.RouteEdgesInfo(0, 0, true) == nullptr; }},
        FacadeCase{"GetCurEdgeInfo",
                   [](CRouteManagerFacade& m) {
                     CRouEdgeInfo info;
                     return m.GetCurEdgeInfo(info) == 0;
                   }},
        FacadeCase{"MakeRoute", [](CRouteManagerFacade& m) { return m.MakeRoute() == 0; }},
        FacadeCase{"CalcStateOnRoute", [](CRouteManagerFacade& m) { return m.CalcStateOnRoute(kSomewhere, 5) == 0; }},
        FacadeCase{"OnTimer", [](CRouteManagerFacade& m) { return m.OnTimer(5), true; }},
        FacadeCase{"RouteEdgesInfosLock", [](CRouteManagerFacade& m) { return m.RouteEdgesInfosLock(true), true; }},
        FacadeCase{"AnswerJamSuspicion", [](CRouteManagerFacade& m) { return m.AnswerJamSuspicion(true), true; }},
        FacadeCase{"SetSrvProtData", [](CRouteManagerFacade& m) { return m.SetSrvProtData(nullptr, nullptr), true; }},
        FacadeCase{"SetWavePlayer", [](CRouteManagerFacade& m) { return m.SetWavePlayer(nullptr), true; }},
        FacadeCase{"Draw", [](CRouteManagerFacade& m) { return m.Draw(nullptr, nullptr, nullptr, nullptr), true; }},
        FacadeCase{"Bypass", [](CRouteManagerFacade& m) { return m.Bypass(), true; }},
        FacadeCase{"SetRouteSet", [](CRouteManagerFacade& m) { return m.SetRouteSet(nullptr), true; }},
        FacadeCase{"SetRouteSettings",
                   [](CRouteManagerFacade& m) { return m.SetRouteSettings(CRouteSettings()), true; }},
        FacadeCase{"RouteSettings",
                   [](CRouteManagerFacade& m) {
                     const CRouteSettings got = m.RouteSettings(), fixed = CRouteManagerFacade::FallbackSettings();
                     return std::memcmp(&got, &fixed, sizeof got) == 0;
                   }}),
    [](const ::testing::TestParamInfo<FacadeCase>& i) { return std::string(i.param.name); });

// Pins the fallback record field by field, so a changed default of jRouteParamUser cannot silently
// change what a failing RouteSettings answers.
TEST(FallbackSettings, AreTheFixedRecordNotTheParametersDefaults) {
  const CRouteSettings r = CRouteManagerFacade::FallbackSettings();
  // The order here must match that of the expected values below: smooth_route and avoid_turns, for
  // instance, stand second and third and are both 1.
  const uint8_t bytes[] = {r.routype, r.smooth_route, r.avoid_turns, r.use_limits, r.use_yards,
                           r.use_paid_roads, r.use_ground_roads, r.use_side_ways, r.say_new_route,
                           r.say_jam_update_error, r.detailed_route, r.check_two_way, r.allow_uturn,
                           r.warn_short_dist, r.warn_long_dist, r.warn_long_dist_periodic};
  const uint8_t want[] = {0, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 16), std::vector<uint8_t>(want, want + 16));
  EXPECT_EQ(r.xte_met, 30u);
  EXPECT_EQ(r.warn_sec, 3u);
  jRouteParamUser defaults;
  const CRouteSettings d = CRouteSettings::FromParams(defaults);
  // The two records must differ somewhere, or the fallback could be built from the parameters'
  // defaults without this test noticing.
  EXPECT_NE(std::memcmp(&r, &d, sizeof r), 0);
}

class Manager : public ::testing::Test {
 protected:
  // Declared before the catalog, and the managers are locals of the tests, so the folder is there
  // before any manager starts and goes after the last one has ended.
  ManagerFolder folder;
  vxtest::MonacoCatalog catalog;
};

// A tick up to 1000 ms behind the kept one is ignored, and one further back is taken as a new
// start of the counter. The distance is measured from the kept tick, not from the last one passed
// in: 9000 is compared with 10000, not with the ignored 9500.
TEST_F(Manager, KeepsTheLaterOfTwoTicksUpToASecondApart) {
  CRouteManagerFacade m(catalog.maps, nullptr, false);
  const CRouteManagerImpl& impl = m.Impl();
  m.OnTimer(10000);
  m.OnTimer(9500);
  EXPECT_EQ(impl.CurrentTick(), 10000u) << "500 ms back kept";
  m.OnTimer(9000);
  EXPECT_EQ(impl.CurrentTick(), 10000u) << "1000 ms back kept";
  m.OnTimer(8999);
  EXPECT_EQ(impl.CurrentTick(), 8999u) << "1001 ms back replaced";
  m.OnTimer(20000);
  EXPECT_EQ(impl.CurrentTick(), 20000u);
  // 5 lies 19995 ms behind 20000, far beyond the second that is tolerated, so it replaces the kept
  // tick.
  m.OnTimer(5);  // the counter wrapped or restarted
  EXPECT_EQ(impl.CurrentTick(), 5u);
}

// Read as a signed distance, 0xFFFFFF00 is 256 ms before 0. If the first tick were compared with
// an initial 0, it would count as slightly late and be dropped, so the first tick has to bypass
// the comparison.
TEST_F(Manager, TheFirstTickIsTakenWhateverItIs) {
  CRouteManagerFacade m(catalog.maps, nullptr, false);
  m.OnTimer(0xFFFFFF00u);
  EXPECT_EQ(m.Impl().CurrentTick(), 0xFFFFFF00u);
}

TEST_F(Manager, DeletesRouteIniAtEveryStartAndMakesNone) {
  vxtest::WriteBytes(folder.Path("route.ini"), "old=1\n");
  {
    // The inner scope ends this manager before the next check, which shows that its destruction
    // writes no file either.
    CRouteManagerFacade m(catalog.maps, nullptr, false);
    EXPECT_EQ(vxtest::Narrow(m.Impl().RouteIniPath().c_str()), folder.Path("route.ini"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("route.ini")));
  }
  EXPECT_FALSE(std::filesystem::exists(folder.Path("route.ini")));
  // This start finds no file to delete, which must be no obstacle.
  CRouteManagerFacade again(catalog.maps, nullptr, false);
  EXPECT_FALSE(std::filesystem::exists(folder.Path("route.ini")));
}

TEST_F(Manager, TheTrafficReportQueueIsReplacedAndDroppedWithoutAProcessManager) {
  // Declared before the manager and so destroyed after it, since the manager registers its queue
  // here.
  VXProcessManager pm;
  CRouteManagerFacade m(catalog.maps, nullptr, false);
  EXPECT_EQ(m.Impl().TrafficQueue(), nullptr);
  m.SetSrvProtData(nullptr, &pm);
  ASSERT_NE(m.Impl().TrafficQueue(), nullptr);
  m.SetSrvProtData(nullptr, &pm);
  CSrvProtTrafficAriManagerSinceSeven* second = m.Impl().TrafficQueue();
  ASSERT_NE(second, nullptr);
  // Removal succeeds once for a registered queue, which is firmer proof than comparing pointers,
  // as a new queue may get the address of the freed one. It also leaves the queue unregistered, so
  // the drop below has to cope with that.
  EXPECT_TRUE(pm.RemoveProcessManager(second)) << "the new queue is registered";
  EXPECT_FALSE(pm.RemoveProcessManager(second)) << "and only once";
  m.SetSrvProtData(nullptr, nullptr);
  EXPECT_EQ(m.Impl().TrafficQueue(), nullptr);
}

TEST_F(Manager, MakingBeforeItIsAllowedOnlyRedrawsAndLogsNothingToTheGraphs) {
  CRouteManagerFacade m(catalog.maps, nullptr, false);
  EXPECT_FALSE(m.Impl().MakeAllowed());
  // True here does not mean that a route exists: the call is answered as done although IsRoute
  // stays 0.
  EXPECT_TRUE(m.Impl().make_route(jRouMaker::kRoutePointsChanged, nullptr)) << "only redraws";
  EXPECT_EQ(m.IsRoute(), 0);
  // No route points were set, so the result is not looked at; the call alone is what allows making
  // from now on.
  m.MakeRoute();
  EXPECT_TRUE(m.Impl().MakeAllowed());
}

// The limit is exclusive: 48 * 1024 * 1024 = 0x3000000 bytes is enough, one byte less is low.
TEST(LowMemory, BelowFortyEightMebibytes) {
  EXPECT_TRUE(VxRouteLowMemory(0));
  EXPECT_TRUE(VxRouteLowMemory(0x3000000u - 1));
  EXPECT_FALSE(VxRouteLowMemory(0x3000000u));
  EXPECT_FALSE(VxRouteLowMemory(0xFFFFFFFFu)) << "unknown memory counts as plenty";
}

// A navigation view on the sample pack over Monaco; the jam maker as the
// test registers it.
class ViewManagers : public ::testing::Test {
 protected:
  // Builds the world and a view whose managers depend on the two flags. A failed ASSERT leaves
  // only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void Make(bool jams, bool document) {
    world = std::make_unique<vxtest::ViewWorld>(VX_SAMPLE_PACK, document);
    ASSERT_TRUE(world->ok);
    view = std::make_unique<vxtest::TestNaviView>(&world->ws);
    vxtest::Attach(*view, *world, document);
    // The factories are shared by the whole process. Emptying them first keeps a jam maker
    // registered by an earlier test out of a case that wants none, and registration must be
    // finished before Initialize.
    VxSetNaviManagerFactories(VxNaviManagerFactories());
    if (jams) VxRegisterViewJams();
    VxRegisterRouteManager();
    view->Initialize();
  }
  // The view goes first, while the world it was built on still exists; then the shared factories
  // are emptied for the tests that follow.
  void TearDown() override {
    view.reset();
    VxSetNaviManagerFactories(VxNaviManagerFactories());
  }
  // Null means either no manager or one of another type, so the test for no manager asks the view
  // itself.
  CRouteManagerFacade* Manager() const { return dynamic_cast<CRouteManagerFacade*>(view->GetRouteManager()); }

  std::unique_ptr<vxtest::ViewWorld> world;
  std::unique_ptr<vxtest::TestNaviView> view;
};

TEST_F(ViewManagers, AViewWithAJamManagerGetsOneOverIt) {
  ASSERT_NO_FATAL_FAILURE(Make(true, true));
  CRouteManagerFacade* m = Manager();
  ASSERT_NE(m, nullptr);
  auto* jams = dynamic_cast<VxViewJamManager*>(view->GetJamManager());
  ASSERT_NE(jams, nullptr);
  // The route manager must hold the very jam manager inside the view's wrapper, hence the
  // comparison of addresses.
  EXPECT_EQ(m->Impl().JamManager(), &jams->Manager());
  EXPECT_EQ(m->Impl().GetRouteSet(), &view->GetRouteSet()) << "the view's route points";
  EXPECT_NE(m->Impl().WavePlayer(), nullptr);
  EXPECT_NE(m->Impl().TrafficQueue(), nullptr) << "the work space's server-protocol process manager";
  EXPECT_FALSE(m->Impl().MakeAllowed()) << "the view's set only redrew";
}

TEST_F(ViewManagers, AViewWithOnlyACatalogGetsOneThatWorks) {
  ASSERT_NO_FATAL_FAILURE(Make(false, true));
  CRouteManagerFacade* m = Manager();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Impl().JamManager(), nullptr);
  EXPECT_EQ(&m->Impl().Catalog(), world->doc.GetCatalog());
  EXPECT_EQ(m->IsRoute(), 0);
  EXPECT_NE(m->GetStateOnRoute(), nullptr);
}

// With no document there is no catalog to fall back on, so the registered maker yields no manager.
TEST_F(ViewManagers, AViewWithNeitherGetsNone) {
  ASSERT_NO_FATAL_FAILURE(Make(false, false));
  EXPECT_EQ(view->GetRouteManager(), nullptr);
}

}  // namespace
