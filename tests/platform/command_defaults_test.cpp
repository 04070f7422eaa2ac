// The default bodies of the controller's operations: state kept through the
// getters, toggles through the virtual getter and setter, the route type,
// the status icon levels, forwarding, and the dialog and message-box entries
// through the run table. The first test reads the process-wide values, so
// it runs before any other changes them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/text/wide_runtime.h"
#include "platform/command_interface.h"
#include "platform/dialog_runs.h"
#include "platform/folders.h"

namespace {

// A null pointer gives an empty string, so callers can't tell null from empty text through this
// helper. Each 16-bit unit is cut to one char, so only ASCII text compares faithfully.
std::string Narrow(const vxchar* text) {
  std::string out;
  for (; text && *text; ++text) out += static_cast<char>(*text);
  return out;
}

// GoogleTest runs the tests of a suite in definition order by default, which keeps this one first.
// The coordinate search point shows why that matters: it reads 100, 100 here, but
// CoordinateSearchPoint later stores 0.5, 0.25 and nothing puts the old value back.
TEST(CommandDefaults, ConstructionValuesThroughTheGetters) {
  CVxCommand c;
  // Converting each value to double lets flags, integers and coordinates share one table. The
  // expected numbers are all exactly representable, so the plain equality in the loop needs no
  // tolerance.
  struct Case {
    const char* what;
    double got;
    double expected;
  } cases[] = {
      {"progress-bar percent", double(c.GetProgressBarPercent()), 0},
      {"automatic day and night", double(c.GetAutoDayight()), 0},
      {"in command menu", double(c.IsInCommandMenu()), 0},
      {"play tick", double(c.GetPlayTick()), 1},
      {"vibrate on tick", double(c.GetPlayVibroTick()), 1},
      {"bottom buttons hidden", double(c.GetBottomBtnsHidden()), 0},
      {"map shift details", double(c.GetMapShiftDetails()), 0},
      {"route colour scheme", double(c.GetRouteColorScheme()), 0},
      {"scale view", double(c.GetScaleView()), 1},
      {"audio stream", double(c.GetAudioStream()), 2},
      {"exit program", double(c.IsExitProgram()), 0},
      {"minimised icons", double(c.GetShowMinimizedIcons()), 0},
      {"date and time", double(c.GetShowDateTime()), 0},
      {"settings changed", double(c.GetSettingsChanged()), 0},
      {"atlas changed", double(c.IsAtlasChanged()), 0},
      {"wait flag", double(c.GetWaitFlag()), 0},
      {"confirm jam", double(c.GetConfirmJam()), 1},
      {"program loaded", double(c.GetProgramLoaded()), 0},
      {"speed warning", double(c.GetSpeedWarn()), 5},
      {"map update time", c.GetMapUpdateTime(), 0},
      {"last map click latitude", c.GetGeoClick().lat, 0},
      {"last map click longitude", c.GetGeoClick().lon, 0},
      {"hot keys", double(c.GetHotKeyCount()), 0},
      {"settings items", double(c.GetSetList().size()), 0},
      {"select map to find", double(c.GetSelectChart2Find()), 1},
      {"need draw map", double(c.GetNeedDrawMap()), 1},
      {"interface view", double(c.GetInterfaceView()), 0},
      {"coordinate search latitude", c.GetCoordsSearchData()->lat, 100.0},
      {"coordinate search longitude", c.GetCoordsSearchData()->lon, 100.0},
  };
  for (const Case& k : cases) EXPECT_EQ(k.expected, k.got) << k.what;
  EXPECT_TRUE(c.GetInputKeyboardType().empty());
  // This check accepts both a null and an empty panel type, because Narrow maps both to "". The
  // screen message below is compared with null itself.
  EXPECT_EQ("", Narrow(c.GetPanelType()));
  EXPECT_EQ(nullptr, c.GetScreenMessage());
  const CVxCommand::VKeyboardStateStruct keys = c.GetVKBDStateCity4Street();
  EXPECT_TRUE(keys.active);
  EXPECT_FALSE(keys.fastFind);
  EXPECT_TRUE(keys.wildcard.empty() && keys.text.empty());
  EXPECT_EQ(0, keys.page);
  EXPECT_EQ(-1, keys.selected);
  EXPECT_EQ(-1, keys.selectedSecond);
}

TEST(CommandDefaults, ConstantsOfTheBase) {
  CVxCommand c;
  EXPECT_EQ(10000.0, c.GetScale());
  EXPECT_EQ(76.0, c.GetPerspAngle());
  EXPECT_EQ(3.5, c.GetScreenResolutionInInches());
  EXPECT_EQ(1.0, c.GetPerspectiveHeight());
  EXPECT_EQ(-2.0, c.GetLastHDOP());
  EXPECT_EQ(20, c.GetMsgShowTime());
  EXPECT_EQ(45, c.GetCodirDetectAngle());
  EXPECT_EQ(500, c.GetWarnApproach());
  EXPECT_EQ(1, c.GetJamsView());
  EXPECT_EQ(-1, c.GetMapCtlgMapNdxByTitle(u"x"));
  EXPECT_EQ(-1, c.GetMapCtlgMapNdxByFName(u"x"));
  // The answers are joined with &&, so evaluation stops at the first false one and a failure
  // doesn't name the getter. Split the expression to find the culprit.
  EXPECT_TRUE(c.GetRestartGPS() && c.GetShowSpeed() && c.GetWarnNewRoute() && c.GetPanelView() &&
              c.GetWarnTurn() && c.GetPlaySounds() && c.CanZoomIn() && c.CanZoomOut() &&
              c.CanInclineIn() && c.CanInclineOut() && c.lockInternet(false, 0) &&
              c.GetCarAutoFix() && c.IsFullScreen());
  EXPECT_FALSE(c.Get3D() || c.GetAutoZoom() || c.GetFullScreen() || c.IsMinimized());
  // Both strings start non-empty so that the clearing is visible: the call answers 0 and still
  // empties its two output arguments.
  VXString path = u"p", name = u"n";
  EXPECT_EQ(0, c.GetOverviewMapFilePathAndName(path, name));
  EXPECT_TRUE(path.empty() && name.empty());
  VXSetingsList list;
  EXPECT_EQ(1, c.InitAdditionalSettings(list));
  EXPECT_EQ(1, c.ProcessAdditionalSettings(list));
}

// Every setter of a toggle logs its value; one getter is overridden to
// answer true, so the toggle must go through the virtual getter.
struct ToggleLog : CVxCommand {
  // The setters below only log and store nothing, so a toggle's getter keeps giving the same
  // answer however often the setter is called.
  std::vector<std::string> log;
  // Put("SetGPS", true) adds "SetGPS 1". The expected strings of the toggle test use this exact
  // format.
  void Put(const char* what, bool v) { log.push_back(std::string(what) + (v ? " 1" : " 0")); }
  bool GetNight() override { return true; }
  void SetGPS(bool v) override { Put("SetGPS", v); }
  void SetParking(bool v) override { Put("SetParking", v); }
  void SetNight(bool v) override { Put("SetNight", v); }
  void SetAutoZoom(bool v) override { Put("SetAutoZoom", v); }
  void SetAutoPersp(bool v) override { Put("SetAutoPersp", v); }
  void SetJamsApplyed(bool v) override { Put("SetJamsApplyed", v); }
  void SetConfirmJam(bool v) override { Put("SetConfirmJam", v); }
  void SetDrawScheme(bool v) override { Put("SetDrawScheme", v); }
  void SetRestartGPS(bool v) override { Put("SetRestartGPS", v); }
  void SetRotateMap(bool v) override { Put("SetRotateMap", v); }
  void SetAutoStartGPS(bool v) override { Put("SetAutoStartGPS", v); }
  void SetShowSpeed(bool v) override { Put("SetShowSpeed", v); }
  void SetShowDateTime(bool v) override { Put("SetShowDateTime", v); }
  void SetReceiveUpd(bool v) override { Put("SetReceiveUpd", v); }
  void SetHoldInternet(bool v) override { Put("SetHoldInternet", v); }
  void SetWarnNewRoute(bool v) override { Put("SetWarnNewRoute", v); }
  void SetWarnInet(bool v) override { Put("SetWarnInet", v); }
  void SetTextHoriz(bool v) override { Put("SetTextHoriz", v); }
  void SetTextLarge(bool v) override { Put("SetTextLarge", v); }
  void SetSmoothDrag(bool v) override { Put("SetSmoothDrag", v); }
  void SetNoChangeTitle(bool v) override { Put("SetNoChangeTitle", v); }
  void SetUsingLimitsUpd(bool v) override { Put("SetUsingLimitsUpd", v); }
  void SetSyncGps(bool v) override { Put("SetSyncGps", v); }
  void SetIgnoreSpeed(bool v) override { Put("SetIgnoreSpeed", v); }
  void SetIgnoreNoTurn(bool v) override { Put("SetIgnoreNoTurn", v); }
  void SetIgnoreOneWay(bool v) override { Put("SetIgnoreOneWay", v); }
  void SetOffRoad(bool v) override { Put("SetOffRoad", v); }
  void SetSelectChart2Find(bool v) override { Put("SetSelectChart2Find", v); }
  void SetOrient2North(bool v) override { Put("SetOrient2North", v); }
};

// The expected digit is the negation of what the getter answers. GetConfirmJam starts at 1, so
// OnConfirmJam must log "SetConfirmJam 0"; an entry ending in 1 means that its getter answered
// false.
TEST(CommandDefaults, TogglesSetTheNegationOfTheirGetter) {
  struct Case {
    // The pointer names a CVxCommand method but is called on a ToggleLog, so the setter called
    // inside the toggle is dispatched to the logging override.
    void (CVxCommand::*toggle)();
    const char* expected;
  } cases[] = {
      {&CVxCommand::OnGPS, "SetGPS 1"},
      {&CVxCommand::OnParking, "SetParking 1"},
      {&CVxCommand::OnNight, "SetNight 0"},  // the overridden getter says night
      {&CVxCommand::OnAutoZoom, "SetAutoZoom 1"},
      {&CVxCommand::OnAutoPersp, "SetAutoPersp 1"},
      {&CVxCommand::OnJamsApplyed, "SetJamsApplyed 1"},
      {&CVxCommand::OnConfirmJam, "SetConfirmJam 0"},
      {&CVxCommand::OnDrawScheme, "SetDrawScheme 1"},
      {&CVxCommand::OnRestartGPS, "SetRestartGPS 0"},
      {&CVxCommand::OnRotateMap, "SetRotateMap 1"},
      {&CVxCommand::OnAutoStartGPS, "SetAutoStartGPS 1"},
      {&CVxCommand::OnShowSpeed, "SetShowSpeed 0"},
      {&CVxCommand::OnShowDateTime, "SetShowDateTime 1"},
      {&CVxCommand::OnReceiveUpd, "SetReceiveUpd 1"},
      {&CVxCommand::OnHoldInternet, "SetHoldInternet 1"},
      {&CVxCommand::OnWarnNewRoute, "SetWarnNewRoute 0"},
      {&CVxCommand::OnWarnInet, "SetWarnInet 1"},
      {&CVxCommand::OnTextHoriz, "SetTextHoriz 1"},
      {&CVxCommand::OnTextLarge, "SetTextLarge 1"},
      {&CVxCommand::OnSmoothDrag, "SetSmoothDrag 1"},
      {&CVxCommand::OnNoChangeTitle, "SetNoChangeTitle 1"},
      {&CVxCommand::OnUsingLimitsUpd, "SetUsingLimitsUpd 1"},
      {&CVxCommand::OnSyncGps, "SetSyncGps 1"},
      {&CVxCommand::OnIgnoreSpeed, "SetIgnoreSpeed 1"},
      {&CVxCommand::OnIgnoreNoTurn, "SetIgnoreNoTurn 1"},
      {&CVxCommand::OnIgnoreOneWay, "SetIgnoreOneWay 1"},
      {&CVxCommand::OnOffRoad, "SetOffRoad 1"},
      {&CVxCommand::OnSelectChart2Find, "SetSelectChart2Find 0"},
      {&CVxCommand::OnOrient2North, "SetOrient2North 1"},
  };
  for (const Case& k : cases) {
    // A fresh object for each case keeps the log to one toggle. Comparing the whole vector also
    // catches a setter called twice or a second setter called along the way.
    ToggleLog c;
    (c.*k.toggle)();
    EXPECT_EQ(std::vector<std::string>{k.expected}, c.log);
  }
}

// The three ignore flags and off-road as plain state.
struct RouteFlags : CVxCommand {
  bool speed = false, noTurn = false, oneWay = false, offRoad = false;
  // Counts calls of the setter, including those that write the value already held, so a redundant
  // write shows up.
  int offRoadSets = 0;
  bool GetIgnoreSpeed() override { return speed; }
  void SetIgnoreSpeed(bool v) override { speed = v; }
  bool GetIgnoreNoTurn() override { return noTurn; }
  void SetIgnoreNoTurn(bool v) override { noTurn = v; }
  bool GetIgnoreOneWay() override { return oneWay; }
  void SetIgnoreOneWay(bool v) override { oneWay = v; }
  bool GetOffRoad() override { return offRoad; }
  void SetOffRoad(bool v) override {
    offRoad = v;
    ++offRoadSets;
  }
};

// Types 0 to 3 add one flag at a time: none, speed, speed with no-turn, then all three. Other
// mixtures give -1, for instance pattern 5, which has speed and one-way but lacks no-turn.
// Off-road outranks the rest, so pattern 13, the same mixture plus bit 8, gives 4.
TEST(CommandDefaults, RouteTypeOverAllSixteenFlagPatterns) {
  // Bits: 1 ignore speed, 2 ignore no-turn, 4 ignore one-way, 8 off-road.
  const int expected[16] = {0, 1, -1, 2, -1, -1, -1, 3, 4, 4, 4, 4, 4, 4, 4, 4};
  for (int bits = 0; bits < 16; ++bits) {
    RouteFlags c;
    c.speed = bits & 1;
    c.noTurn = bits & 2;
    c.oneWay = bits & 4;
    c.offRoad = bits & 8;
    EXPECT_EQ(expected[bits], c.GetRouteType()) << "flags " << bits;
  }
}

// Types 0 to 3 write all four flags, clearing off-road as well: for type 3 that is the only
// visible change from the all-set start. The values -1 and 5 lie outside the known types and end
// with the flags as they began.
TEST(CommandDefaults, SetRouteTypeWritesItsPattern) {
  struct Case {
    int type;
    bool speed, noTurn, oneWay, offRoad;
  } cases[] = {
      // Start: every flag set, so each type shows what it clears.
      {-1, true, true, true, true}, {0, false, false, false, false},
      {1, true, false, false, false}, {2, true, true, false, false},
      {3, true, true, true, false},  {5, true, true, true, true},
  };
  for (const Case& k : cases) {
    RouteFlags c;
    c.speed = c.noTurn = c.oneWay = c.offRoad = true;
    c.SetRouteType(k.type);
    EXPECT_EQ(k.speed, c.speed) << k.type;
    EXPECT_EQ(k.noTurn, c.noTurn) << k.type;
    EXPECT_EQ(k.oneWay, c.oneWay) << k.type;
    EXPECT_EQ(k.offRoad, c.offRoad) << k.type;
  }
  // Type 4 is tested apart because it touches off-road alone. Speed and one-way stay set and
  // no-turn stays clear, a mixture that would read back as -1 without off-road.
  RouteFlags c;
  c.speed = true;
  c.oneWay = true;
  c.SetRouteType(4);
  // The repeated call finds off-road already on through the getter and must skip the setter, which
  // is why the counter stays at 1.
  c.SetRouteType(4);
  EXPECT_TRUE(c.offRoad);
  EXPECT_EQ(1, c.offRoadSets);  // set once, not again when already set
  EXPECT_TRUE(c.speed && c.oneWay && !c.noTurn);
}

// Supplies scripted platform readings to the base class. The overloads with reference parameters
// are the raw readings; those without parameters turn a reading into an icon number, and that base
// code is under test.
struct Levels : CVxCommand {
  bool ok = true, charging = false;
  int level = 0;
  bool GetPowerState(int& l, bool& c) override {
    l = level;
    c = charging;
    return ok;
  }
  // Overriding one overload hides the other overload of the same name in this class. Without this
  // forwarder, c.GetPowerState() on a Levels object would not compile. The base body then calls
  // back into the override above through the virtual table.
  int GetPowerState() override { return CVxCommand::GetPowerState(); }
  // Starts at a value the test doesn't expect, so a check on it also fails if the reading below
  // was not requested at all.
  int presetSeen = -100;
  bool GetPhoneLineState(int& l) override {
    // Must be read before the next line overwrites the argument: it captures what the base class
    // put there ahead of the call.
    presetSeen = l;
    l = level;
    return ok;
  }
  int GetPhoneLineState() override { return CVxCommand::GetPhoneLineState(); }
};

// The levels sit on both sides of each threshold: 80 and up gives icon 1, 55 to 79 gives 2, 35 to
// 54 gives 3, 10 to 34 gives 4, and below 10 gives 5. Charging gives 6 whatever the level.
TEST(CommandDefaults, PowerIconLevels) {
  const int levels[] = {0, 9, 10, 34, 35, 54, 55, 79, 80, 100};
  const int icons[] = {5, 5, 4, 4, 3, 3, 2, 2, 1, 1};
  for (size_t i = 0; i < 10; ++i) {
    Levels c;
    c.level = levels[i];
    EXPECT_EQ(icons[i], c.GetPowerState()) << levels[i];
    c.charging = true;
    EXPECT_EQ(6, c.GetPowerState()) << "charging at " << levels[i];
  }
  // A failed reading must win over the level it delivered: 50 alone would give icon 3, but the
  // answer is 1.
  Levels failing;
  failing.ok = false;
  failing.level = 50;
  EXPECT_EQ(1, failing.GetPowerState());
}

// The thresholds differ from those of the power icon: 80 and up gives 1, 50 to 79 gives 2, 20 to
// 49 gives 3, and below 20 gives 4.
TEST(CommandDefaults, PhoneLineIconLevels) {
  const int levels[] = {0, 19, 20, 49, 50, 79, 80, 100};
  const int icons[] = {4, 4, 3, 3, 2, 2, 1, 1};
  for (size_t i = 0; i < 8; ++i) {
    Levels c;
    c.level = levels[i];
    EXPECT_EQ(icons[i], c.GetPhoneLineState()) << levels[i];
    // The base class presets the level to 5 before asking for the reading, so an implementation
    // that leaves the argument alone yields 5 instead of an indeterminate value.
    EXPECT_EQ(5, c.presetSeen);
  }
  Levels failing;
  failing.ok = false;
  // Failure has its own number: the level here is 0, which a successful reading would turn into
  // icon 4.
  EXPECT_EQ(0, failing.GetPhoneLineState());
}

struct StartMenu : CVxCommand {
  int menu = 0;
  int GetStartMenu() override { return menu; }
  void SetStartMenu(int m) override { menu = m; }
};

// Every non-zero start goes to 0, so 2 turns the menu off just as 1 does; only 0 leads to 1.
TEST(CommandDefaults, OnStartMenuSwitchesBetweenOffAndOn) {
  const int from[] = {0, 1, 2};
  const int to[] = {1, 0, 0};
  for (int i = 0; i < 3; ++i) {
    StartMenu c;
    c.menu = from[i];
    c.OnStartMenu();
    EXPECT_EQ(to[i], c.menu) << from[i];
  }
}

struct BottomPanel : CVxCommand {
  int buttons = 0;
  int GetBigButtons() override { return buttons; }
};

// Bit 0x40 of the button mask decides. 0xBF has every low bit except that one and leaves the panel
// hidden, while 0xFF includes it and reveals the panel. A panel already shown stays shown, so the
// call is not a toggle.
TEST(CommandDefaults, OnShowBottomPanelOnlyWhenAutoHiddenAndHidden) {
  struct Case {
    int buttons;
    bool hidden, after;
  } cases[] = {{0x40, true, false}, {0x40, false, false}, {0x95, true, true},
               {0xBF, true, true},  {0xFF, true, false}, {0, false, false}};
  for (const Case& k : cases) {
    BottomPanel c;
    c.buttons = k.buttons;
    c.SetBottomBtnsHidden(k.hidden);
    c.OnShowBottomPanel();
    EXPECT_EQ(k.after, c.GetBottomBtnsHidden()) << std::hex << k.buttons;
  }
}

TEST(CommandDefaults, MapsFolderStoredOrPlatformDefault) {
  CVxCommand c;
  vxchar expected[256], got[256];
  GetDefaultMapsDir(expected);
  // The getter fills the caller's buffer and returns that same pointer. With no folder stored, the
  // text is the platform default.
  EXPECT_EQ(got, c.GetMapsDir(got));
  EXPECT_EQ(Narrow(expected), Narrow(got));
  c.SetMapsDir(u"/sdcard/maps");
  EXPECT_EQ("/sdcard/maps", Narrow(c.GetMapsDir(got)));
  // Null is ignored and does not bring back the default: the folder stored before remains.
  c.SetMapsDir(nullptr);
  EXPECT_EQ("/sdcard/maps", Narrow(c.GetMapsDir(got)));
  // 300 characters are cut to 255, which together with the terminator fill the 256 units of the
  // caller's buffer. A smaller buffer could be overrun by a long stored path.
  std::u16string longPath(300, u'a');
  c.SetMapsDir(longPath.c_str());
  EXPECT_EQ(255u, vxwcslen(c.GetMapsDir(got)));
}

struct RoutePoints : CVxCommand {
  std::vector<std::string> log;
  // std::to_string prints six decimals, so 0.5 appears as "0.500000" in the expected strings.
  bool Put(const char* what, double a, double b) {
    log.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b));
    return true;
  }
  bool OnSetStart(double a, double b) override { return Put("start", a, b); }
  bool OnSetFinish(double a, double b) override { return Put("finish", a, b); }
  bool OnSetRoutePoint(double a, double b) override { return Put("via", a, b); }
  int hidden = 0;
  void HideAllMarkers() override { ++hidden; }
  bool route = false;
  bool HasRoute() override { return route; }
  // -1 means not called; otherwise it holds the argument as 0 or 1, so a reset that asks can be
  // told from one that doesn't.
  int defaults = -1;
  int OnDefault(bool ask) override {
    defaults = ask;
    return 0;
  }
};

