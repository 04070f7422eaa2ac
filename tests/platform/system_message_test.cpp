// The queue's replace, priority and purge rules, the touch filter, the key
// maps, the handlers and the modal loop's ending.
#include "platform/system_message.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/memory/alloc_fault.h"
#include "foundation/time/tick_clock.h"
#include "platform/command_interface.h"
#include "platform/key_map.h"
#include "platform/message_handlers.h"
#include "platform/modal_dialog.h"
#include "platform/touch_filter.h"
#include "platform/view_services.h"

namespace {

uint32_t g_tick = 10000;
uint32_t FakeTick() { return g_tick; }

std::vector<tagSystemMsg> g_seen;
bool Record(IAbstractVXDialog*, tagSystemMsg msg) {
  g_seen.push_back(msg);
  return false;
}

std::vector<tagSystemMsg> DrainAll() {
  g_seen.clear();
  WaitSystemMessage(nullptr, Record, false);
  return g_seen;
}

std::vector<uint32_t> Codes(const std::vector<tagSystemMsg>& msgs) {
  std::vector<uint32_t> codes;
  for (const auto& m : msgs) codes.push_back(m.code);
  return codes;
}

class QueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx_set_tick_source(FakeTick);
    g_tick = 10000;
    SetExitMainLoop(false);
    DrainAll();
  }
  void TearDown() override {
    DrainAll();
    vx_set_tick_source(nullptr);
  }
  void PostAt(uint32_t tick, unsigned code, intptr_t p1 = 0, intptr_t p2 = 0) {
    g_tick = tick;
    AddSystemMessage(code, p1, p2);
  }
};

TEST_F(QueueTest, ExactlyTheTwelveFrequentCodesReplaceAQueuedOne) {
  const struct {
    unsigned code;
    bool replaced;
  } cases[] = {
      {SOCKET, false}, {SAVESETTINGS, true}, {KEY_DOWN, false}, {KEY_UP, false},
      {KEY_PRESS, false}, {MOUSE_DOWN, false}, {MOUSE_UP, false}, {MOUSE_MOVE, true},
      {GEST_INIT, false}, {GEST_CHANGE, true}, {CLOSE_ACTIVE_DLG, false}, {JAVA_TIMER, true},
      {SYSTIMER, true}, {TIMER, true}, {CLOSE_OPENGL, false}, {ONGPS, true}, {ONFUEL, true},
      {MUTE, true}, {SHOWPOPUP, false}, {REDRAW, false}, {STATUS_ICONS, false},
      {JAMQUESTION, true}, {PHONELINESTATE, false}, {BATTERYSTATE, false},
      {RESETMEMORY, true}, {SHUTDOWN, false}, {SET_TIMER_INT, false},
      {SET_SLEEP_STATE, false}, {ADD_USER, false}, {DEVICE_TOKEN, false},
      {OBTAIN_DATA, false}, {OBTAIN_STRING, false}, {SCREEN_SIZE, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    PostAt(100, c.code, 1, 10);
    PostAt(200, c.code, 2, 20);
    auto seen = DrainAll();
    if (c.replaced) {
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0].p1, 2);
      EXPECT_EQ(seen[0].tick, 200u);
    } else {
      ASSERT_EQ(seen.size(), 2u);
      EXPECT_EQ(seen[0].p1, 1);
      EXPECT_EQ(seen[1].p1, 2);
    }
  }
}

// Posting runs on host and socket threads, where an exception would end the
// process: a message the queue cannot grow for is dropped with result 0.
TEST_F(QueueTest, AMessageTheQueueCannotTakeIsDroppedWithoutThrowing) {
  vx_fail_allocation_after(1);
  int posted = 0, result = 1;
  while (result == 1 && posted < 100000) {
    result = AddSystemMessage(REDRAW, posted);
    posted += result;
  }
  const bool injected = vx_allocation_failure_injected();
  vx_fail_allocation_after(0);
  ASSERT_TRUE(injected);
  EXPECT_EQ(result, 0);
  std::vector<tagSystemMsg> seen = DrainAll();
  ASSERT_EQ(int(seen.size()), posted);  // the earlier ones are all still there
  EXPECT_EQ(seen.back().p1, posted - 1);
  EXPECT_EQ(AddSystemMessage(REDRAW), 1);  // and posting goes on once memory is back
}

