// The UI context driven by scripted touches and keys over a small tree of
// command cells: the connection calls each gesture makes, the tick sound,
// drags past squared distance 4, key repeat on the tick seam, the timer
// listeners, the screen-shaped layout names, and a connection that replaces
// the layout from inside its command.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/time/tick_clock.h"
#include "gui/context/recording_connection.h"
#include "gui/context/ui_context.h"
#include "gui/widgets/image_label.h"
#include "platform/command_interface.h"
#include "platform/device_data.h"

namespace {

using guitest::Connection;
using guitest::g_log;
using guitest::Log;
using guitest::Ticks;

// A window that takes drags.
class Draggable : public VXWindow {
 public:
  using VXWindow::VXWindow;
  // Accepting the start is what lets the later moves arrive; the counter therefore holds the moves
  // delivered after the start, not the one that began the drag.
  bool OnDragStart(const vxPoint&) override { return true; }
  void OnDragMove(const vxPoint&) override { ++moves; }
  int moves = 0;
};

// Keeps the key codes in the order they come and ignores the flag, so the first press, its repeats
// and the release would all look alike in the list.
class KeyReceiver : public VXWindow {
 public:
  using VXWindow::VXWindow;
  void OnKeyPressed(unsigned long key, bool) override { keys.push_back(key); }
  std::vector<unsigned long> keys;
};

// The clock of the key repeat test. It is a global read by a plain function because the tick seam
// is given a function, not an object with state.
uint32_t g_now = 1000;
uint32_t Now() { return g_now; }

// 800 x 480: cells A (0,0)-(100,50), B (100,0)-(200,50), "skip_invoke" over
// a drag area (0,100)-(100,150), "ok_hidden" (200,0)-(300,50), "_hidden"
// (300,0)-(400,50).
class Gestures : public ::testing::Test {
 protected:
  void SetUp() override {
    // The processor is in place before the tree is built, and the log is emptied last, so that
    // nothing recorded while building counts in a test.
    VxSetCommandProcessor(&ticks);
    context.SetConnection(&connection);
    Build();
    g_log = Log();
  }
  // The processor points at a member of the fixture, so the global pointer has to be cleared
  // before that member is destroyed.
  void TearDown() override { VxSetCommandProcessor(nullptr); }

  // Every cell is 100 x 50, so the position alone fixes the rectangle that the tests touch.
  VXImageLabel* Cell(VXWindow* parent, const char16_t* command, int x, int y) {
    VXImageLabel* cell = new VXImageLabel(&context, parent);
    cell->SetCommand(command);
    parent->AddChild(cell);
    cell->SetPosition(vxPoint{x, y});
    cell->SetSize(100, 50);
    return cell;
  }
  // Builds a complete new tree and hands it to the context at the end. It may run more than once
  // in a test, and each run replaces the root and points drag at the new area.
  void Build() {
    di::IntrusivePtr<VXWindow> root(new VXWindow(&context, nullptr));
    root->SetSize(800, 480);
    Cell(root.get(), u"cmd_a", 0, 0);
    Cell(root.get(), u"cmd_b", 100, 0);
    Draggable* area = new Draggable(&context, root.get());
    root->AddChild(area);
    area->SetPosition(vxPoint{0, 100});
    area->SetSize(100, 50);
    drag = area;
    // Added after the drag area and at the same place, so a touch at (50, 125) lies in both. The
    // area still has to get the drag, and the cell must send no command.
    Cell(root.get(), u"skip_invoke", 0, 100);
    Cell(root.get(), u"ok_hidden", 200, 0);
    Cell(root.get(), u"_hidden", 300, 0);
    context.SetRoot(root);
  }
  int Down(int x, int y) { return context.OnLButtonDown(0, vxPoint{x, y}); }
  int Up(int x, int y) { return context.OnLButtonUp(0, vxPoint{x, y}); }

