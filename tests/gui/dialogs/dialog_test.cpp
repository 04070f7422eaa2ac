// The dialog base run through the real modal loop: result codes, taps that
// close a bare dialog, the timer pass (order, strict due test, a timer that
// kills itself), swallowed input, a child on top of its parent, rectangles
// in percent, backgrounds, and the frame handed over on every paint.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/text/font_library.h"
#include "graphics/text/square_font.h"
#include "graphics/text/text_font.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/system_buffer.h"
#include "graphics/viewport/viewport.h"
#include "gui/dialogs/dialog.h"
#include "platform/device_data.h"
#include "platform/system_message.h"
#include "support/modal_ticks.h"
#include "support/png_file.h"

namespace {

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDeviceData(800, 480, nullptr, "", nullptr);
    vxtest::DrainQueue();
    VXDialog::dialogscounter = 0;
  }
  void TearDown() override { vxtest::DrainQueue(); }
};

// A dialog whose handlers log what reaches them.
class Logged : public VXDialog {
 public:
  Logged() : VXDialog(nullptr, nullptr) {}
  std::vector<std::string> log;
  void ProcessTimers(uint32_t tick) override {
    m_passTick = tick;
    VXDialog::ProcessTimers(tick);
  }
  int OnTimer(unsigned id) override {
    std::string line = "timer " + std::to_string(id);
    if (logTimerTicks) line += " at +" + std::to_string(m_passTick - logTimerTicksFrom);
    log.push_back(line);
    if (id == killSelf) KillTimer(id);
    if (id == closeOn) Close(closeCode);
    return 1;
  }
  int OnKeyDown(unsigned key, unsigned, unsigned) override {
    log.push_back("key " + std::to_string(key));
    return 1;
  }
  int OnKeyUp(unsigned key, unsigned, unsigned) override {
    log.push_back("keyup " + std::to_string(key));
    return 7;
  }
  int OnMouseWheel(unsigned, short delta, const vxPoint&) override {
    log.push_back("wheel " + std::to_string(delta));
    return 8;
  }
  int OnLButtonDown(unsigned flags, const vxPoint& p) override {
    log.push_back("down " + std::to_string(p.x));
    if (bareTap) return VXDialog::OnLButtonDown(flags, p);
    if (closeOnTap) Close(-1);
    return 1;
  }
  int OnSize(unsigned, int cx, int cy) override {
    log.push_back("size " + std::to_string(cx) + "x" + std::to_string(cy));
    return 0;
  }
  int OnInitDialog() override { return refuse ? 0 : 1; }
  unsigned killSelf = 0, closeOn = 0;
  int closeCode = -1;
  bool closeOnTap = false, bareTap = false, refuse = false, logTimerTicks = false;
  uint32_t logTimerTicksFrom = 0;

 private:
  uint32_t m_passTick = 0;
};

TEST_F(Dialogs, ABareDialogClosesOnTheFirstTapKeepingItsCode) {
  struct Case {
    int preset;  // 0 none, 1 OnOK, 2 OnCancel then Close(-1), 3 Close(5)
    int expected;
  } cases[] = {{0, 2}, {1, 1}, {2, 2}, {3, 5}};
  for (const Case& c : cases) {
    VXDialog dialog(nullptr, nullptr);
    if (c.preset == 1) dialog.OnOK();
    if (c.preset == 2) {
      dialog.OnCancel();
      dialog.Close(-1);
    }
    if (c.preset == 3) dialog.Close(5);
    VXDialog::dialogscounter = 0;
    vxtest::PostTap(10, 10);
    EXPECT_EQ(dialog.DoModal(), c.expected) << c.preset;
    EXPECT_EQ(VXDialog::dialogscounter, 0) << c.preset;
    EXPECT_FALSE(dialog.IsAlive());
    EXPECT_EQ(dialog.GetSystemDialog(), nullptr);
  }
}