TEST_F(QueueTest, AMessageWhoseHandlingRanOutOfMemoryIsGivenUpAndTheDrainGoesOn) {
  AddSystemMessage(REDRAW, 1);
  AddSystemMessage(REDRAW, 2);
  AddSystemMessage(REDRAW, 3);
  g_seen.clear();
  EXPECT_EQ(WaitSystemMessage(nullptr, [](IAbstractVXDialog*, tagSystemMsg msg) -> bool {
    g_seen.push_back(msg);
    if (msg.p1 == 2) throw std::bad_alloc();
    return false;
  }, false), 0);
  ASSERT_EQ(g_seen.size(), 3u);
  EXPECT_EQ(g_seen[2].p1, 3);
}

TEST_F(QueueTest, AMoveReplacesOneAlreadyTakenIntoThePendingList) {
  PostAt(100, KEY_DOWN, 5);
  PostAt(110, MOUSE_MOVE, 1, 1);
  g_seen.clear();
  WaitSystemMessage(nullptr, [](IAbstractVXDialog*, tagSystemMsg msg) {
    if (msg.code == KEY_DOWN) AddSystemMessage(MOUSE_MOVE, 7, 8);
    g_seen.push_back(msg);
    return false;
  }, false);
  ASSERT_EQ(Codes(g_seen), (std::vector<uint32_t>{KEY_DOWN, MOUSE_MOVE}));
  EXPECT_EQ(g_seen[1].p1, 7);
  EXPECT_EQ(g_seen[1].p2, 8);
}

TEST_F(QueueTest, ClassFirstThenTickThenPostingOrder) {
  PostAt(100, JAVA_TIMER);
  PostAt(200, KEY_DOWN, 1);
  PostAt(300, SAVESETTINGS);
  PostAt(300, SOCKET);
  PostAt(0x10, KEY_DOWN, 3);        // after the wrap: later than 0xFFFFFFF0
  PostAt(0xFFFFFFF0u, KEY_DOWN, 2);
  auto seen = DrainAll();
  ASSERT_EQ(Codes(seen), (std::vector<uint32_t>{SAVESETTINGS, SOCKET, KEY_DOWN, KEY_DOWN,
                                                KEY_DOWN, JAVA_TIMER}));
  EXPECT_EQ(seen[2].p1, 2);
  EXPECT_EQ(seen[3].p1, 3);
  EXPECT_EQ(seen[4].p1, 1);
}

TEST_F(QueueTest, ScreenSizeDropsPendingInputButKeepsSocketsAndSettings) {
  PostAt(100, SCREEN_SIZE, 480, 800);
  PostAt(200, MOUSE_UP, 1, 1);
  PostAt(200, SOCKET, 9);
  PostAt(200, SET_TIMER_INT, 100);
  PostAt(200, REDRAW);
  g_seen.clear();
  WaitSystemMessage(nullptr, [](IAbstractVXDialog*, tagSystemMsg msg) {
    if (msg.code == SCREEN_SIZE) AddSystemMessage(KEY_UP, 4);  // still queued: survives
    g_seen.push_back(msg);
    return false;
  }, false);
  EXPECT_EQ(Codes(g_seen), (std::vector<uint32_t>{SOCKET, SCREEN_SIZE, KEY_UP, SET_TIMER_INT}));
}

TEST_F(QueueTest, EndingALoopKeepsSocketsAndOwnedDataAndFreesWhatItDrops) {
  PostAt(100, KEY_DOWN, 1);
  PostAt(200, KEY_UP, 1);
  PostAt(200, SOCKET, 4);
  g_tick = 200;
  AddSystemMessage(OBTAIN_DATA, reinterpret_cast<intptr_t>(std::malloc(16)), 16);
  AddSystemMessage(ADD_USER, 0, 0, reinterpret_cast<intptr_t>(std::malloc(8)));
  PostAt(200, BATTERYSTATE, 50, 1);
  PostAt(200, SAVESETTINGS);
  PostAt(200, SET_TIMER_INT, 30);
  g_seen.clear();
  // SOCKET and SAVESETTINGS go first; the key then ends the loop.
  int result = WaitSystemMessage(nullptr, [](IAbstractVXDialog*, tagSystemMsg msg) {
    g_seen.push_back(msg);
    return msg.code == KEY_DOWN;
  }, false);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Codes(g_seen), (std::vector<uint32_t>{SOCKET, SAVESETTINGS, KEY_DOWN}));
  auto rest = DrainAll();
  ASSERT_EQ(Codes(rest), (std::vector<uint32_t>{OBTAIN_DATA, BATTERYSTATE, SET_TIMER_INT}));
  std::free(reinterpret_cast<void*>(rest[0].p1));  // the leak check sees the ADD_USER block freed
}

