// Applying settings lists: the batch and its single hand-over of the route
// parameters to the view's route manager, nested calls, and what the keys
// of the main list change, over a controller that records its setters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/main_command.h"
#include "mapview/navi/navi_neighbours.h"
#include "device/scene3d/view_settings.h"
#include "mapdata/document/map_document.h"
#include "mapview/navi/navi_view.h"
#include "mapview/navi/route_steering.h"
#include "mapview/route_links/route_guidance.h"
#include "mapview/workspace/neighbour_services.h"
#include "mapview/workspace/work_space.h"
#include "route_params/route_settings.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"
#include "route_manager_fake.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"
#include "warning_keepers.h"

namespace {

// Replaces some setters with records and leaves the rest of the controller real. The two sound
// fields start at -1, so a setter that was never called differs from one called with 0 or false.
struct Recorder : CMainCommand {
  std::vector<std::string> calls;
  int volume = -1;
  int playSounds = -1;
  int shownEvents = 0;
  int keyboardWrites = 0;
  VXSetingsList* nested = nullptr;
  void SetVolume(int v) override { volume = v; }
  void SetPlaySounds(bool on) override { playSounds = on; }
  void SetShowDPOI(int mask) override { shownEvents = mask; }
  // Answers from the recorded mask, because the news and monitoring settings change single bits of
  // the current one.
  int GetShowDPOI() override { return shownEvents; }
  void SetNight(bool night) override { calls.push_back(night ? "night" : "day"); }
  // Counts the write and still passes it on, so the state can be read back through the controller.
  void SetVKBDStateCity4Street(VKeyboardStateStruct state) override {
    ++keyboardWrites;
    CMainCommand::SetVKBDStateCity4Street(state);
  }
  // The way into a nested call: while a batch is applying "gps", this starts a second batch on the
  // same controller and records what it returned.
  void SetGPS(bool on) override {
    calls.push_back(on ? "gps on" : "gps off");
    if (nested) calls.push_back(ProcessVXSettings(*nested, true) ? "nested true" : "nested false");
  }
  void SetTrack(bool) override { calls.push_back("track"); }
};

std::string Narrow(const VXString& text) {
  std::string out;
  for (vxchar unit : text) out += char(unit);
  return out;
}

// An item of a list built with current values, picked at a position.
VXSetting& Pick(VXSetingsList& list, const vxchar* key, int position) {
  // The result of the search is used without a test for null, so the key must exist in a list
  // filled by InitVXSettings.
  VXSetting& item = *list._find(key);
  // Marks the one choice at the position; -1 marks none, which several tests rely on.
  item.SetNum(&position, 1);
  // ProcessVXSettings with false as its second argument looks at changed items only.
  item.changed = true;
  return item;
}

// The counterpart of Pick for an item that is simply on or off.
VXSetting& Check(VXSetingsList& list, const vxchar* key, bool on) {
  VXSetting& item = *list._find(key);
  item.checked = on;
  item.changed = true;
  return item;
}

// The inner batch is reported as done, yet "track" never appears among the calls: while a batch is
// running, another one returns true without applying its items.
TEST(SettingsApply, ANestedCallAppliesNothing) {
  Recorder r;
  VXSetingsList inner;
  inner.AddBool(u"track", true, true);
  r.nested = &inner;
  VXSetingsList outer;
  outer.AddBool(u"gps", true, true);
  EXPECT_TRUE(r.ProcessVXSettings(outer, true));
  EXPECT_EQ((std::vector<std::string>{"gps on", "nested true"}), r.calls);
}

TEST(SettingsApply, OnlyChangedItemsUnlessAll) {
  Recorder r;
  VXSetingsList list;
  list.AddBool(u"gps", true, true);
  list.AddBool(u"track", true, true);
  // Both items are on and only the second is marked as changed, so the first must be passed over
  // although it has a value to apply.
  list.get_item(1).changed = true;
  r.ProcessVXSettings(list, false);
  EXPECT_EQ(std::vector<std::string>{"track"}, r.calls);
}

// Position 0 is automatic, 1 is day and 2 is night. The three steps share one controller, so
// automatic is seen going off, on and off again.
TEST(SettingsApply, PaletteAutoOrFixed) {
  Recorder r;
  VXSetingsList list;
  r.InitVXSettings(list, false);
  r.ProcessVXSetting(Pick(list, u"palette", 2));
  EXPECT_FALSE(r.GetAutoDayight());
  r.ProcessVXSetting(Pick(list, u"palette", 0));
  EXPECT_TRUE(r.GetAutoDayight());
  r.ProcessVXSetting(Pick(list, u"palette", 1));
  EXPECT_FALSE(r.GetAutoDayight());
  // Position 0 leaves the palette as it is.
  EXPECT_EQ((std::vector<std::string>{"night", "day"}), r.calls);
}

// Each position is worth 20, so 3 gives 60 and 5 gives 100, and a volume of 0 also turns the
// sounds off. Nothing marked (-1) counts as 0 here, whereas the lists in a later test then leave
// their setting alone.
TEST(SettingsApply, VolumeSetsTheSoundOnOrOff) {
  const struct {
    int position, volume, sounds;
  } cases[] = {{5, 100, 1}, {0, 0, 0}, {3, 60, 1}, {-1, 0, 0}};
  for (const auto& c : cases) {
    Recorder r;
    VXSetingsList list;
    r.InitVXSettings(list, false);
    r.ProcessVXSetting(Pick(list, u"subset_volume", c.position));
    EXPECT_EQ(c.volume, r.volume) << c.position;
    EXPECT_EQ(c.sounds, r.playSounds) << c.position;
  }
}

TEST(SettingsApply, PositionsBecomeTheirValues) {
  const struct {
    const vxchar* key;
    int position;
    // A pointer to the getter that shows the effect of the key, so that one loop can serve
    // settings with different getters.
    int (CVxCommand::*get)();
    int value;
  } cases[] = {
      {u"subset_sync_gps_gmt", 24, &CVxCommand::GetGPSSyncInMin, 345},
      {u"subset_sync_gps_gmt", 0, &CVxCommand::GetGPSSyncInMin, 1000},
      {u"subset_sync_gps_gmt", 9, &CVxCommand::GetGPSSyncInMin, -270},
      {u"subset_COM_speed", 5, &CVxCommand::GetCOMSpeed, 9},
      {u"subset_COM_speed", 4, &CVxCommand::GetCOMSpeed, 5},
      {u"subset_COM_speed", 6, &CVxCommand::GetCOMSpeed, 6},
      {u"subset_COM_speed", 0, &CVxCommand::GetCOMSpeed, 1},
      {u"subset_warn_speed", 7, &CVxCommand::GetSpeedWarn, 60},
      {u"subset_warn_speed", 0, &CVxCommand::GetSpeedWarn, 0},
      {u"subset_COM_port", 12, &CVxCommand::GetCOMPort, 12},
      {u"subset_cm_mode", 2, &CVxCommand::GetCmMode, 2},
      {u"audiostream", 4, &CVxCommand::GetAudioStream, 4},
  };
  for (const auto& c : cases) {
    // A new controller for every row, as several rows use the same key and an earlier value could
    // hide a setter that did nothing.
    Recorder r;
    VXSetingsList list;
    r.InitVXSettings(list, false);
    EXPECT_TRUE(r.ProcessVXSetting(Pick(list, c.key, c.position)));
    // Some lists need a table and not arithmetic: for "subset_COM_speed" positions 4, 5 and 6 give
    // 5, 9 and 6. For the port, the mode and the audio stream the position is the value.
    EXPECT_EQ(c.value, (r.*c.get)()) << Narrow(c.key) << " " << c.position;
  }
}

// A list with nothing marked leaves the setting as it was.
TEST(SettingsApply, NoMarkedChoiceChangesNothing) {
  // The pending route record is shared by the whole process, so it is reset before its
  // smooth_route is checked at the end.
  VxResetPendingRouteSettings();
  Recorder r;
  // Set before the list is built, with values that differ from each other, so an overwritten
  // setting shows.
  r.SetCOMPort(7);
  r.SetSpeedWarn(40);
  r.SetCmMode(1);
  r.SetAudioStream(3);
  VXSetingsList list;
  r.InitVXSettings(list, false);
  for (const vxchar* key : {u"subset_COM_port", u"subset_warn_speed", u"subset_cm_mode", u"audiostream",
                            u"subset_warn_approach", u"subset_route_recalc", u"subset_screensize", u"route_type",
                            u"subset_smooth_route", u"subset_KBD", u"subset_voicepack"})
    EXPECT_TRUE(r.ProcessVXSetting(Pick(list, key, -1)));
  EXPECT_EQ(7, r.GetCOMPort());
  EXPECT_EQ(40, r.GetSpeedWarn());
  EXPECT_EQ(1, r.GetCmMode());
  EXPECT_EQ(3, r.GetAudioStream());
  EXPECT_EQ(1, VxPendingRouteSettings().smooth_route);
}

// The event mask is replaced whole, then the two flags are set after it.
TEST(SettingsApply, EventKindsReplaceTheMaskBeforeNewsAndMonitoring) {
  // Starts from a mask with three bits that the list of kinds does not cover.
  Recorder r;
  r.shownEvents = 1024 | 256 | 512;
  VXSetingsList list;
  r.InitVXSettings(list, false);
  VXSetting& kinds = *list._find(u"subset_din_poi");
  // Six marked choices are 0x3F = 63. Choice n stands for bit n + 1 of the mask, so the result is
  // 63 * 2 = 126.
  kinds.SetBits(0x3F);
  kinds.changed = true;
  // A list with the kinds alone shows the replacement by itself: all three old bits are gone.
  VXSetingsList only;
  only.push_back(kinds);
  r.ProcessVXSettings(only, false);
  EXPECT_EQ(126, r.shownEvents);
  Check(list, u"subset_news", true);
  Check(list, u"monitoring_active", true);
  // The kinds are still marked as changed, so the mask is replaced again in this batch. 1024 and
  // 256 survive only because their items are applied after it.
  r.ProcessVXSettings(list, false);
  EXPECT_EQ(126 | 1024 | 256, r.shownEvents);
}

TEST(SettingsApply, InertKeysAreTakenAndUnknownOnesAreNot) {
  for (const vxchar* key : {u"subset_autoscale_next_turn", u"SUBSET_SCR_ORIENTATION"}) {
    Recorder r;
    // Cleared first, so the flag can come only from the call under test.
    r.SetSettingsChanged(false);
    VXSetting item(key, kSetBool, 0, 0, nullptr, true, nullptr, nullptr);
    EXPECT_TRUE(r.ProcessVXSetting(item));
    EXPECT_TRUE(r.GetSettingsChanged());
    // The keyboard state is written back once for each item taken, even when the key has no effect
    // of its own.
    EXPECT_EQ(1, r.keyboardWrites);
  }
  Recorder r;
  VXSetting unknown(u"no_such_key", kSetBool, 0, 0, nullptr, true, nullptr, nullptr);
  // An unknown key is refused before anything is written.
  EXPECT_FALSE(r.ProcessVXSetting(unknown));
  EXPECT_EQ(0, r.keyboardWrites);
}

TEST(SettingsApply, KeyboardItemsWriteTheStateBack) {
  Recorder r;
  VXSetingsList list;
  list.AddInt(u"vkbd_CurrentPage", 4, true);
  list.AddString(u"VKBD_WildCard", u"Ma*", true);
  list.AddBool(u"vkbd_FastFind", true, true);
  // All three items go into one state, so each write must keep what the items before it have set.
  r.ProcessVXSettings(list, true);
  const CVxCommand::VKeyboardStateStruct state = r.GetVKBDStateCity4Street();
  EXPECT_EQ(4, state.page);
  EXPECT_EQ(u"Ma*", state.wildcard);
  EXPECT_TRUE(state.fastFind);
}

// ---- the route parameters through the view's route manager ----

CRouteSettings SomeRouteSettings() {
  // The route manager's starting values, chosen so that tests can recognise them: xte_met 30
  // appears as "more_30_m" and use_paid_roads as toll roads being allowed. Fields not set here
  // keep their defaults.
  CRouteSettings s;
  s.smooth_route = 1;
  s.xte_met = 30;
  s.warn_sec = 3;
  s.use_paid_roads = 1;
  return s;
}

// The view gets its route manager from a factory, so the test reaches the object through "last",
// which names the one made most recently. Its "handed" count tells how often parameters were
// passed to it.
struct CountingRoutes : vxtest::KeepingRouteManager {
  static CountingRoutes* last;
  CountingRoutes() : KeepingRouteManager(SomeRouteSettings()) { last = this; }
};
CountingRoutes* CountingRoutes::last = nullptr;

CRouteManager* MakeCounting(VxNaviView&) { return new CountingRoutes(); }

class SettingsApplyRoutes : public ::testing::Test {
 protected:
  // The factory must be in place before Initialize, which calls it, and "last" can be read only
  // after that.
  void SetUp() override {
    VxNaviManagerFactories make;
    make.routes = MakeCounting;
    VxSetNaviManagerFactories(make);
    view.Initialize();
    routes = CountingRoutes::last;
    r.SetNaviView(&view);
  }
  // The factories hold for the whole process; without the reset, views in later tests would get
  // this counting manager too.
  void TearDown() override {
    r.SetNaviView(nullptr);
    VxSetNaviManagerFactories(VxNaviManagerFactories());
  }
  VxWorkSpace ws;
  // Takes the address of the work space, which therefore has to be declared before it.
  VxNaviView view{&ws};
  CountingRoutes* routes = nullptr;
  Recorder r;
};

TEST_F(SettingsApplyRoutes, TwoRouteOptionsInOneBatchAreHandedOverOnce) {
  VXSetingsList list;
  r.InitVXSettings(list, false);
  // These answers come from SomeRouteSettings, so both options below start from a different value.
  EXPECT_EQ(0, r.GetRouteType());
  EXPECT_TRUE(r.GetUseTollRoads());
  Pick(list, u"route_type", 1);
  VXSetting& roads = *list._find(u"subset_road_types");
  roads.SetBits(1 | 4);  // inner passages and unpaved roads, no toll roads
  roads.changed = true;
  r.ProcessVXSettings(list, false);
  // Two options have changed, yet the manager is called once, at the end of the batch. A hand-over
  // from each setter would give 2.
  EXPECT_EQ(1, routes->handed);
  EXPECT_EQ(1, r.GetRouteType());
  EXPECT_FALSE(r.GetUseTollRoads());
  EXPECT_TRUE(r.GetUseInnerPassages());
  EXPECT_TRUE(r.GetUseGroundRoads());
  EXPECT_FALSE(r.GetUseSideWays());
}

TEST_F(SettingsApplyRoutes, AnUnchangedBatchHandsNothingOver) {
  VXSetingsList list;
  r.InitVXSettings(list, false);
  // Every item is applied here, each with the value it already has. The hand-over therefore
  // depends on a difference in the route parameters and not on setters having been called.
  r.ProcessVXSettings(list, true);
  EXPECT_EQ(0, routes->handed);
  r.ProcessVXSettings(list, false);
  EXPECT_EQ(0, routes->handed);
}

// Outside a batch the setter writes the pending record only; the next
// batch starts from the route manager's values again.
TEST_F(SettingsApplyRoutes, ASingleItemOutsideABatchIsNotHandedOver) {
  VXSetingsList list;
  r.InitVXSettings(list, false);
  r.ProcessVXSetting(Pick(list, u"subset_smooth_route", 2));
  EXPECT_EQ(0, routes->handed);
  // The getter still answers from the route manager, which has not been given the new choice.
  EXPECT_EQ(1, r.GetSmoothRoute());
  VXSetingsList empty;
  empty.AddBool(u"gps", false, true);
  // A batch about something else must not carry the earlier single choice along.
  r.ProcessVXSettings(empty, true);
  EXPECT_EQ(0, routes->handed);
}

TEST_F(SettingsApplyRoutes, RecalculationAndTurnWarningReachTheRecord) {
  VXSetingsList list;
  r.InitVXSettings(list, false);
  EXPECT_EQ("more_30_m", Narrow(list._find(u"subset_route_recalc")->GetVal()));
  Pick(list, u"subset_route_recalc", 6);
  Pick(list, u"subset_warn_turn", 4);
  r.ProcessVXSettings(list, false);
  // Position 6 stands for 500 and position 4 for 5. Both reach the manager in one call, and the
  // getters then read them back from there.
  EXPECT_EQ(1, routes->handed);
  EXPECT_EQ(500, r.GetRouteRecalc());
  EXPECT_EQ(5, r.GetWarnTurn());
}

TEST(SettingsApplyNoView, RouteGettersAnswerTheirFixedValues) {
  // No view is attached, so there is no route manager to ask. The answers are not all 0:
  // recalculation gives 50 and smoothing 1.
  Recorder r;
  EXPECT_EQ(0, r.GetRouteType());
  EXPECT_EQ(50, r.GetRouteRecalc());
  EXPECT_EQ(1, r.GetSmoothRoute());
  EXPECT_EQ(0, r.GetWarnTurn());
  EXPECT_FALSE(r.GetUseTollRoads());
}

}  // namespace