TEST_F(Dialogs, TimersFireInIdOrderOnlyPastTheirPeriod) {
  Logged dialog;
  dialog.Create();
  vxtest::FixedClocks clocks(1000);
  EXPECT_EQ(dialog.SetTimer(3, 100), 1);
  EXPECT_EQ(dialog.SetTimer(1, 100), 1);
  EXPECT_EQ(dialog.SetTimer(1, 5), 0);  // the first period stays
  EXPECT_EQ(dialog.RunTimers(1100), 0);  // at equality nothing is due
  EXPECT_TRUE(dialog.log.empty());
  EXPECT_EQ(dialog.RunTimers(1101), 1);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"timer 1", "timer 3"}));
  dialog.log.clear();
  EXPECT_EQ(dialog.RunTimers(1106), 0);  // a period of 5 would be due here
  EXPECT_EQ(dialog.KillTimer(3), 1);
  EXPECT_EQ(dialog.KillTimer(3), 0);
  // A timer that kills itself in its handler; the pass goes on safely.
  dialog.killSelf = 1;
  dialog.SetTimer(2, 0);
  EXPECT_EQ(dialog.RunTimers(1300), 1);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"timer 1", "timer 2"}));
  EXPECT_FALSE(dialog.HasTimer(1));
  EXPECT_TRUE(dialog.HasTimer(2));
  dialog.Close(-1);
  dialog.log.clear();
  EXPECT_EQ(dialog.RunTimers(2000), 0);  // a closed dialog has no timer pass
  EXPECT_TRUE(dialog.log.empty());
}

TEST_F(Dialogs, TheModalLoopTicksTheTimersUntilOneClosesTheDialog) {
  vxtest::ModalTicks ticks(50);
  Logged dialog;
  dialog.closeOn = 7;
  dialog.closeCode = 9;
  dialog.SetTimer(7, 120);  // due on the third pass after the start, 150 ms
  ticks.Start();
  EXPECT_EQ(dialog.DoModal(), 9);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"timer 7"}));
  EXPECT_EQ(ticks.Passes(), 4);  // passes 0, 1, 2 and the one that fired
}

TEST_F(Dialogs, InputDuringAWaitIsSwallowed) {
  vxtest::FixedClocks clocks(5000);
  Logged dialog;
  dialog.Create();
  dialog.SetWait(100);
  dialog.KeyDown(13, 0, 0);
  vxtest::TestTick() = 5100;  // still waiting: the tick is at most the end
  dialog.LButtonDown(1, 4, 4);
  EXPECT_TRUE(dialog.log.empty());
  vxtest::TestTick() = 5101;
  dialog.KeyDown(13, 0, 0);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"key 13"}));
}

TEST_F(Dialogs, AChildTakesItsParentsInputAndClosesWithIt) {
  Logged parent, child;
  parent.Show();  // open and counted, in whatever loop delivers it input
  child.Create();
  // The child's own modal run: the parent is disabled, its taps reach the
  // child, and closing the parent closes the child and ends the run.
  EXPECT_EQ(VXDialog::dialogscounter, 1);
  vxtest::ModalTicks ticks(20);
  int counterInside = -1;
  ticks.beforePass = [&](int pass) {
    if (pass == 0) {
      EXPECT_FALSE(parent.IsEnabled());
      parent.LButtonDown(1, 33, 0);  // reaches the child
      counterInside = VXDialog::dialogscounter;
    }
    if (pass == 1) parent.Close(-1);
  };
  ticks.Start();
  child.DoModal(&parent);
  EXPECT_EQ(counterInside, 2);
  EXPECT_EQ(VXDialog::dialogscounter, 0);  // down by two
  EXPECT_EQ(child.log, (std::vector<std::string>{"down 33"}));
  EXPECT_TRUE(parent.log.empty());
  EXPECT_FALSE(child.IsAlive());
  EXPECT_EQ(child.GetParent(), &parent);
}