// Kinds 3, 4 and 6 set the start, the finish and a via point; 5 in between does nothing, like the
// values outside the range. The two points differ so that the log shows the first one being used.
TEST(CommandDefaults, ProcessSearchKinds) {
  struct Case {
    int kind;
    const char* expected;  // null: nothing happens
  } cases[] = {{3, "start 0.500000 0.250000"}, {4, "finish 0.500000 0.250000"},
               {5, nullptr}, {6, "via 0.500000 0.250000"}, {0, nullptr}, {7, nullptr}};
  for (const Case& k : cases) {
    RoutePoints c;
    c.ProcessSearch(k.kind, jFL{0.5, 0.25}, jFL{0.1, 0.2}, u"text", true, true);
    if (k.expected)
      EXPECT_EQ(std::vector<std::string>{k.expected}, c.log) << k.kind;
    else
      EXPECT_TRUE(c.log.empty()) << k.kind;
  }
}

TEST(CommandDefaults, RouteActionsUseTheLastMapClick) {
  RoutePoints c;
  // Must come before the three route calls, which take no coordinates themselves and read the
  // stored click.
  c.SetGeoClick(jFL{0.75, -0.5});
  c.OnStartRoute();
  c.OnFinishRoute();
  c.OnPointRoute();
  EXPECT_EQ((std::vector<std::string>{"start 0.750000 -0.500000", "finish 0.750000 -0.500000",
                                      "via 0.750000 -0.500000"}),
            c.log);
  c.OnDropFound();
  EXPECT_EQ(1, c.hidden);
  // The answer follows HasRoute: 0 without a route, and 1 once the flag is set below.
  EXPECT_EQ(0, c.OnShowRoute());
  c.route = true;
  EXPECT_EQ(1, c.OnShowRoute());
  c.FirstRun();
  EXPECT_EQ(0, c.defaults);  // the reset without asking
}