  Ticks ticks;
  Connection connection;
  VXUIContext context;
  Draggable* drag = nullptr;
};

// The cases share one context and run in order. A press on A released on B gives only the "down"
// call, although the release still returns 1. At x = 100 the touch lies on the common edge of A
// and B, and neither takes it.
TEST_F(Gestures, TapsAndPressesAsTheConnectionSeesThem) {
  const struct {
    const char* what;
    bool anyCellFirst;
    int downX, downY, upX, upY;
    int downResult, upResult;
    std::vector<std::string> calls;
    int ticks;
  } cases[] = {
      {"tap on A", false, 50, 25, 50, 25, 1, 1, {"down cmd_a", "invoke cmd_a"}, 1},
      {"press A, release on B", false, 50, 25, 150, 25, 1, 1, {"down cmd_a"}, 1},
      {"empty space with a focus", true, 500, 300, 500, 300, 1, 0, {}, 1},
      {"empty space without focus", false, 500, 300, 500, 300, 0, 0, {}, 0},
      {"tap on ok_hidden", false, 250, 25, 250, 25, 1, 1, {"down ok_hidden", "invoke ok"}, 1},
      {"tap on _hidden", false, 350, 25, 350, 25, 1, 1, {"down _hidden", "invoke _hidden"}, 1},
      {"skip_invoke passed over", false, 50, 125, 50, 125, 0, 0, {}, 0},
      {"on the border line", false, 100, 25, 100, 25, 0, 0, {}, 0},
  };
  for (const auto& c : cases) {
    g_log = Log();
    if (c.anyCellFirst) {
      context.SetAnyCellActive();
      // Without a focus this case would be the same as the one on empty space without focus, so
      // the test stops here.
      ASSERT_NE(context.GetFocus(), nullptr) << c.what;
    }
    EXPECT_EQ(Down(c.downX, c.downY), c.downResult) << c.what;
    // Read between press and release: it is the press on empty space that drops the focus, and
    // this is why it returns 1 and ticks once.
    EXPECT_TRUE(!c.anyCellFirst || context.GetFocus() == nullptr) << c.what;
    EXPECT_EQ(Up(c.upX, c.upY), c.upResult) << c.what;
    EXPECT_EQ(g_log.calls, c.calls) << c.what;
    EXPECT_EQ(g_log.ticks, c.ticks) << c.what;
    EXPECT_EQ(context.GetFocus(), nullptr) << c.what;
    EXPECT_FALSE(context.InHandler());
  }
}

TEST_F(Gestures, ADisabledCommandTakesNoTouch) {
  // The name differs in case from the cell's "cmd_a" and must still find it.
  context.EnableByInvoke(u"CMD_A", false);
  EXPECT_EQ(Down(50, 25), 0);
  Up(50, 25);
  EXPECT_TRUE(g_log.calls.empty());
  context.EnableByInvoke(u"cmd_a", true);
  Down(50, 25);
  Up(50, 25);
  EXPECT_EQ(g_log.calls, (std::vector<std::string>{"down cmd_a", "invoke cmd_a"}));
}

TEST_F(Gestures, AToggleSendsAPressWhenSwitchedOnAndAClickWhenSwitchedOff) {
  VXImageLabel* toggle = new VXImageLabel(&context, context.GetRoot());
  CPropertyContainer props;
  props.SetProperty(u"name", u"T");
  props.SetProperty(u"toggle", u"1");
  props.SetProperty(u"invoke", u"cmd_t");
  toggle->LoadFromProperties(&props);
  context.GetRoot()->AddChild(toggle);
  toggle->SetPosition(vxPoint{500, 0});
  toggle->SetSize(100, 50);
  // Each step is half a tap. The first press switches the toggle on and sends "down"; its release
  // sends nothing and leaves the cell active. The second press only switches it off, and the
  // release after it sends "invoke" and ends the active state.
  const struct {
    bool down;
    const char* call;  // null: nothing sent
    bool toggled, active;
  } steps[] = {{true, "down cmd_t", true, true},
               {false, nullptr, true, true},
               {true, nullptr, false, true},
               {false, "invoke cmd_t", false, false}};
  for (const auto& s : steps) {
    g_log = Log();
    s.down ? Down(550, 25) : Up(550, 25);
    // The message after the else branch is evaluated only when the list is not empty, so front()
    // has an element to read.
    if (s.call) { EXPECT_EQ(g_log.calls, std::vector<std::string>{s.call}); }
    else EXPECT_TRUE(g_log.calls.empty()) << g_log.calls.front();
    EXPECT_EQ(toggle->IsToggled(), s.toggled);
    EXPECT_EQ(toggle->IsActive(), s.active);
  }
  // A label without a command sends nothing and cannot be selected.
  CPropertyContainer none;
  VXImageLabel plain(nullptr, nullptr);
  // The label lives on the stack. Holding one reference keeps the count from falling to zero, and
  // the object from being deleted, when a call takes and drops a reference of its own.
  plain.AddRef();
  plain.LoadFromProperties(&none);
  EXPECT_FALSE(plain.CanSelected());
  EXPECT_FALSE(plain.OnLButtonDown(0, vxPoint{1, 1}));
  EXPECT_FALSE(plain.OnExecute(VXWindowEvent_Click));
}

TEST_F(Gestures, ADragStartsPastSquaredDistanceFour) {
  // The limit itself does not start a drag: (2, 0) gives 4 and stays a press, (2, 1) gives 5 and
  // drags.
  const struct {
    int dx, dy;
    bool drags;
  } cases[] = {{2, 0, false}, {0, -2, false}, {2, 1, true}, {1, 2, true}, {3, 0, true}};
  for (const auto& c : cases) {
    drag->moves = 0;
    Down(30, 110);
    // The move that starts a drag returns 0 and is not delivered, so the result here is 0 in every
    // case.
    EXPECT_EQ(context.OnMouseMove(0, vxPoint{30 + c.dx, 110 + c.dy}), 0);
    // This point is far past the limit (10 * 10 + 10 * 10 = 200 from the press). If the drag had
    // already begun, the move is delivered and gives 1; if not, it only starts the drag now and
    // gives 0.
    EXPECT_EQ(context.OnMouseMove(0, vxPoint{40, 120}), c.drags ? 1 : 0) << c.dx << "," << c.dy;
    EXPECT_EQ(drag->moves, c.drags ? 1 : 0);
    Up(40, 120);
  }
}

TEST_F(Gestures, FocusSelectionAndTheDrawRectangle) {
  context.SetAnyCellActive();
  VXWindow* a = context.GetFocus();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->IsSelected());
  EXPECT_TRUE(context.IsSelectedItemInPoint(vxPoint{50, 25}));
  // x = 0 is the left edge of the selected cell, and an edge does not count as inside.
  EXPECT_FALSE(context.IsSelectedItemInPoint(vxPoint{0, 25}));
  vxRect r = context.GetDrawRect();
  EXPECT_EQ(r.right, 100);
  const vxRect ext = {1, 2, 3, 4};
  context.SetExtDrawRect(&ext);
  // The given rectangle goes before the focused cell's, whose bottom would be 50.
  EXPECT_EQ(context.GetDrawRect().bottom, 4);
  context.SetExtDrawRect(nullptr);
  // The result tells whether the focus changed: false for the window that has it already, true
  // when null takes it away, which also deselects the window.
  EXPECT_FALSE(context.UpdateFocus(a));
  EXPECT_TRUE(context.UpdateFocus(nullptr));
  EXPECT_FALSE(a->IsSelected());
}