TEST_F(Dialogs, RectanglesInPercentOfThePortraitScreen) {
  SetDeviceData(480, 800, nullptr, "", nullptr);
  Logged dialog;
  EXPECT_EQ(dialog.GetDlgRect().right, 480);  // the full screen at construction
  dialog.SetDlgRect(0, 0, 50, 100, true);
  const vxRect r = dialog.GetDlgRect();
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 240);
  EXPECT_EQ(r.bottom, 800);
  EXPECT_EQ(dialog.SetDlgRect(0, 0, 240, 800, false), 0);  // unchanged: no OnSize
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"size 240x800"}));
  dialog.SetDlgRect(-1, 3, -50, 7, true);  // truncation toward zero
  EXPECT_EQ(dialog.GetDlgRect().left, -4);
  EXPECT_EQ(dialog.GetDlgRect().right, -240);
  EXPECT_EQ(dialog.GetDlgRect().top, 24);
}

std::vector<VIEWPORT*> g_handed;

TEST_F(Dialogs, BackgroundsAndTheFrameHandedOverOnPaint) {
  VIEWPORT* frame = CreateViewport(nullptr, 8, 4);
  VIEWPORT* map = CreateViewport(nullptr, 8, 4);
  FillViewport(map, 0x123456);
  VXDialog::SetBuffViewPort(frame);
  VXDialog dialog(vxRect{0, 0, 8, 4}, nullptr, nullptr);
  VXDialog::back_vp = nullptr;
  dialog.PrepareViewPort(VXDialog::cur_vp, 0, 0x00FF00, nullptr);
  const uint16_t green = GetViewportLine(frame, 2)[3];
  VXDialog::back_vp = map;
  dialog.PrepareViewPort(VXDialog::cur_vp, 0, 0x00FF00, nullptr);
  EXPECT_EQ(GetViewportLine(frame, 2)[3], GetViewportLine(map, 2)[3]);
  EXPECT_NE(GetViewportLine(frame, 2)[3], green);
  dialog.PrepareViewPort(VXDialog::cur_vp, 2, 0x00FF00, nullptr);
  EXPECT_EQ(GetViewportLine(frame, 0)[0], green);

  g_handed.clear();
  VxSetPaintHandOver(nullptr, [](VIEWPORT* vp, int) { g_handed.push_back(vp); });
  vxtest::PostTap(1, 1);
  dialog.DoModal();  // the first paint and the one the tap asks for
  VxSetPaintHandOver(nullptr, nullptr);
  ASSERT_FALSE(g_handed.empty());
  for (VIEWPORT* vp : g_handed) EXPECT_EQ(vp, frame);
  VXDialog::SetBuffViewPort(nullptr);
  VXDialog::back_vp = nullptr;
  DeleteViewport(frame);
  DeleteViewport(map);
}

// One run through the real modal loop, 50 ms a timer pass: what the test
// does before the run and before each pass, and what the run gives.
struct ModalCase {
  const char* name;
  uint32_t startTick;
  std::function<void(Logged& dialog)> before;
  std::function<void(Logged& dialog, Logged& parent, int pass)> during;
  bool onParent;  // run with DoModal(&parent), the parent shown first
  int result;
  std::vector<std::string> log;
  std::vector<std::string> parentLog;
};

std::string Returned(const char* what, int value) { return std::string(what) + " returned " + std::to_string(value); }

// Waiting up to start + 50: the taps handled at start and at +50 are
// swallowed, the one at +100 closes the dialog.
ModalCase WaitCase(const char* name, uint32_t start) {
  return {name,
          start,
          [](Logged& d) {
            d.bareTap = true;
            d.SetWait(50);
            vxtest::PostTap(1, 1);
          },
          [](Logged& d, Logged&, int pass) {
            if (pass == 0) {
              d.log.push_back(Returned("KeyUp", d.KeyUp(13, 0, 0)));
              d.log.push_back(Returned("MouseWheel", d.MouseWheel(0, 120, tagPOINT{0, 0})));
              vxtest::PostTap(2, 2);
            }
            if (pass == 1) vxtest::PostTap(3, 3);
          },
          false,
          2,
          {"KeyUp returned 1", "MouseWheel returned 1", "down 3"},
          {}};
}