TEST(CommandDefaults, CoordinateSearchPoint) {
  CVxCommand c;
  // Null leaves the point alone, both here at its initial 100, 100 and further down after a real
  // point has been stored.
  c.SetCoordsSearchData(nullptr);
  EXPECT_EQ(100.0, c.GetCoordsSearchData()->lat);
  EXPECT_EQ(100.0, c.GetCoordsSearchData()->lon);
  const jFL point{0.5, 0.25};
  c.SetCoordsSearchData(&point);
  EXPECT_EQ(0.5, c.GetCoordsSearchData()->lat);
  EXPECT_EQ(0.25, c.GetCoordsSearchData()->lon);
  c.SetCoordsSearchData(nullptr);
  EXPECT_EQ(0.5, c.GetCoordsSearchData()->lat);
  // The second controller is a temporary, destroyed at the end of this statement. Equal addresses
  // show that the point lies outside any one controller, so a change through one is seen by all.
  EXPECT_EQ(c.GetCoordsSearchData(), CVxCommand().GetCoordsSearchData());  // one per process
}

TEST(CommandDefaults, ScreenMessage) {
  CVxCommand c;
  c.SetScreenMessage(u"@mess_exit");
  EXPECT_EQ("@mess_exit", Narrow(c.GetScreenMessage()));
  c.SetScreenMessage(nullptr);
  EXPECT_EQ(nullptr, c.GetScreenMessage());
  // Text is stored first so that the clearing by an empty string is visible. Empty and null both
  // make the getter answer null, so callers need to test for null only.
  c.SetScreenMessage(u"x");
  c.SetScreenMessage(u"");
  EXPECT_EQ(nullptr, c.GetScreenMessage());
  c.SetPanelType(u"nav");
  EXPECT_EQ("nav", Narrow(c.GetPanelType()));
  c.SetPanelType(nullptr);
  EXPECT_EQ("", Narrow(c.GetPanelType()));
}