TEST_F(Gestures, KeysRepeatAfter700ThenEvery100Milliseconds) {
  // Set before the key goes down, so that the press is timed at 1000 by this clock.
  vx_set_tick_source(Now);
  SetDeviceData(800, 480, "uniq:0123456789ABCDEF", "", "1.0");
  di::IntrusivePtr<KeyReceiver> receiver(new KeyReceiver(&context, nullptr));
  context.SetKeyReceiver(receiver);
  g_now = 1000;
  context.OnKeyDown(8);
  const struct {
    uint32_t at;
    // Both limits are strict. 1700 is exactly 700 after the press and does not fire, 1701 does;
    // 1801 is exactly 100 after that and does not, 1802 does. 1950 is late and fires once, and
    // 2000 is only 50 after it.
    bool fires;
  } ticks[] = {{1700, false}, {1701, true}, {1801, false}, {1802, true}, {1950, true}, {2000, false}};
  size_t fired = 0;
  for (const auto& t : ticks) {
    g_now = t.at;
    EXPECT_EQ(context.OnTimer(555), t.fires) << t.at;
    fired += t.fires;
    EXPECT_EQ(receiver->keys.size(), fired) << t.at;
  }
  // While the key is held the static rectangle spans the 800 pixel screen set above. The release
  // empties it, delivers the key once more and ends the repeat, so the timer at 5000 adds nothing.
  EXPECT_EQ(VXUIContext::m_drawRectExt.right, 800);
  context.OnKeyPressed(8, false);
  EXPECT_EQ(VXUIContext::m_drawRectExt.right, 0);
  EXPECT_EQ(receiver->keys.size(), fired + 1);
  g_now = 5000;
  EXPECT_FALSE(context.OnTimer(555));
  EXPECT_EQ(receiver->keys.size(), fired + 1);
  // The tick source and the device data are global and would otherwise carry over into the tests
  // that follow.
  vx_set_tick_source(nullptr);
  SetDeviceData(800, 480, nullptr, "", nullptr);
}