TEST_F(QueueTest, TheHoldBackFlagLeavesScreenSizeQueued) {
  PostAt(100, SCREEN_SIZE, 1, 1);
  PostAt(200, KEY_DOWN);
  g_seen.clear();
  WaitSystemMessage(nullptr, Record, true);
  EXPECT_EQ(Codes(g_seen), (std::vector<uint32_t>{KEY_DOWN}));
  EXPECT_EQ(Codes(DrainAll()), (std::vector<uint32_t>{SCREEN_SIZE}));
}

TEST_F(QueueTest, FiltersConsumeInRegistrationOrderOnThePostingThread) {
  struct Eat : ILibSysMessageNotifier {
    unsigned code;
    int calls = 0;
    explicit Eat(unsigned c) : code(c) {}
    bool LIB_ProcessMessage(const tagSystemMsg& m) override {
      ++calls;
      return m.code == code;
    }
  } first(REDRAW), second(REDRAW);
  LIB_AddSysMessageHandler(nullptr);
  LIB_AddSysMessageHandler(&first);
  LIB_AddSysMessageHandler(&second);
  AddSystemMessage(REDRAW);
  AddSystemMessage(MUTE);
  EXPECT_EQ(Codes(DrainAll()), (std::vector<uint32_t>{MUTE}));
  EXPECT_EQ(first.calls, 2);
  EXPECT_EQ(second.calls, 1);
  LIB_RemoveSysMessageHandler(&first);
  LIB_RemoveSysMessageHandler(&second);
  LIB_RemoveSysMessageHandler(nullptr);
  LIB_RemoveSysMessageHandler(&first);  // not there any more: ignored
  AddSystemMessage(REDRAW);
  EXPECT_EQ(Codes(DrainAll()), (std::vector<uint32_t>{REDRAW}));
}

// The controller's touch listener leaves the filters from inside its own
// call: every other filter still sees the message once, and no slot is
// skipped or read after it went.
TEST_F(QueueTest, AFilterMayRemoveItselfWhileItLooks) {
  struct Count : ILibSysMessageNotifier {
    int calls = 0;
    bool leave = false;
    bool LIB_ProcessMessage(const tagSystemMsg&) override {
      ++calls;
      if (leave) LIB_RemoveSysMessageHandler(this);
      return false;
    }
  } before, leaving, after, last;
  leaving.leave = true;
  for (Count* f : {&before, &leaving, &after, &last}) LIB_AddSysMessageHandler(f);
  AddSystemMessage(KEY_DOWN);
  AddSystemMessage(KEY_UP);
  EXPECT_EQ(Codes(DrainAll()), (std::vector<uint32_t>{KEY_DOWN, KEY_UP}));
  EXPECT_EQ(before.calls, 2);
  EXPECT_EQ(leaving.calls, 1);
  EXPECT_EQ(after.calls, 2);
  EXPECT_EQ(last.calls, 2);
  // One that removes an earlier filter: the walk goes on with the next.
  struct Evict : ILibSysMessageNotifier {
    ILibSysMessageNotifier* victim = nullptr;
    int calls = 0;
    bool LIB_ProcessMessage(const tagSystemMsg&) override {
      ++calls;
      LIB_RemoveSysMessageHandler(victim);
      return false;
    }
  } evict;
  evict.victim = &before;
  LIB_RemoveSysMessageHandler(&after);
  LIB_RemoveSysMessageHandler(&last);
  LIB_AddSysMessageHandler(&evict);
  LIB_AddSysMessageHandler(&last);
  AddSystemMessage(KEY_DOWN);
  DrainAll();
  EXPECT_EQ(before.calls, 3);
  EXPECT_EQ(evict.calls, 1);
  EXPECT_EQ(last.calls, 3);
  LIB_RemoveSysMessageHandler(&evict);
  LIB_RemoveSysMessageHandler(&last);
}