struct Sounds : CVxCommand {
  std::vector<std::string> log;
  void PlayWave(const vxchar* sound, bool wait) override {
    // The suffix appears only for a waiting call, so the plain "wave tick" expected below also
    // proves that the tick is played without waiting.
    log.push_back("wave " + Narrow(sound) + (wait ? " wait" : ""));
  }
  void Vibrate() override { log.push_back("vibrate"); }
};

// The two switches are independent, and when both are on the sound is requested before the
// vibration; the vector comparison fixes that order.
TEST(CommandDefaults, TickSoundAndVibration) {
  const bool tick[] = {true, true, false, false};
  const bool vibro[] = {true, false, true, false};
  const std::vector<std::string> expected[] = {
      {"wave tick", "vibrate"}, {"wave tick"}, {"vibrate"}, {}};
  for (int i = 0; i < 4; ++i) {
    Sounds c;
    c.SetPlayTick(tick[i]);
    c.SetPlayVibroTick(vibro[i]);
    c.PlayTickWave();
    EXPECT_EQ(expected[i], c.log) << i;
  }
}

// The run table's entries log their arguments and answer a scripted value.
class RunTableTest : public ::testing::Test {
 protected:
  // The table's entries are lambdas without captures, so they can reach the log and the scripted
  // answer only as static members. SetUp clears the log, but the answer carries over between
  // tests, so a test that depends on it sets it first.
  static std::vector<std::string> log;
  static int answer;
  void SetUp() override {
    log.clear();
    // The table is shared by the whole process. It is emptied before each test so that a test
    // starts without entries, and again in TearDown so that code run later doesn't call into this
    // fixture.
    VxDialogRunTable() = VxDialogRuns();
  }
  void TearDown() override { VxDialogRunTable() = VxDialogRuns(); }
  static void FillTable() {
    VxDialogRuns& r = VxDialogRunTable();
    r.showMessageBox = [](void* p, const vxchar* text, unsigned flags) {
      log.push_back("box " + Parent(p) + " " + Narrow(text) + " " + std::to_string(flags));
      return answer;
    };
    r.showWaitDialog = [](void* p, const vxchar* text, unsigned flags, const vxchar* t1,
                          const vxchar* t2, const vxchar* t3) {
      log.push_back("wait " + Parent(p) + " " + Narrow(text) + " " + std::to_string(flags) + " " +
                    Narrow(t1) + "," + Narrow(t2) + "," + Narrow(t3));
      return answer;
    };
    r.chartAtlasDlg = [](void* p, VXString* f) { return Dialog("atlas", p, f); };
    r.tripComp = [](void* p) { return Dialog("trip", p, nullptr); };
    r.coordsDlg = [](void* p) { return Dialog("coords", p, nullptr); };
    r.tracksDlg = [](void* p, VXString* f) { return Dialog("tracks", p, f); };
    r.infoDlg = [](void* p, jFL point) {
      log.push_back("info " + Parent(p) + " " + std::to_string(point.lat));
      return answer;
    };
    r.downloadStatus = [](void* p, VXString* f) { return Dialog("download", p, f); };
    // Writes two log lines for one call: the name and direction first, then the common line from
    // Dialog, which has no place for them.
    r.messageHystory = [](void* p, const vxchar* name, bool out, VXString* f) {
      log.push_back("history " + Narrow(name) + (out ? " out" : " in"));
      return Dialog("history", p, f);
    };
    r.editUsersDlg = [](void* p, VXString* f) { return Dialog("users", p, f); };
    r.hotkeysDlg = [](void* p) { return Dialog("hotkeys", p, nullptr); };
  }
  static std::string Parent(void* p) { return p ? "parent" : "none"; }
  // Records only whether the parent and follow-up pointers are set, not which objects they point
  // to.
  static int Dialog(const char* what, void* p, VXString* followUp) {
    log.push_back(std::string(what) + " " + Parent(p) + (followUp ? " followUp" : ""));
    return answer;
  }
};
std::vector<std::string> RunTableTest::log;
int RunTableTest::answer = 0;