const ModalCase kModalCases[] = {
    {"a bare dialog's first tap", 1000000, [](Logged& d) { d.bareTap = true, vxtest::PostTap(10, 10); }, nullptr,
     false, 2, {"down 10"}, {}},
    {"OnOK", 1000000, nullptr, [](Logged& d, Logged&, int pass) { if (pass == 1) d.OnOK(); }, false, 1, {}, {}},
    {"OnOK, then a close of the closed dialog", 1000000, nullptr,
     [](Logged& d, Logged&, int pass) {
       if (pass == 1) d.OnOK(), d.Close(-1);
     },
     false, 1, {}, {}},
    {"Close(-1) after OnCancel keeps 2", 1000000, [](Logged& d) { d.Close(7); },
     [](Logged& d, Logged&, int pass) {
       if (pass == 1) d.OnCancel(), d.Close(-1);
     },
     false, 2, {}, {}},
    {"Close(5)", 1000000, nullptr, [](Logged& d, Logged&, int pass) { if (pass == 2) d.Close(5); }, false, 5, {}, {}},
    {"a second SetTimer keeps the first period", 1000000,
     [](Logged& d) {
       d.log.push_back(Returned("SetTimer", d.SetTimer(1, 100)));
       d.log.push_back(Returned("SetTimer", d.SetTimer(1, 10)));
       d.closeOn = 1, d.closeCode = 9;
     },
     nullptr, false, 9, {"SetTimer returned 1", "SetTimer returned 0", "timer 1 at +150"}, {}},
    {"timers 3 and 1 due in one pass: 1 first; at last + period none is due", 1000000,
     [](Logged& d) {
       d.SetTimer(3, 100), d.SetTimer(1, 100);
       d.closeOn = 3, d.closeCode = 9;
     },
     nullptr, false, 9, {"timer 1 at +150", "timer 3 at +150"}, {}},
    // last + period wraps to 100: due by the time passed, 200 ms is not
    // enough and 250 ms is.
    {"a period across the tick wrap", 0xFFFFFF9Cu,
     [](Logged& d) {
       d.SetTimer(1, 200);
       d.closeOn = 1, d.closeCode = 9;
     },
     nullptr, false, 9, {"timer 1 at +250"}, {}},
    WaitCase("input during SetWait", 1000000),
    WaitCase("input during a SetWait that ends past the tick wrap", 0xFFFFFFECu),
    {"a child takes its parent's input and closes with it", 1000000, nullptr,
     [](Logged&, Logged& parent, int pass) {
       if (pass == 0) {
         parent.LButtonDown(1, 33, 0);
         parent.KeyDown(13, 0, 0);
         parent.log.push_back(Returned("KeyUp", parent.KeyUp(4, 0, 0)));
         parent.log.push_back(Returned("MouseWheel", parent.MouseWheel(0, -1, tagPOINT{5, 5})));
       }
       if (pass == 1) parent.Close(-1);
     },
     true, 2, {"down 33", "key 13", "keyup 4", "wheel -1"}, {"KeyUp returned 7", "MouseWheel returned 8"}},
    {"a run refused by OnInitDialog", 1000000, [](Logged& d) { d.refuse = true; }, nullptr, false, 2, {}, {}},
};

TEST_F(Dialogs, RunsThroughTheModalLoopGiveTheirResultsAndLeaveTheCountAsItWas) {
  for (const ModalCase& c : kModalCases) {
    SCOPED_TRACE(c.name);
    VXDialog::dialogscounter = 0;
    int lowest = 0;
    auto watch = [&lowest] { lowest = std::min(lowest, VXDialog::dialogscounter); };
    {
      vxtest::ModalTicks ticks(50);
      vxtest::TestTick() = c.startTick;
      Logged parent, dialog;
      dialog.logTimerTicks = true;
      dialog.logTimerTicksFrom = c.startTick;
      if (c.before) c.before(dialog);
      ticks.beforePass = [&](int pass) {
        watch();
        if (c.during) c.during(dialog, parent, pass);
        watch();
      };
      if (c.onParent) EXPECT_EQ(parent.Show(), 0);
      ticks.Start();
      EXPECT_EQ(c.onParent ? dialog.DoModal(&parent) : dialog.DoModal(), c.result);
      EXPECT_EQ(dialog.log, c.log);
      EXPECT_EQ(parent.log, c.parentLog);
      // A refused run stays open and counted until it is closed.
      EXPECT_EQ(VXDialog::dialogscounter, dialog.refuse ? 1 : 0);
      EXPECT_EQ(dialog.IsAlive(), dialog.refuse);
      for (int i = 0; i < 2; ++i) {
        dialog.Close(-1);
        parent.Close(-1);
        watch();
        EXPECT_EQ(VXDialog::dialogscounter, 0);
      }
      EXPECT_EQ(dialog.GetResult(), c.result);
    }
    watch();
    EXPECT_EQ(VXDialog::dialogscounter, 0);
    EXPECT_EQ(lowest, 0);
  }
}