TEST_F(QueueTest, TouchFilterDropsABounceWithin300Ms) {
  const struct {
    uint32_t gap;
    size_t passed;
  } cases[] = {{250, 1}, {299, 1}, {300, 2}, {1000, 2}};
  for (unsigned code : {MOUSE_DOWN, MOUSE_UP}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.gap);
      VXLibSysMessageFilter filter;
      LIB_AddSysMessageHandler(&filter);
      PostAt(50000, code);
      PostAt(50000 + c.gap, code);
      EXPECT_EQ(DrainAll().size(), c.passed);
      LIB_RemoveSysMessageHandler(&filter);
    }
  }
}

TEST_F(QueueTest, ABounceStreamKeepsExtendingTheWindow) {
  VXLibSysMessageFilter filter;
  LIB_AddSysMessageHandler(&filter);
  PostAt(50000, MOUSE_DOWN);
  PostAt(50200, MOUSE_DOWN);
  PostAt(50400, MOUSE_DOWN);
  PostAt(50400, MOUSE_UP);  // the other kind has its own window
  EXPECT_EQ(Codes(DrainAll()), (std::vector<uint32_t>{MOUSE_DOWN, MOUSE_UP}));
  LIB_RemoveSysMessageHandler(&filter);
}

TEST(MessageNames, NamedCodesAndTheTwoWithoutAName) {
  EXPECT_STREQ(_GetMessageName_(2), "SOCKET");
  EXPECT_STREQ(_GetMessageName_(4432), "SCREEN_SIZE");
  EXPECT_STREQ(_GetMessageName_(1266), "(1266)");
  EXPECT_STREQ(_GetMessageName_(1431), "(1431)");
}

TEST(KeyMaps, HostKeysToViewActionsAndDialogKeys) {
  const unsigned long keys[] = {19, 20, 21, 22, 23, 24, 25, 27, 70, 76, 82, 83, 86, 87, 88, 90, 18, 26, 69, 91};
  const int actions[] = {3, 4, 2, 1, 0, 5, 6, 15, 14, 8, 7, 13, 10, 9, 12, 11, 0, 0, 0, 0};
  for (size_t i = 0; i < sizeof keys / sizeof keys[0]; ++i) {
    EXPECT_EQ(GetKeyVxAction(keys[i]), actions[i]) << keys[i];
  }
  const unsigned long dialogKeys[] = {19, 20, 21, 22, 23, 24, 69, 0};
  const unsigned chars[] = {38, 40, 37, 39, 13, 24, 69, 0};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(GetKeyPressChar(dialogKeys[i]), chars[i]);
}

// Records what the handlers ask of the view, the controller and a dialog.
// The work space names its track store apart from the controller's own
// track recorder, whose type differs.
struct WorkSpaceSide : IVxWorkSpaceServices {
  IVxTrackStore* store = nullptr;
  IVxTrackStore* GetTrackProc() override { return store; }
};