// Only the address is used, as a non-null parent that the log can tell from a missing one.
int parentToken;
void* const kParent = &parentToken;

// Without entries the message boxes answer 2 and the dialogs 1, so a controller can run with no
// user interface attached. The stopover question turns the 2 into 0, which means nothing gets
// deleted.
TEST_F(RunTableTest, EmptyEntriesAnswerAsClosedWithNothingChosen) {
  CVxCommand c;
  VXString f;
  EXPECT_EQ(2, c.Say(u"a", 0));
  EXPECT_EQ(2, c.Say(u"a", 4, u"1", u"2", u"3", u"4"));
  EXPECT_EQ(2, c.VXNotifyMessageBox(kParent, 3, u"a"));
  EXPECT_EQ(2, c.VXMessageBox(kParent, 0, u"a", u"x", 1, u"1", u"2", u"3", 2));
  EXPECT_EQ(0, c.OnAskDeleteStopovers());
  // The lambdas hold c and f by reference and are valid only while this test runs. A failure
  // prints the index, counted in the order of this list.
  const std::vector<std::function<int()>> dialogs = {
      [&] { return c.OnFileOpen(kParent, &f); },     [&] { return c.OnTripComp(kParent); },
      [&] { return c.OnSetCoords(kParent); },        [&] { return c.OnTrackList(kParent, &f); },
      [&] { return c.InfoMenu(); },                  [&] { return c.OnDownloadStatus(kParent, &f); },
      [&] { return c.OnMessageHystory(kParent, u"n", true, &f); },
      [&] { return c.OnEditUsers(kParent, &f); },    [&] { return c.SetHardwareKeys(kParent); },
  };
  for (size_t i = 0; i < dialogs.size(); ++i) EXPECT_EQ(1, dialogs[i]()) << i;
}