// ---- what the setters change in the work space ----

struct NewsLog : CMainCommand {
  // Counts the requests to empty the news, so the test can tell a second one from none.
  int emptied = 0;
  void EmptyInfoShowerNews() override { ++emptied; }
};

class SettingsApplyWorkSpace : public ::testing::Test {
 protected:
  void SetUp() override { c.SetWorkSpace(&ws); }
  void TearDown() override { c.SetWorkSpace(nullptr); }
  VxWorkSpace ws;
  NewsLog c;
};

// The news go when the monitoring kind is not shown.
TEST_F(SettingsApplyWorkSpace, ShownEventsReachThePagingClient) {
  ASSERT_NE(c.GetPager(), nullptr);
  // 126 lacks bit 256, the monitoring kind, so the news are emptied once. 258 = 256 + 2 has it,
  // and the count stays at 1.
  c.SetShowDPOI(126);
  EXPECT_EQ(126, c.GetShowDPOI());
  EXPECT_EQ(1, c.emptied);
  c.SetShowDPOI(256 | 2);
  EXPECT_EQ(258, c.GetShowDPOI());
  EXPECT_EQ(1, c.emptied);
}

TEST_F(SettingsApplyWorkSpace, ThePagingClientWorksWhileUpdatesAndPagingAreOn) {
  VXPagingClient& pager = *c.GetPager();
  const struct {
    bool updates, paging, active;
  } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  for (const auto& k : cases) {
    // Starts from the opposite value, so that the last call of this round is a real change made by
    // the updates setter.
    c.SetReceiveUpd(!k.updates);
    c.SetPagingActive(k.paging);
    c.SetReceiveUpd(k.updates);
    EXPECT_EQ(k.active, pager.IsActive()) << k.updates << k.paging;
    // The same end state is now reached with the paging setter last. The client must follow both
    // settings whichever of them changed last.
    c.SetPagingActive(!k.paging);
    c.SetPagingActive(k.paging);
    EXPECT_EQ(k.active, pager.IsActive()) << k.updates << k.paging;
  }
}