struct Targets : IVxNaviViewInput, CVxCommand, WorkSpaceSide, IVxTrackStore, IAbstractVXDialog {
  Targets() { store = this; }
  std::vector<std::string> calls;
  int hotKey = -1;
  void KeyDown(int action, unsigned key) override { Log("view.KeyDown", action, key); }
  void KeyUp(int action, unsigned key) override { Log("view.KeyUp", action, key); }
  void LButtonDown(int x, int y) override { Log("view.LButtonDown", x, unsigned(y)); }
  void LButtonUp(int x, int y) override { Log("view.LButtonUp", x, unsigned(y)); }
  void MouseMove(int x, int y) override { Log("view.MouseMove", x, unsigned(y)); }
  void GestureStart() override { calls.push_back("view.GestureStart"); }
  void GestureStop() override { calls.push_back("view.GestureStop"); }
  void GestureChange(int x, int y, double a, double b) override {
    Log("view.GestureChange", x, unsigned(y));
    calls.back() += " " + std::to_string(a) + " " + std::to_string(b);
  }
  void SetProcState(int state) override { Log("view.SetProcState", state, 0); }
  void Render(int d, int f, unsigned m) override {
    Log("view.Render", d, unsigned(f));
    calls.back() += " " + std::to_string(int(m));
  }
  void SetPlaySounds(bool play) override { Log("SetPlaySounds", play, 0); }
  void SetShowPopupWindow(int mode) override { Log("SetShowPopupWindow", mode, 0); }
  void SetPhoneLineState(int level) override { Log("SetPhoneLineState", level, 0); }
  void SetPowerState(int level, bool charging) override { Log("SetPowerState", level, charging); }
  // The work space's and the controller's timers both land here.
  void OnTimer() override { calls.push_back("OnTimer"); }
  int ExecuteHotKey(unsigned key) override { return static_cast<int>(key) == hotKey; }
  void SetScreenMessage(const vxchar*) override { calls.push_back("SetScreenMessage"); }
  void SaveSettings(bool all) override { Log("SaveSettings", all, 0); }
  bool AddCoords(double lat, double lon, float state, int alt, int flag) override {
    Log("AddCoords", static_cast<int>(lat * 10 + lon), static_cast<unsigned>(state + alt + flag));
    return true;
  }
  void Paint() override { calls.push_back("dlg.Paint"); }
  void KeyDown(int key, int, int) override { Log("dlg.KeyDown", key, 0); }
  void KeyPress(int key) override { Log("dlg.KeyPress", key, 0); }
  void LButtonDown(int flags, int x, int y) override { DialogLog("dlg.LButtonDown", flags, x, y); }
  void LButtonUp(int flags, int x, int y) override { DialogLog("dlg.LButtonUp", flags, x, y); }
  void MouseMove(int flags, int x, int y) override { DialogLog("dlg.MouseMove", flags, x, y); }
  void ProcessTimers(uint32_t tick) override { Log("dlg.ProcessTimers", int(tick), 0); }
  void DialogLog(const char* what, int flags, int x, int y) {
    Log(what, flags, unsigned(x));
    calls.back() += " " + std::to_string(y);
  }
  void Close(int r) override { Log("dlg.Close", r, 0); }
  void Log(const char* what, int a, unsigned b) {
    calls.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b));
  }
};

class HandlerTest : public QueueTest {
 protected:
  void SetUp() override {
    QueueTest::SetUp();
    VxSetNaviViewInput(&t);
    VxSetCommandProcessor(&t);
    VxSetWorkSpaceServices(&t);
  }
  void TearDown() override {
    VxSetNaviViewInput(nullptr);
    VxSetCommandProcessor(nullptr);
    VxSetWorkSpaceServices(nullptr);
    SetExitMainLoop(false);
    SetTimerInterval(20);
    QueueTest::TearDown();
  }
  bool Main(unsigned code, intptr_t p1 = 0, intptr_t p2 = 0, intptr_t p3 = 0) {
    tagSystemMsg m{code, 0, p1, p2, p3, 0, 45.5, 3.0, 0, 0};
    return LibMainHandler(nullptr, m);
  }
  Targets t;
};

TEST_F(HandlerTest, TimerIntervalHasA20MsFloor) {
  const struct { intptr_t p1; uint32_t interval; } cases[] = {{5, 20}, {19, 20}, {20, 20}, {100, 100}, {-1, 0xFFFFFFFFu}};
  for (const auto& c : cases) {
    Main(SET_TIMER_INT, c.p1);
    EXPECT_EQ(GetTimerInterval(), c.interval) << c.p1;
  }
}

TEST_F(HandlerTest, KeyDownGoesToHotKeysThenTheViewAndMinusEndsTheProgram) {
  t.hotKey = 24;
  EXPECT_FALSE(Main(KEY_DOWN, 24));
  EXPECT_FALSE(Main(KEY_DOWN, 19));
  EXPECT_FALSE(GetExitMainLoop());
  EXPECT_FALSE(Main(KEY_DOWN, 69));
  EXPECT_TRUE(GetExitMainLoop());
  EXPECT_EQ(t.calls, (std::vector<std::string>{"view.KeyDown 3 19", "SetScreenMessage"}));
}