// The handler of timer 1 kills itself and timer 3, sets timer 3 again and a
// new timer 5: the pass goes on over the ids it began with, reads no freed
// record and fires a new timer only in a later pass.
TEST_F(Dialogs, ATimerHandlerMayKillAndSetTimersDuringThePass) {
  vxtest::FixedClocks clocks(1000);
  struct Changing : Logged {
    int OnTimer(unsigned id) override {
      Logged::OnTimer(id);
      if (id == 1) {
        log.push_back(Returned("KillTimer", KillTimer(1)) + ", " + Returned("KillTimer", KillTimer(3)));
        log.push_back(Returned("SetTimer", SetTimer(3, 500)) + ", " + Returned("SetTimer", SetTimer(5, 0)));
      }
      return 1;
    }
  } dialog;
  dialog.Create();
  for (unsigned id : {1u, 2u, 3u, 4u}) dialog.SetTimer(id, 10);
  EXPECT_EQ(dialog.RunTimers(1100), 1);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"timer 1", "KillTimer returned 1, KillTimer returned 1",
                                                  "SetTimer returned 1, SetTimer returned 1", "timer 2", "timer 4"}));
  dialog.log.clear();
  EXPECT_EQ(dialog.RunTimers(1101), 1);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"timer 5"}));
  EXPECT_FALSE(dialog.HasTimer(1));
  EXPECT_TRUE(dialog.HasTimer(3));
}

// The platform's screen-size message reaches every live dialog, the running
// one and those under it, and no dialog that was destroyed.
TEST_F(Dialogs, AScreenSizeChangeResizesEveryLiveDialog) {
  VxRegisterDialogs();
  vxtest::ModalTicks ticks(20);
  // The destroyed dialog sat between two live ones; a copy is a dialog of
  // its own in the list.
  Logged under;
  Logged* destroyed = new Logged;
  Logged running;
  delete destroyed;
  Logged copied(under);
  under.Show();
  ticks.beforePass = [&](int pass) {
    if (pass == 1) {
      SetDeviceData(600, 400, nullptr, "", nullptr);
      AddSystemMessage(SCREEN_SIZE, 600, 400);
    }
    if (pass == 3) running.Close(4);
  };
  ticks.Start();
  EXPECT_EQ(running.DoModal(), 4);
  EXPECT_EQ(under.log, (std::vector<std::string>{"size 600x400"}));
  EXPECT_EQ(copied.log, (std::vector<std::string>{"size 600x400"}));
  ASSERT_FALSE(running.log.empty());
  EXPECT_EQ(running.log[0], "size 600x400");
  VxSetResizeAllDialogs(nullptr);
}