TEST_F(RunTableTest, DialogEntriesPassTheirArgumentsAndResult) {
  FillTable();
  // 0 differs from the 1 that an empty entry yields, so each 0 below must have come from the
  // table.
  answer = 0;
  CVxCommand c;
  // InfoMenu takes no arguments: it passes this stored click on, with no parent, which gives "info
  // none 0.500000" in the log.
  c.SetGeoClick(jFL{0.5, 0.0});
  VXString f;
  EXPECT_EQ(0, c.OnFileOpen(kParent, &f));
  EXPECT_EQ(1, c.OnTripComp(kParent));  // the trip computer page always finishes
  EXPECT_EQ(0, c.OnSetCoords(kParent));
  EXPECT_EQ(0, c.OnTrackList(kParent, &f));
  EXPECT_EQ(0, c.InfoMenu());
  EXPECT_EQ(0, c.OnDownloadStatus(kParent, &f));
  EXPECT_EQ(0, c.OnMessageHystory(kParent, u"bob", false, &f));
  EXPECT_EQ(0, c.OnEditUsers(kParent, &f));
  EXPECT_EQ(0, c.SetHardwareKeys(kParent));
  EXPECT_EQ((std::vector<std::string>{"atlas parent followUp", "trip parent", "coords parent",
                                      "tracks parent followUp", "info none 0.500000",
                                      "download parent followUp", "history bob in",
                                      "history parent followUp", "users parent followUp",
                                      "hotkeys parent"}),
            log);
}