// ---- what the setters change in the navigation view ----

TEST_F(SettingsApplyRoutes, ThreeDObjectsAreTheScenesStyleAndPerspectiveValueOne) {
  // The answer differs from the style only for 7, which is not known and falls back to 0. Rows
  // with a style on come right before 0 and 7, so both have to clear the perspective bit and
  // cannot merely find it clear.
  const struct {
    int style, answer;
    bool valueOne;
  } cases[] = {{2, 2, true}, {4, 4, true}, {0, 0, false}, {3, 3, true}, {7, 0, false}, {1, 1, true}};
  for (const auto& k : cases) {
    r.SetDraw3DObjects(k.style);
    EXPECT_EQ(k.answer, r.GetDraw3DObjects()) << k.style;
    EXPECT_EQ(k.valueOne, (r.GetPerspMode() & 1) != 0) << k.style;
  }
}

// Codes 3, 1, 0, 2, 4 stand for the user's levels 0 to 4, and back.
TEST_F(SettingsApplyRoutes, TextSizeAndDetailGoThroughTheViewsCodes) {
  // Indexed by the user's level: level 0 is stored as 3 and level 2 as 0.
  const int codes[] = {3, 1, 0, 2, 4};
  for (int level = 0; level < 5; ++level) {
    r.SetMapTextSize(level);
    r.SetDrawDetalizatoin(level);
    EXPECT_EQ(codes[level], view.GetViewSettings()->textSizeCode);
    EXPECT_EQ(codes[level], view.GetViewSettings()->detailCode);
    EXPECT_EQ(level, r.GetMapTextSize());
    EXPECT_EQ(level, r.GetDrawDetalizatoin());
  }
  // A level outside the table is stored as code 0, which is read back as level 2, not as 9.
  r.SetMapTextSize(9);
  EXPECT_EQ(0, view.GetViewSettings()->textSizeCode);
  EXPECT_EQ(2, r.GetMapTextSize());
}