TEST_F(Dialogs, SizesPointsAndCopies) {
  SetDeviceData(480, 800, nullptr, "", nullptr);
  struct Painted : Logged {
    int OnPaint() override {
      log.push_back("paint");
      return 0;
    }
  } dialog;
  dialog.Create();
  dialog.SetDlgRect(10, 20, 110, 220, false);
  dialog.log.clear();
  // No change test and no percent: OnSize, then the paint, even unchanged.
  dialog.SetDlgSize(tagSIZE{100, 200}, true);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"size 100x200", "paint"}));
  dialog.SetDlgSize(tagSIZE{5, 6}, false);
  EXPECT_EQ(dialog.GetDlgRect().right, 15);
  EXPECT_EQ(dialog.GetDlgRect().bottom, 26);
  dialog.SetDlgPoint(tagPOINT{-3, 4}, true);
  const vxRect moved = dialog.GetDlgRect();
  EXPECT_EQ((std::vector<int>{moved.left, moved.top, moved.right, moved.bottom}), (std::vector<int>{-3, 4, 2, 10}));
  dialog.log.clear();
  // The corner (-3, 4) and the new far corner (47, 54) all in percent:
  // -14.4, 32, 225.6 and 432 pixels, cut toward zero.
  dialog.Resize(50, 50, true);
  EXPECT_EQ(dialog.GetDlgRect().left, -14);
  EXPECT_EQ(dialog.GetDlgRect().right, 225);
  dialog.Resize(0, 0, 100, 50, true);
  EXPECT_EQ(dialog.GetDlgRect().bottom, 400);
  dialog.Resize();
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"size 239x400", "size 480x400", "size 480x800"}));
  EXPECT_EQ(dialog.OnKillFocus(nullptr), 1);

  int hwnd = 0, owner = 0;
  VXDialog original(vxRect{1, 2, 3, 4}, &hwnd, nullptr);
  original.SetParentHwnd(&owner);
  original.OnOK();
  original.Create();
  original.SetTimer(9, 10);
  VXDialog copy(original);
  EXPECT_EQ(copy.GetDlgRect().right, 3);
  EXPECT_EQ(copy.GetHwnd(), &hwnd);
  EXPECT_EQ(copy.GetParentHwnd(), &hwnd);
  EXPECT_EQ(copy.GetResult(), 2);
  EXPECT_FALSE(copy.IsAlive());
  EXPECT_FALSE(copy.HasTimer(9));
}

// The frame as the host would show it, kept as a picture for review.
void SaveFrame(VIEWPORT* vp, int w, int h, const std::string& name) {
  std::vector<uint32_t> host(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) host[size_t(y) * w + x] = VxDeviceToHost(GetViewportLine(vp, y)[x]);
  vxtest::WritePng(vxtest::PicturePath(name), w, h, host.data());
}

std::vector<uint16_t> Pixels(VIEWPORT* vp, int w, int h) {
  std::vector<uint16_t> out;
  for (int y = 0; y < h; ++y) out.insert(out.end(), GetViewportLine(vp, y), GetViewportLine(vp, y) + w);
  return out;
}