TEST_F(RunTableTest, MessageBoxes) {
  FillTable();
  CVxCommand c;
  // 6 differs from the 2 that an empty table yields, so getting it back proves that the entry's
  // result was passed through.
  answer = 6;
  EXPECT_EQ(6, c.Say(u"hello", 4));
  // Button texts switch Say from the plain box to the wait dialog. That entry has three text
  // slots, so the fourth text "d" doesn't appear in the log.
  EXPECT_EQ(6, c.Say(u"q", 1, u"a", u"b", u"c", u"d"));
  // The 9 is not handed on as flags: the logged box has flags 0.
  EXPECT_EQ(6, c.VXNotifyMessageBox(kParent, 9, u"note"));
  EXPECT_FALSE(c.GetWaitFlag());
  // Of the nine arguments, the parent, the flags 3, the message and the three button texts reach
  // the entry; "extra", 7 and 8 do not. This call also raises the wait flag, which the three boxes
  // before it left down.
  EXPECT_EQ(6, c.VXMessageBox(kParent, 3, u"msg", u"extra", 7, u"x", u"y", u"z", 8));
  EXPECT_TRUE(c.GetWaitFlag());
  EXPECT_EQ((std::vector<std::string>{"box none hello 4", "wait none q 1 a,b,c", "box parent note 0",
                                      "wait parent msg 3 x,y,z"}),
            log);
  // Drops the four earlier lines so that the last comparison sees just the three stopover
  // questions.
  log.clear();
  // Only the answer 6 counts as consent. Both 7 and 1 give 0, as does the 2 of an empty table, so
  // an unexpected answer keeps the stopovers.
  EXPECT_EQ(1, c.OnAskDeleteStopovers());
  answer = 7;
  EXPECT_EQ(0, c.OnAskDeleteStopovers());
  answer = 1;
  EXPECT_EQ(0, c.OnAskDeleteStopovers());
  EXPECT_EQ(std::vector<std::string>(3, "box none @ask_delete_route_points 4"), log);
}

}  // namespace