TEST_F(SettingsApplyRoutes, RouteDrawingModesAreTheViewsTwoFlags) {
  // The mode is not kept as a number but worked out again from the two flags. Mode 5 sets both,
  // just as 2 does, and so it is answered as 2.
  const struct {
    int mode, first, second, answer;
  } cases[] = {{0, 1, 0, 0}, {1, 0, 0, 1}, {2, 1, 1, 2}, {5, 1, 1, 2}};
  for (const auto& k : cases) {
    r.SetDrawRouteMode(k.mode);
    EXPECT_EQ(k.first, view.m_routeJamColouring) << k.mode;
    EXPECT_EQ(k.second, view.m_speedLimitByScale) << k.mode;
    EXPECT_EQ(k.answer, r.GetDrawRouteMode()) << k.mode;
  }
}

// ---- the warning settings: POI layers, detection, lane signs, sounds ----

namespace {

using vxtest::KeptDetection;
using vxtest::KeptVoices;

// A pack with road signs ("STOP", the manual lane sign "TRLMAN") and a
// camera in dictionaries of their own, read by the work space's resources
// and reached through a document's (empty) map catalog.
class SettingsApplyWarnings : public ::testing::Test {
 protected:
  void SetUp() override {
    // The list is filled last because its items start from the marks in the dictionaries, which
    // are reached through the work space and the document.
    const VXString where = vxtest::Wide(dir.str());
    ASSERT_EQ(1, ws.GetResources()->Initialize(vxtest::Wide(VX_WARN_PACK).c_str(), where.c_str(), where.c_str()));
    doc.Initialize(&ws, where.c_str(), where.c_str(), nullptr);
    ASSERT_NE(doc.GetCatalog(), nullptr);
    ASSERT_EQ(1, ws.GetResources()->GetDictionary(u"TrafficSign", &signs));
    ASSERT_EQ(1, ws.GetResources()->GetDictionary(u"Radars", &cameras));
    c.SetWorkSpace(&ws);
    c.SetDocument(&doc);
    c.InitVXSettings(list, false);
  }
  void TearDown() override {
    c.SetDocument(nullptr);
    c.SetWorkSpace(nullptr);
  }
  // Reads an object's marks straight from its dictionary, past the controller's getters.
  vxulong Marks(VxDictionary* d, const vxchar* acron) { return d->GetStatusMarks(d->GetIndByObjAcron(acron)); }
  void Apply() { c.ProcessVXSettings(list, false); }
  // Bit n marks choice n, so 2 is the second choice alone and 3 is the first two.
  VXSetting& Marked(const vxchar* key, unsigned bits) {
    VXSetting& item = *list._find(key);
    item.SetBits(bits);
    item.changed = true;
    return item;
  }

