// The application's controller: its own state after construction, the
// platform's reset on CAndroidCommand, the search states, the bodies that go
// through the GUI toolkit, the touch listener and the objects start-up hands
// over. The first test reads the process-wide instance before any other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/android_command.h"
#include "foundation/runtime/process_manager.h"
#include "mapview/workspace/work_space.h"
#include "platform/dialog_runs.h"
#include "platform/system_message.h"

namespace {

// Each getter's answer is turned into a double so that bools and integers share one table. The
// values are small whole numbers, which a double holds exactly, so comparing with EXPECT_EQ is
// sound.
TEST(MainCommand, ConstructionValuesThroughTheGetters) {
  CAndroidCommand& c = *VxMainController();
  EXPECT_EQ(&c, VxMainController());  // one instance for the process
  struct Case {
    const char* what;
    double got;
    double expected;
  } cases[] = {
      {"receive updates", double(c.GetReceiveUpd()), 0},
      {"draw panning controls", double(c.GetDrawUIPanning()), 0},
      {"jams applied", double(c.GetJamsApplyed()), 0},
      {"paging active", double(c.IsPagingActive()), 0},
      {"GPS on", double(c.GetGPS()), 0},
      {"COM port", double(c.GetCOMPort()), 1},
      {"COM speed index", double(c.GetCOMSpeed()), 3},
      {"GPS time sync minutes", double(c.GetGPSSyncInMin()), 180},
      {"GPS at launch", double(c.GetAutoStartGPS()), 0},
      {"pause GPS", double(c.GetPauseGPS()), 0},
      {"time from GPS", double(c.GetSyncGps()), 1},
      {"Bluetooth", double(c.GetUseBth()), 0},
      {"system icon", double(c.GetSysIcon()), 0},
      {"context-menu mode", double(c.GetCmMode()), 0},
      {"start menu", double(c.GetStartMenu()), 1},
      {"language", double(c.GetLanguage()), 1251},
      {"COM scan", double(c.IsComScanning()), 0},
      {"traffic lane", double(c.GetTrLaneVal()), 1},
      // The base's state comes first and keeps its values.
      {"audio stream", double(c.GetAudioStream()), 2},
      {"speed warning", double(c.GetSpeedWarn()), 5},
      {"play tick", double(c.GetPlayTick()), 1},
  };
  for (const Case& k : cases) EXPECT_EQ(k.expected, k.got) << k.what;
  int volume = 0;
  EXPECT_TRUE(c.GetVolume(volume));
  EXPECT_EQ(60, volume);
  int level = 0;
  bool charging = true;
  // GetPowerState has two forms. This one fills its arguments and answers whether a reading
  // exists, the one without arguments gives the icon number. Before any reading that number is 1
  // for power and 0 for the phone line.
  EXPECT_FALSE(c.GetPowerState(level, charging));  // no reading yet
  EXPECT_EQ(1, c.GetPowerState());
  EXPECT_FALSE(c.GetPhoneLineState(level));
  EXPECT_EQ(0, c.GetPhoneLineState());
  for (const VXString& text : {c.GetLogin(), c.GetPassword(), c.GetMonNickName(), c.GetMyName(),
                               c.GetMyTelNumber()})
    EXPECT_TRUE(text.empty());
  EXPECT_EQ(nullptr, c.GetActivePanelController());
  // The process manager comes from the work space, and none has been handed over at this point.
  EXPECT_EQ(nullptr, c.GetProcessManager());
}

// The icon depends on the charging flag as well as the level: the same 34 gives 4 off the charger
// and 6 on it. A phone line reading of 0 gives 4, which differs from the 0 answered before any
// reading.
TEST(MainCommand, ReadingsFeedTheStatusIcons) {
  CMainCommand c;
  c.SetPowerState(34, false);
  EXPECT_EQ(4, c.GetPowerState());
  c.SetPowerState(34, true);
  EXPECT_EQ(6, c.GetPowerState());
  c.SetPhoneLineState(80);
  EXPECT_EQ(1, c.GetPhoneLineState());
  c.SetPhoneLineState(0);
  EXPECT_EQ(4, c.GetPhoneLineState());
}

// A reset the user declines changes nothing of the platform's two settings.
TEST(MainCommand, DefaultAnsweredNoLeavesTheFlags) {
  VxDialogRunTable().showMessageBox = [](void*, const vxchar*, unsigned) { return 7; };
  CAndroidCommand c;
  // The play tick is on after construction, so switching it off first gives the test a value that
  // differs from the starting one.
  c.SetPlayTick(false);
  c.SetSelectChart2Find(false);
  EXPECT_EQ(0, c.OnDefault(true));
  EXPECT_FALSE(c.GetPlayTick());
  EXPECT_FALSE(c.GetSelectChart2Find());
  // The table of dialog runs is shared by the whole process. Without this reset the stub would go
  // on answering message boxes in later tests.
  VxDialogRunTable() = VxDialogRuns();
  c.SetSelectChart2Find(true);
}

TEST(MainCommand, SearchStatesAreCopiedInAndNullChangesNothing) {
  CMainCommand c;
  VXAddrSearchData* address = c.GetAddrSearchData();
  EXPECT_EQ(-1, address->scale);
  EXPECT_EQ(-1, address->StreetNdx);
  EXPECT_EQ(0, address->TownFlags);
  EXPECT_EQ(0, address->res);
  VXAddrSearchData found;
  found.point = jFL{0.75, 0.125};
  found.TownTitle = u"Monaco";
  found.StreetNdx = 42;
  c.SetAddrSearchData(&found);
  // Changing the source after the call shows that the holder has its own copy. The pointer taken
  // at the start also stays good, because the setter writes into the same holder.
  found.TownTitle = u"changed after";
  EXPECT_EQ(address, c.GetAddrSearchData());
  EXPECT_EQ(u"Monaco", std::u16string(address->TownTitle));
  EXPECT_EQ(42, address->StreetNdx);
  EXPECT_EQ(0.75, address->point.lat);
  c.SetAddrSearchData(nullptr);
  EXPECT_EQ(u"Monaco", std::u16string(address->TownTitle));

  VXPOISearchData* poi = c.GetPOISearchData();
  VXPOISearchData* bookmarks = c.GetBookmarksSearchData();
  EXPECT_NE(poi, bookmarks);
  // These starting values are read from a holder that outlives any one controller, so they hold
  // only while nothing earlier in the process has stored a POI search.
  EXPECT_EQ(66, poi->resName);
  EXPECT_EQ(-1, poi->nCat);
  EXPECT_EQ(-1, poi->nPoiInd);
  EXPECT_EQ(-1, poi->iDist);
  EXPECT_FALSE(poi->bSearchByWhere);
  EXPECT_EQ(0, poi->bSearchByRoute);
  VXPOISearchData cafe;
  cafe.PoiTitle = u"Cafe";
  cafe.Attr4Img = u"cup";
  cafe.resName = 70;
  c.SetPOISearchData(&cafe);
  c.SetBookmarksSearchData(nullptr);
  EXPECT_EQ(u"Cafe", std::u16string(poi->PoiTitle));
  EXPECT_EQ(u"cup", std::u16string(poi->Attr4Img));
  EXPECT_EQ(70, poi->resName);
  // Still empty after the null call, which also shows that storing the cafe did not reach the
  // bookmarks' holder.
  EXPECT_TRUE(bookmarks->PoiTitle.empty());
  cafe.PoiTitle = u"Home";
  c.SetBookmarksSearchData(&cafe);
  EXPECT_EQ(u"Home", std::u16string(bookmarks->PoiTitle));
  EXPECT_EQ(u"Cafe", std::u16string(poi->PoiTitle));
  // Every controller answers with the same holders.
  EXPECT_EQ(poi, CMainCommand().GetPOISearchData());
}

// Without a language table the key answers itself without its "@".
TEST(MainCommand, DeleteStopoversAsksWithTheLanguageText) {
  // Static, because the lambda below captures nothing and can still name a static local.
  static std::vector<std::string> asked;
  VxDialogRunTable().showMessageBox = [](void*, const vxchar* text, unsigned flags) {
    std::string narrow;
    // Cutting each unit to one char is enough for the plain ASCII key expected here.
    for (; *text; ++text) narrow += static_cast<char>(*text);
    asked.push_back(narrow + " " + std::to_string(flags));
    return 6;
  };
  CMainCommand c;
  EXPECT_EQ(1, c.OnAskDeleteStopovers());
  VxDialogRunTable() = VxDialogRuns();
  // Comparing the whole vector also checks that the question was put exactly once. The entry is
  // the key, a space and the box's flags, 4. The answer 6 is what makes the command return 1.
  EXPECT_EQ(std::vector<std::string>{"ask_delete_route_points 4"}, asked);
}

// The override replaces the base's reload, so the calls are counted and no pictures are loaded.
struct NightLog : CMainCommand {
  int reinit = 0;
  void ReinitDinPOI() override { ++reinit; }
};

TEST(MainCommand, NightSwitchesThePaletteAndReloadsThePoiPictures) {
  NightLog c;
  c.SetNight(true);
  c.SetNight(false);
  EXPECT_EQ(2, c.reinit);
}

struct Touches : CMainCommand {
  int stops = 0;
  void OnNoActiveButtons() override { ++stops; }
};

TEST(MainCommand, TouchListenerStopsHeldButtonsAndTakesNothing) {
  // The first controller in the process makes the listener, so the process's own must exist before
  // the local one below.
  VxMainController();
  ASSERT_NE(nullptr, VxControllerMessageNotifier());  // made by the process's controller
  Touches c;
  // Built directly over the local controller, so the messages reach the counting override and not
  // the process's controller.
  VXMCLibSysMessageNotifier listener(c);
  for (unsigned code : {MOUSE_DOWN, MOUSE_UP, MOUSE_MOVE, KEY_DOWN, TIMER}) {
    tagSystemMsg msg{};
    msg.code = code;
    EXPECT_FALSE(listener.LIB_ProcessMessage(msg)) << code;
  }
  // Five codes went in and two of them stopped the held buttons. The total alone does not tell
  // which two.
  EXPECT_EQ(2, c.stops);
}

TEST(MainCommand, OnlyTheFirstControllerMakesTheListener) {
  VxMainController();
  VXMCLibSysMessageNotifier* first = VxControllerMessageNotifier();
  {
    // The inner scope ends this controller before the last checks, so both its construction and
    // its destruction are shown to leave the listener in place.
    CMainCommand second;
    EXPECT_EQ(first, VxControllerMessageNotifier());
  }
  EXPECT_EQ(first, VxControllerMessageNotifier());  // the second one leaves it alone
  EXPECT_EQ(VxMainController(), &first->Owner());
}

TEST(MainCommand, ProcessManagerIsTheWorkSpacesWhileItIsHandedOver) {
  CMainCommand c;
  VxWorkSpace workSpace;
  c.SetWorkSpace(&workSpace);
  EXPECT_EQ(workSpace.GetProcessManager(nullptr), c.GetProcessManager());
  // Needed beside the comparison above, which would also pass if both sides were null.
  EXPECT_NE(nullptr, c.GetProcessManager());
  // Taking the work space back makes the answer null again. It also leaves the controller without
  // a pointer to the work space, which is destroyed first, being declared later.
  c.SetWorkSpace(nullptr);
  EXPECT_EQ(nullptr, c.GetProcessManager());
}

}  // namespace