// p5 and p6 of every message here are 45.5 and 3.0.
TEST_F(HandlerTest, EachCodeReachesItsReceiverWithItsParameters) {
  const struct {
    unsigned code;
    intptr_t p1, p2;
    std::vector<std::string> calls;
  } cases[] = {
      {SAVESETTINGS, 0, 0, {"SaveSettings 1 0"}},
      {KEY_UP, 19, 0, {"view.KeyUp 3 19"}},
      {MOUSE_DOWN, 10, 20, {"view.LButtonDown 10 20"}},
      {MOUSE_UP, 11, 21, {"view.LButtonUp 11 21"}},
      {MOUSE_MOVE, 12, 22, {"view.MouseMove 12 22"}},
      {GEST_INIT, 1, 0, {"view.GestureStop", "view.Render 3 1 -1"}},
      {GEST_INIT, 0, 0, {"view.GestureStart"}},
      {GEST_INIT, 2, 0, {"view.GestureStart"}},
      {GEST_CHANGE, 5, 6, {"view.GestureChange 5 6 45.500000 3.000000", "view.Render 1 1 -1"}},
      {JAVA_TIMER, 0, 0, {"OnTimer", "OnTimer"}},
      {MUTE, 0, 0, {"SetPlaySounds 1 0"}},
      {MUTE, 1, 0, {"SetPlaySounds 0 0"}},
      {SHOWPOPUP, 7, 0, {"SetShowPopupWindow 2 0"}},
      {SHOWPOPUP, 0, 0, {"SetShowPopupWindow 0 0"}},
      {REDRAW, 0, 0, {"view.Render 3 1 -1"}},
      {PHONELINESTATE, 3, 0, {"SetPhoneLineState 3 0"}},
      {BATTERYSTATE, 50, 1, {"SetPowerState 50 1"}},
      {BATTERYSTATE, 40, 0, {"SetPowerState 40 0"}},
      {SET_SLEEP_STATE, 7, 0, {"view.SetProcState 1 0"}},
      {SET_SLEEP_STATE, 0, 0, {"view.SetProcState 0 0"}},
  };
  for (const auto& c : cases) {
    t.calls.clear();
    EXPECT_FALSE(Main(c.code, c.p1, c.p2)) << c.code;
    EXPECT_EQ(t.calls, c.calls) << c.code << " " << c.p1;
  }
}

TEST_F(HandlerTest, ShutdownEndsTheLoopAndGpsReachesTheTrack) {
  EXPECT_FALSE(Main(ONGPS, 2, 100, 3));
  EXPECT_TRUE(Main(SHUTDOWN));
  EXPECT_EQ(t.calls, (std::vector<std::string>{"AddCoords 458 103"}));
}

TEST_F(HandlerTest, PollingReportsTheExitOnceThenLeavesTheQueueAlone) {
  AddSystemMessage(REDRAW);
  EXPECT_EQ(LibProcess(), 0);
  AddSystemMessage(SHUTDOWN);
  EXPECT_EQ(LibProcess(), 1);
  AddSystemMessage(KEY_DOWN, 19);
  EXPECT_EQ(LibProcess(), 0);
  EXPECT_EQ(t.calls, (std::vector<std::string>{"view.Render 3 1 -1"}));  // the key stays queued
}

TEST_F(HandlerTest, TheTimedLoopTicksTheTimerWithEmptyParameters) {
  vx_set_tick_source(nullptr);  // the loop measures its own sleeps
  g_seen.clear();
  WaitSystemMessages(nullptr, [](IAbstractVXDialog*, tagSystemMsg msg) {
    g_seen.push_back(msg);
    return msg.code == JAVA_TIMER;
  }, false);
  ASSERT_EQ(Codes(g_seen), (std::vector<uint32_t>{JAVA_TIMER}));
  EXPECT_EQ(g_seen[0].p1 | g_seen[0].p2 | g_seen[0].p3 | g_seen[0].p4, 0);
  EXPECT_EQ(g_seen[0].p5 + g_seen[0].p6 + g_seen[0].p7 + g_seen[0].p8, 0.0);
}

TEST_F(HandlerTest, ObtainedBlocksAreFreedAndANullOneIsLeftAlone) {
  std::vector<tagSystemMsg> got;
  static std::vector<tagSystemMsg>* sink = &got;
  LIB_SetSystemMessageReceiver(OBTAIN_DATA, [](const tagSystemMsg& m) { sink->push_back(m); });
  Main(OBTAIN_DATA, reinterpret_cast<intptr_t>(std::malloc(4)), 4);
  Main(OBTAIN_DATA, reinterpret_cast<intptr_t>(std::malloc(4)), 0);  // freed, not handed on
  Main(OBTAIN_DATA, 0, 4);
  LIB_SetSystemMessageReceiver(OBTAIN_DATA, nullptr);
  EXPECT_EQ(got.size(), 1u);
}