class Listener : public VxTimerNotifierEx {
 public:
  // The comma counts the call first and then returns want; a single listener returning non-zero
  // makes the context's OnTimer true.
  int OnClientTimer(unsigned int) override { return ++calls, want; }
  int calls = 0;
  int want = 0;
};

TEST_F(Gestures, TenTimerListenersAtMost) {
  // One more than the context takes: the eleventh is dropped without an error and never called.
  Listener listeners[11];
  for (Listener& l : listeners) context.AddListener(&l);
  context.AddListener(nullptr);
  EXPECT_FALSE(context.OnTimer(555));
  for (int k = 0; k < 10; ++k) EXPECT_EQ(listeners[k].calls, 1) << k;
  EXPECT_EQ(listeners[10].calls, 0);
  listeners[3].want = 1;
  EXPECT_TRUE(context.OnTimer(555));
  // The listeners die before the fixture's context, so they are taken out here. Removing the
  // eleventh, which was not kept, must do no harm.
  for (Listener& l : listeners) context.RemoveListener(&l);
}

TEST(UIContextNames, LayoutVariantsFollowTheScreensShape) {
  const struct {
    int w, h;
    // Only a width greater than the height gives "_hor"; the square 480 x 480 screen counts as
    // vertical.
    const char* expected;
  } screens[] = {{800, 480, "menu_hor"}, {480, 480, "menu_vert"}, {480, 800, "menu_vert"}};
  for (const auto& s : screens) {
    SetDeviceData(s.w, s.h, "uniq:0123456789ABCDEF", "", "1.0");
    EXPECT_EQ(VXUIContext::FormatTemplateAlign(u"menu").GetAString(), s.expected);
  }
  EXPECT_TRUE(VXUIContext::FormatTemplateAlign(nullptr).empty());
  SetDeviceData(800, 480, nullptr, "", nullptr);
}

TEST_F(Gestures, AConnectionThatReplacesTheLayoutInsideItsCommand) {
  // Runs inside Connection::Invoke, after the call is logged and before the release returns to the
  // cell that sent it.
  connection.onInvoke = [this] { Build(); };  // the old tree goes while its cell is still releasing
  Down(50, 25);
  EXPECT_EQ(Up(50, 25), 1);
  EXPECT_EQ(g_log.calls, (std::vector<std::string>{"down cmd_a", "invoke cmd_a"}));
  // The second tap must not rebuild; it shows that the new tree takes touches.
  connection.onInvoke = nullptr;
  Down(150, 25);
  Up(150, 25);
  EXPECT_EQ(g_log.calls.back(), "invoke cmd_b");
}