  vxtest::TempDir dir;
  // Built before the work space and destroyed after it. The tests below rely on the work space's
  // detection and voices being the kept kinds and cast to them.
  vxtest::Keepers keepers;
  VxWorkSpace ws;
  VxDocument doc;
  VxDictionary* signs = nullptr;
  VxDictionary* cameras = nullptr;
  CMainCommand c;
  VXSetingsList list;
};

TEST_F(SettingsApplyWarnings, ShowingSignsOrCamerasSwitchesOnlyTheirLayer) {
  EXPECT_TRUE(list._find(u"subset_show_traf")->checked);
  EXPECT_TRUE(list._find(u"subset_show_radars")->checked);
  Check(list, u"subset_show_traf", false);
  Apply();
  EXPECT_FALSE(c.GetShowRoadSigns());
  EXPECT_TRUE(c.GetShowRadars());
  EXPECT_EQ(0u, Marks(signs, u"STOP") & VX_MARK_DRAW);
  EXPECT_NE(0u, Marks(cameras, u"CAMERA") & VX_MARK_DRAW);
  // Takes the signs out of the next batch, so that it carries the change to the cameras alone.
  list._find(u"subset_show_traf")->changed = false;
  Check(list, u"subset_show_radars", false);
  Apply();
  EXPECT_FALSE(c.GetShowRadars());
  EXPECT_EQ(0u, Marks(cameras, u"CAMERA") & VX_MARK_DRAW);
  // The signs come back while the cameras stay off, so neither switch pulls the other along.
  Check(list, u"subset_show_traf", true);
  Apply();
  EXPECT_TRUE(c.GetShowRoadSigns());
  EXPECT_FALSE(c.GetShowRadars());
}

// Choice 0 is the spoken warning, choice 1 the one shown on the map.
TEST_F(SettingsApplyWarnings, WarningChoicesAreTheVoiceAndTheVisualMarks) {
  EXPECT_EQ(3u, list._find(u"subset_warn_traf")->GetValBits());
  // Opposite choices for the two layers: signs are shown on the map only (2) and cameras are
  // spoken only (1). A mix-up of layers or of marks cannot pass.
  Marked(u"subset_warn_traf", 2);
  Marked(u"subset_warn_radars", 1);
  Apply();
  EXPECT_FALSE(c.GetWarnRoadSigns(false));
  EXPECT_TRUE(c.GetWarnRoadSigns(true));
  EXPECT_TRUE(c.GetWarnRadars(false));
  EXPECT_FALSE(c.GetWarnRadars(true));
  // VX_MARK_DETECT carries the spoken warning and VX_MARK_DETECT2 the visual one, which the
  // getters above select with false and true.
  EXPECT_EQ(VX_MARK_DETECT2, Marks(signs, u"STOP") & (VX_MARK_DETECT | VX_MARK_DETECT2));
  EXPECT_EQ(VX_MARK_DETECT, Marks(cameras, u"CAMERA") & (VX_MARK_DETECT | VX_MARK_DETECT2));
  // A list built afresh must show the same choices, as it is filled from the marks and not from
  // the items just applied.
  VXSetingsList again;
  c.InitVXSettings(again, false);
  EXPECT_EQ(2u, again._find(u"subset_warn_traf")->GetValBits());
  EXPECT_EQ(1u, again._find(u"subset_warn_radars")->GetValBits());
}

TEST_F(SettingsApplyWarnings, LaneSignsAreDetectedWhileLanesAreShown) {
  Check(list, u"subset_trlane", true);
  Apply();
  EXPECT_EQ(1, c.GetTrLaneVal());
  EXPECT_NE(0u, Marks(signs, u"TRLMAN") & VX_MARK_DETECT);
  Check(list, u"subset_trlane", false);
  Apply();
  EXPECT_EQ(0, c.GetTrLaneVal());
  EXPECT_EQ(0u, Marks(signs, u"TRLMAN") & VX_MARK_DETECT);
  // A sign the dictionary does not let be detected stays as it is.
  const int lane = signs->GetIndByObjAcron(u"TRLMAN");
  // Takes away the permission to be detected; the sign is not being detected at this point.
  signs->SetMarkGen(lane, int(VX_MARK_DETECTABLE), 0);
  ASSERT_EQ(0u, Marks(signs, u"TRLMAN") & VX_MARK_DETECTABLE);
  c.SetTrLaneVal(1);
  EXPECT_EQ(0u, Marks(signs, u"TRLMAN") & VX_MARK_DETECT);
}

TEST_F(SettingsApplyWarnings, DetectionSettingsReachTheDetection) {
  // The cast is unchecked and holds because the fixture's keepers supply the detection.
  KeptDetection& detection = static_cast<KeptDetection&>(*ws.GetMakeDetection());
  VXSetting& angle = *list._find(u"CodirDetectedAngle");
  angle.int_value = 30;
  angle.changed = true;
  VXSetting& dist = *list._find(u"RouteDetectionDist");
  dist.int_value = 250;
  dist.changed = true;
  Pick(list, u"subset_warn_approach", 3);
  Marked(u"subset_warn_DPOI", 1 | 32);
  Apply();
  // Choices 0 and 5 (1 + 32) become events 2 and 64, moved up by one bit like the kinds of shown
  // events.
  EXPECT_EQ(2u | 64u, detection.events);
  EXPECT_EQ(30.0, detection.angle);
  EXPECT_EQ(250, detection.dist);
  EXPECT_EQ(200u, detection.approach);
  // The stored angle can have a fraction, but the getter gives a whole number: 44.9 is cut to 44,
  // not rounded to 45.
  detection.angle = 44.9;
  EXPECT_EQ(44, c.GetCodirDetectAngle());
  EXPECT_EQ(250, c.GetRouteDetectionDist());
  EXPECT_EQ(200, c.GetWarnApproach());
  // A negative distance is held at 0, as the detection keeps an unsigned value in which -5 would
  // turn into a very large number.
  c.SetWarnApproach(-5);
  EXPECT_EQ(0u, detection.approach);
}

TEST_F(SettingsApplyWarnings, MuteAndTheVoicePackAreTheVoiceManagers) {
  VXSetting& packs = *list._find(u"subset_voicepack");
  ASSERT_EQ(3u, packs.children.size());
  EXPECT_EQ(u"default", VXString(packs.GetVal()));
  Pick(list, u"subset_voicepack", 2);
  // Muting is the opposite of playing sounds, so a checked box must leave "play" false.
  Check(list, u"subset_mute", true);
  Apply();
  EXPECT_FALSE(c.GetPlaySounds());
  EXPECT_FALSE(static_cast<KeptVoices&>(*ws.GetVoiceManager()).play);
  EXPECT_EQ(u"Boris", c.GetCurVoicePackName());
  VXSetingsList again;
  // The new list has to take both the mute state and the chosen pack from what was applied.
  c.InitVXSettings(again, false);
  EXPECT_TRUE(again._find(u"subset_mute")->checked);
  EXPECT_EQ(u"Boris", VXString(again._find(u"subset_voicepack")->GetVal()));
  Check(list, u"subset_mute", false);
  Apply();
  EXPECT_TRUE(c.GetPlaySounds());
}

TEST(SettingsApplyNoOwner, WarningSettingsAnswerTheirFixedValues) {
  CMainCommand c;
  // With no work space two of these setters have nowhere to store their value, so the getters
  // below give fixed answers: signs are not shown and the angle is 45, not 10. The lane value is
  // kept in the controller itself and does read back as 1.
  c.SetShowRoadSigns(true);
  c.SetCodirDetectAngle(10);
  c.SetTrLaneVal(1);
  EXPECT_FALSE(c.GetShowRoadSigns());
  EXPECT_FALSE(c.GetWarnRadars(false));
  EXPECT_EQ(45, c.GetCodirDetectAngle());
  EXPECT_EQ(0, c.GetRouteDetectionDist());
  EXPECT_EQ(0, c.GetWarnApproach());
  EXPECT_EQ(0, c.GetWarnDPOI());
  EXPECT_EQ(1, c.GetTrLaneVal());
  EXPECT_TRUE(c.GetPlaySounds());
  EXPECT_EQ(nullptr, c.GetVoicePackList());
  EXPECT_FALSE(c.GetRotateMap());
}

TEST_F(SettingsApplyRoutes, RotatingTheMapKeepsTheCarsHeadingUp) {
  VXSetingsList list;
  r.InitVXSettings(list, false);
  // Both states are checked twice: through the controller's getter and in the view's steering,
  // where heading up must be 1 with rotation and 0 without it.
  for (bool on : {false, true}) {
    Check(list, u"subset_rotate", on);
    r.ProcessVXSettings(list, false);
    EXPECT_EQ(on, r.GetRotateMap());
    EXPECT_EQ(on ? 1 : 0, view.GetRouteSteering()->IsHeadingUp());
  }
}

}  // namespace