// In a modal loop input goes to the dialog, the controller's messages to
// the controller, and the view's gestures and keys up nowhere.
TEST_F(HandlerTest, ModalCodesReachTheDialogOrTheController) {
  g_tick = 4321;
  const struct {
    unsigned code;
    intptr_t p1, p2;
    std::vector<std::string> calls;
  } cases[] = {
      {KEY_PRESS, 65, 0, {"dlg.KeyPress 65 0"}},
      {MOUSE_DOWN, 10, 20, {"dlg.LButtonDown 1 10 20"}},
      {MOUSE_UP, 11, 21, {"dlg.LButtonUp 1 11 21"}},
      {MOUSE_MOVE, 12, 22, {"dlg.MouseMove 1 12 22"}},
      {REDRAW, 0, 0, {"dlg.Paint"}},
      {JAVA_TIMER, 0, 0, {"dlg.ProcessTimers 4321 0"}},
      {SAVESETTINGS, 0, 0, {"SaveSettings 1 0"}},
      {MUTE, 1, 0, {"SetPlaySounds 0 0"}},
      {BATTERYSTATE, 50, 1, {"SetPowerState 50 1"}},
      {PHONELINESTATE, 3, 0, {"SetPhoneLineState 3 0"}},
      {SHOWPOPUP, 1, 0, {"SetShowPopupWindow 2 0"}},
      {ONGPS, 2, 100, {"AddCoords 458 102"}},
      {KEY_UP, 19, 0, {}},
      {GEST_INIT, 0, 0, {}},
      {SET_SLEEP_STATE, 1, 0, {}},
  };
  for (const auto& c : cases) {
    t.calls.clear();
    LibModalHandler(&t, tagSystemMsg{c.code, 0, c.p1, c.p2, 0, 0, 45.5, 3.0, 0, 0});
    EXPECT_EQ(t.calls, c.calls) << c.code << " " << c.p1;
  }
  EXPECT_FALSE(GetModalEndFlag());
}

TEST_F(HandlerTest, ModalKeysGoToTheDialog) {
  const struct { intptr_t key; const char* call; } cases[] = {
      {69, "dlg.KeyDown 69 0"}, {19, "dlg.KeyDown 38 0"}, {0, "dlg.Paint"}};
  for (const auto& c : cases) {
    t.calls.clear();
    LibModalHandler(&t, tagSystemMsg{KEY_DOWN, 0, c.key, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(t.calls, (std::vector<std::string>{c.call}));
  }
  EXPECT_FALSE(GetExitMainLoop());
}

TEST_F(HandlerTest, ModalEndKeepsSocketsAndOwnedDataThenOneTrailingKeyDown) {
  // A socket completion that closes the dialog while another is pending.
  LIB_SetSystemMessageReceiver(SOCKET, [](const tagSystemMsg& m) {
    if (m.p1 == 5) ModalProcessSystemMessages(nullptr);
  });
  PostAt(100, SOCKET, 5);
  PostAt(100, SOCKET, 4);
  PostAt(100, MOUSE_DOWN, 1, 1);
  PostAt(100, KEY_DOWN, 22);
  g_tick = 100;
  AddSystemMessage(OBTAIN_STRING, reinterpret_cast<intptr_t>(std::calloc(4, 2)), 3);
  PostAt(100, SET_TIMER_INT, 40);
  PostAt(100, BATTERYSTATE, 10);
  ModalProcessSystemMessages(&t);
  EXPECT_FALSE(GetModalEndFlag());
  AddSystemMessage(KEY_DOWN);  // what the modal window posts once its loop is over
  LIB_SetSystemMessageReceiver(SOCKET, nullptr);
  auto rest = DrainAll();
  ASSERT_EQ(Codes(rest), (std::vector<uint32_t>{SOCKET, KEY_DOWN, OBTAIN_STRING,
                                                SET_TIMER_INT, BATTERYSTATE}));
  EXPECT_EQ(rest[0].p1, 4);
  EXPECT_EQ(rest[1].p1, 0);
  std::free(reinterpret_cast<void*>(rest[2].p1));
  EXPECT_TRUE(t.calls.empty());  // the input never reached the dialog
}

TEST_F(HandlerTest, CloseActiveDialogEndsTheModalLoop) {
  PostAt(100, CLOSE_ACTIVE_DLG);
  PostAt(200, KEY_PRESS, 65);
  ModalProcessSystemMessages(&t);
  EXPECT_EQ(t.calls, (std::vector<std::string>{"dlg.Close 2 0"}));
  EXPECT_TRUE(DrainAll().empty());
}

}  // namespace