class Named : public VXWindow {
 public:
  Named(VXUIContext* context, VXWindow* parent, const vxchar* name) : VXWindow(context, parent) { m_name = name; }
};

// A keyboard host: a panel of the tree holding the window "keyboard".
di::IntrusivePtr<VXWindow> HostIn(VXUIContext& context, VXWindow* parent) {
  VXWindow* host = new VXWindow(&context, parent);
  parent->AddChild(host);
  host->AddChild(new Named(&context, host, u"keyboard"));
  context.SetKeyboardHost(di::IntrusivePtr<VXWindow>(host));
  // The returned reference keeps the host alive after it has left the tree and the context, so a
  // test can still look at its windows.
  return di::IntrusivePtr<VXWindow>(host);
}

int Children(const VXWindow& w) {
  int n = 0;
  for (VXWindow* c = w.FirstChild(); c; c = c->NextSibling()) ++n;
  return n;
}

TEST(KeyboardType, ANewDefaultTypeTakesDownEveryShownKeyboard) {
  // The type is static and may be left over from another test, so it is set before any host
  // exists; the next call with "en" is then truly no change.
  VXUIContext::SetDefaultKeyboardType(u"en");
  VXUIContext first, second;
  di::IntrusivePtr<VXWindow> root1(new VXWindow(&first, nullptr)), root2(new VXWindow(&second, nullptr));
  first.SetRoot(root1);
  second.SetRoot(root2);
  di::IntrusivePtr<VXWindow> host1 = HostIn(first, root1.get());
  di::IntrusivePtr<VXWindow> host2 = HostIn(second, root2.get());

  VXUIContext::SetDefaultKeyboardType(u"en");  // the current type: nothing happens
  EXPECT_EQ(first.GetKeyboardHost(), host1.get());
  EXPECT_EQ(Children(*root1), 1);

  VXUIContext::SetDefaultKeyboardType(u"ru");
  EXPECT_EQ(VXUIContext::GetKeyboardType().GetAString(), "ru");
  EXPECT_EQ(VXUIContext::GetPrevKeyboardType().GetAString(), "en");
  for (VXUIContext* c : {&first, &second}) EXPECT_EQ(c->GetKeyboardHost(), nullptr);
  EXPECT_EQ(Children(*root1), 0) << "the host left its sibling ring";
  EXPECT_EQ(Children(*root2), 0) << "every live context switched, not only the first";
  EXPECT_FALSE(host1->GetChildByName(u"keyboard")->IsVisible());
  EXPECT_FALSE(host2->GetChildByName(u"keyboard")->IsVisible());

  VXUIContext::SetDefaultKeyboardType(nullptr);
  EXPECT_TRUE(VXUIContext::GetKeyboardType().empty()) << "null is the empty type";
}

TEST(KeyboardType, TheLastContextEmptiesTheKeyboardCache) {
  {
    VXUIContext context;
    VXUIContext::s_keyboards()[u"keyboard_hor"] = di::IntrusivePtr<VXWindow>(new VXWindow(&context, nullptr));
    // With another context alive, the end of this block would not be the end of the last one, and
    // the check below would prove nothing.
    ASSERT_EQ(VXUIContext::LiveContexts(), 1u);
  }
  EXPECT_TRUE(VXUIContext::s_keyboards().empty());
}

TEST(UIContextLife, LiveContextsAreCounted) {
  // Compared with the count at the start, not with zero, so contexts held elsewhere do not matter.
  const unsigned before = VXUIContext::LiveContexts();
  {
    VXUIContext a, b;
    EXPECT_EQ(VXUIContext::LiveContexts(), before + 2);
  }
  EXPECT_EQ(VXUIContext::LiveContexts(), before);
}

}  // namespace