// Mode 0 copies the dialog's rectangle of the map image (or fills without
// one), mode 2 fills, any other mode leaves the pixels; a viewport without
// fonts gets the dialogs' library with "Arial" at 14.
TEST_F(Dialogs, PrepareViewPortIntoARealViewport) {
  const int w = 64, h = 32;
  const std::vector<uint8_t> bytes = vxtest::SquareLibrary({u"Square", u"Arial"});
  std::unique_ptr<FONT_LIBRARY, void (*)(FONT_LIBRARY*)> fonts(internal_parseFontLibrary(bytes.data(), bytes.size()),
                                                             DeleteFontLibrary);
  FONT_LIBRARY* lib = fonts.get();
  ASSERT_NE(lib, nullptr);
  CViewPort frame(CreateViewport(nullptr, w, h), false, true);
  VIEWPORT* map = CreateViewport(nullptr, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) GetViewportLine(map, y)[x] = static_cast<uint16_t>((x * 997 + y * 131) | 1);
  VXDialog dialog(vxRect{8, 4, 40, 20}, nullptr, lib);
  EXPECT_EQ(VXDialog::m_flib, lib);
  const uint16_t fill = [&] {
    FillViewport(frame.vp, 0x3060C0);
    return GetViewportLine(frame.vp, 0)[0];
  }();
  const std::vector<uint16_t> filled(size_t(w) * h, fill);

  FillViewport(frame.vp, 0);
  VXDialog::back_vp = nullptr;
  dialog.PrepareViewPort(frame, 0, 0x3060C0, nullptr);
  EXPECT_EQ(Pixels(frame.vp, w, h), filled);
  EXPECT_EQ(GetViewportFontLib(frame.vp), lib);
  EXPECT_DOUBLE_EQ(GetFontHeight(frame.vp), 14.0);
  SaveFrame(frame.vp, w, h, "dialog_mode0_no_map");

  const vxRect rects[] = {dialog.GetDlgRect(), vxRect{0, 10, 20, 32}};
  for (int i = 0; i < 2; ++i) {
    const vxRect r = rects[i];
    FillViewport(frame.vp, 0x3060C0);
    VXDialog::back_vp = map;
    dialog.PrepareViewPort(frame, 0, 0xFFFFFF, i == 0 ? nullptr : &r);
    // The drawing library's rectangle copy leaves out the rectangle's last
    // row: that row keeps the fill.
    std::vector<uint16_t> expected = filled;
    for (int y = r.top; y < r.bottom - 1; ++y)
      for (int x = r.left; x < r.right; ++x) expected[size_t(y) * w + x] = GetViewportLine(map, y)[x];
    EXPECT_EQ(Pixels(frame.vp, w, h), expected) << i;
    SaveFrame(frame.vp, w, h, "dialog_mode0_map_" + std::to_string(i));
  }

  const std::vector<uint16_t> before = Pixels(frame.vp, w, h);
  for (int mode : {1, 3, -1}) {
    dialog.PrepareViewPort(frame, mode, 0xFFFFFF, nullptr);
    EXPECT_EQ(Pixels(frame.vp, w, h), before) << mode;
  }
  dialog.PrepareViewPort(frame, 2, 0x3060C0, nullptr);
  EXPECT_EQ(Pixels(frame.vp, w, h), filled);
  SaveFrame(frame.vp, w, h, "dialog_mode2");

  VXDialog::back_vp = nullptr;
  VXDialog::m_flib = nullptr;
  DeleteViewport(map);
}

// A shown dialog is open and counted until it closes; shown again it keeps
// the one system dialog it has, which goes with the dialog.
TEST_F(Dialogs, ShowRunsModelessAndKeepsOneSystemDialog) {
  const int before = isInStartMenu();
  {
    Logged dialog;
    EXPECT_EQ(dialog.Show(), 0);
    EXPECT_EQ(dialog.Show(), 1);  // already taking input
    EXPECT_EQ(VXDialog::dialogscounter, 1);
    EXPECT_TRUE(dialog.IsAlive());
    ISystemDialog* system = dialog.GetSystemDialog();
    ASSERT_NE(system, nullptr);
    // A move asks the system dialog to redraw, which sizes a dialog to the
    // full screen again.
    dialog.SetDlgRect(0, 0, 100, 100, false);
    dialog.log.clear();
    dialog.SetDlgPoint(5, 5, false);
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"size 800x480"}));
    dialog.Close(6);
    EXPECT_EQ(VXDialog::dialogscounter, 0);
    EXPECT_EQ(dialog.Show(), 0);
    EXPECT_EQ(dialog.GetSystemDialog(), system);
    EXPECT_EQ(isInStartMenu(), before + 1);
    EXPECT_EQ(VXDialog::dialogscounter, 1);
  }
  EXPECT_EQ(VXDialog::dialogscounter, 0);
  EXPECT_EQ(isInStartMenu(), before);
}

// A dialog run on a parent and later on its own: the second close leaves
// the parent of the first run alone, which may be gone by then.
TEST_F(Dialogs, ARunOfItsOwnForgetsTheParentOfAnEarlierRun) {
  Logged child;
  child.bareTap = true;
  {
    Logged* parent = new Logged;
    parent->Create();
    vxtest::PostTap(1, 1);
    EXPECT_EQ(child.DoModal(parent), 2);
    EXPECT_EQ(child.GetParent(), parent);
    delete parent;
  }
  vxtest::DrainQueue();
  vxtest::PostTap(2, 2);
  EXPECT_EQ(child.DoModal(), 2);
  EXPECT_EQ(child.GetParent(), nullptr);
  EXPECT_EQ(child.log, (std::vector<std::string>{"down 1", "down 2"}));
  EXPECT_EQ(VXDialog::dialogscounter, 0);
}

}  // namespace
