// The message box and the wait box run through the real modal loop on the
// writer's pages: taps posted as system messages on the buttons (the result
// table of the types and flags, the custom page of a wait box), the timer on
// the tick seam (time-outs by maximum time, the awaited event, the progress
// percent), the go command, the need-draw flag, the redraw outside a menu,
// the open-menu stack, frames over a snapshot of the view, and the result
// rule of the dialogs' run functions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/text/font_library.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/system_buffer.h"
#include "graphics/viewport/viewport.h"
#include "gui/dialogs/layout_dialog.h"
#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_dialog.h"
#include "panels/dialogs/message_box.h"
#include "platform/command_interface.h"
#include "platform/dialog_runs.h"
#include "platform/system_dialog.h"
#include "panels/dialogs/dialog_reset.h"
#include "support/modal_ticks.h"
#include "support/png_file.h"

namespace {

// What the boxes ask of the controller, logged.
class Controller : public CVxCommand {
 public:
  bool inMenu = false;
  std::vector<int> percents;
  std::vector<std::string> sounds;
  int redraws = 0;
  bool IsInCommandMenu() override { return inMenu; }
  void SetProgressBarPercent(int percent) override {
    percents.push_back(percent);
    CVxCommand::SetProgressBarPercent(percent);
  }
  void PlayWave(const vxchar* sound, bool wait) override {
    sounds.push_back(guitest::Utf8(sound) + (wait ? " wait" : ""));
  }
  void RedrawAll(bool) override { ++redraws; }
};

constexpr int kW = 800, kH = 480;

class Boxes : public ::testing::Test {
 protected:
  void SetUp() override {
    guitest::LoadDialogPages(pack);
    VxSetCommandProcessor(&controller);
    frame = CreateViewport(nullptr, kW, kH);
    map = CreateViewport(nullptr, kW, kH);
    VXDialog::SetBuffViewPort(frame);
    VXDialog::back_vp = map;
  }
  void TearDown() override {
    paneltest::ResetDialogs();
    DeleteViewport(frame);
    DeleteViewport(map);
  }
  guitest::OpenPack pack;
  Controller controller;
  VIEWPORT* frame = nullptr;
  VIEWPORT* map = nullptr;
};

// What one box showed and answered.
struct Shown {
  int answer = -1;
  std::string page;
  bool needDrawDuringRun = true;
  int passes = 0;
};

// Runs `open` (a box) with the tick driver; `act(pass)` runs before every
// timer pass after the box opened.
template <class Open, class Act>
Shown RunBox(Open open, Act act, uint32_t stepMs = 401) {
  vxtest::ModalTicks ticks(stepMs);
  Shown shown;
  ticks.beforePass = [&](int pass) {
    if (pass == 1) {
      if (!CVXMenu2::m_arMenuName().empty()) shown.page = guitest::Utf8(CVXMenu2::m_arMenuName().back().c_str());
      shown.needDrawDuringRun = GetCommandProcessor()->GetNeedDrawMap();
    }
    if (pass >= 1) act(pass);
  };
  ticks.Start();
  shown.answer = open();
  shown.passes = ticks.Passes();
  return shown;
}

// Centres of the visible part of each button: the lower 30 % of its half
// (the whole width for a single button) of the box, which is the screen in
// a menu and its top half over the map.
vxPoint Button(int which, bool overMap, int buttons) {
  const int boxH = overMap ? kH / 2 : kH;
  const int y = boxH - (boxH * 30 / 100) / 2;
  if (buttons == 1) return vxPoint{kW / 2, y};
  return vxPoint{which == 1 ? kW / 4 : 3 * kW / 4, y};
}

TEST_F(Boxes, TappedButtonsAnswerByTypeAndFlags) {
  struct Case {
    unsigned flags;
    bool inMenu;
    int button;
    int answer;
    const char* page;
  } cases[] = {
      {0, false, 1, 1, "MessageBoxOk_map"},     {0, true, 1, 1, "MessageBoxOk"},
      {1, false, 1, 1, "MessageBoxYesNo_map"},  {1, true, 2, 2, "MessageBoxYesNo"},
      {4, false, 1, 6, "MessageBoxYesNo_map"},  {4, false, 2, 7, "MessageBoxYesNo_map"},
      {0x14, true, 1, 6, "MessageBoxYesNo"},    {0x14, false, 2, 7, "MessageBoxYesNo_map"},
      {0x10, false, 1, 1, "MessageBoxOk_map"},
  };
  for (const Case& c : cases) {
    controller.inMenu = c.inMenu;
    controller.redraws = 0;
    controller.sounds.clear();
    controller.SetNeedDrawMap(true);
    const vxPoint tap = Button(c.button, !c.inMenu, (c.flags & 15) == 0 ? 1 : 2);
    const Shown shown = RunBox([&] { return ShowVXMessageBox(nullptr, u"Question?", c.flags); },
                               [&](int pass) {
                                 if (pass == 1) vxtest::PostTap(tap.x, tap.y);
                               });
    const std::string what = std::to_string(c.flags) + (c.inMenu ? " in menu" : " over map");
    EXPECT_EQ(shown.answer, c.answer) << what;
    EXPECT_EQ(shown.page, c.page) << what;
    EXPECT_FALSE(shown.needDrawDuringRun) << what;
    EXPECT_TRUE(controller.GetNeedDrawMap()) << what;
    EXPECT_EQ(controller.redraws, c.inMenu ? 0 : 1) << what;
    // The alert as the box opens, then the key tick of the tapped button.
    EXPECT_EQ(controller.sounds, (std::vector<std::string>{"bzdyn", "tick"})) << what;
    EXPECT_TRUE(CVXMenu2::m_arMenuName().empty()) << what;
    EXPECT_EQ(guitest::Utf8(GetLangManager()->GetString(u"@MB_TextVal").c_str()), "Question?") << what;
    EXPECT_EQ(isInStartMenu(), 0) << what;
  }
}

TEST_F(Boxes, AWaitBoxWithTwoCaptionsOrOnlyTheFirst) {
  struct Case {
    const vxchar* second;
    int button;
    int answer;
    const char* page;
  } cases[] = {
      {u"Stay", 1, 6, "MessageBoxCustom"},
      {u"Stay", 2, 7, "MessageBoxCustom"},
      {nullptr, 1, 6, "MessageBoxYesNo_map"},
      {u"", 2, 7, "MessageBoxYesNo_map"},
  };
  for (const Case& c : cases) {
    GetLangManager()->AddString(u"msgbox_button1", u"old");
    controller.SetWaitFlag(true);
    const vxPoint tap = Button(c.button, c.second == nullptr || c.second[0] == 0, 2);
    const vxPoint at = std::string(c.page) == "MessageBoxCustom" ? Button(c.button, false, 2) : tap;
    const Shown shown = RunBox([&] { return ShowVXWaitDialog(nullptr, u"Wait", 20, u"Go", c.second, u"unused"); },
                               [&](int pass) {
                                 if (pass == 1) vxtest::PostTap(at.x, at.y);
                               });
    EXPECT_EQ(shown.answer, c.answer) << c.page;
    EXPECT_EQ(shown.page, c.page) << c.page;
    EXPECT_EQ(guitest::Utf8(GetLangManager()->GetString(u"@msgbox_button1").c_str()), "Go");
    EXPECT_EQ(guitest::Utf8(GetLangManager()->GetString(u"@msgbox_button2", 0, u"").c_str()),
              c.second ? guitest::Utf8(c.second) : "");
  }
}

// The progress a box passes to the controller, from the rules: 0 when it
// opens, then step more on each tick; the tick that ends it passes 0 twice.
std::vector<int> Progress(int step, int closingTick) {
  std::vector<int> out = {0};
  for (int k = 1; k < closingTick; ++k) out.push_back(k * step);
  out.push_back(0);
  out.push_back(0);
  return out;
}

// The timing tests paint into no frame: hundreds of ticks each.
TEST_F(Boxes, AnUnansweredNotificationTimesOutOnThe51stTick) {
  VXDialog::SetBuffViewPort(nullptr);
  const Shown shown = RunBox([&] { return ShowVXMessageBox(nullptr, u"Note", 0); }, [](int) {});
  EXPECT_EQ(shown.answer, 2);
  EXPECT_EQ(shown.passes, 52);  // pass 0 at the opening, then ticks 1 to 51
  EXPECT_EQ(controller.percents, Progress(2, 51));
  EXPECT_EQ(controller.GetProgressBarPercent(), 0);
}

TEST_F(Boxes, TheMaximumTimeSetsTheStepAndTheTimeOut) {
  VXDialog::SetBuffViewPort(nullptr);
  struct Case {
    unsigned seconds;
    int step;
    int closingTick;  // 0: never times out
  } cases[] = {{0, 0, 0}, {10, 4, 26}, {20, 2, 51}, {21, 1, 101}, {40, 1, 101}, {41, 0, 0},
               // Past the largest int the time reads as negative: it never
               // runs out, and the progress never goes below 0.
               {0xFFFFFFF6u, 0, 0}};
  const int kEvent = 110;  // past every time-out: ends the boxes that never time out
  for (const Case& c : cases) {
    controller.percents.clear();
    controller.SetWaitFlag(true);
    const Shown shown = RunBox([&] { return ShowVXWaitDialog(nullptr, u"Wait", c.seconds, u"Go", u"Stay", nullptr); },
                               [&](int pass) {
                                 if (pass == kEvent) controller.SetWaitFlag(false);
                               });
    const int closing = c.closingTick ? c.closingTick : kEvent;
    EXPECT_EQ(shown.answer, c.closingTick ? 2 : 1) << c.seconds;
    EXPECT_EQ(shown.passes, closing + 1) << c.seconds;
    EXPECT_EQ(controller.percents, Progress(c.step, closing)) << c.seconds;
  }
}

TEST_F(Boxes, TheAwaitedEventEndsAWaitBoxOnTheNextTick) {
  VXDialog::SetBuffViewPort(nullptr);
  struct Case {
    int clearBefore;  // 0: the flag is already clear when the box opens
    int closingTick;
  } cases[] = {{0, 1}, {7, 7}};
  for (const Case& c : cases) {
    controller.percents.clear();
    controller.SetWaitFlag(c.clearBefore != 0);
    const Shown shown = RunBox([&] { return ShowVXWaitDialog(nullptr, u"Wait", 20, u"Go", u"Stay", nullptr); },
                               [&](int pass) {
                                 if (pass == c.clearBefore) controller.SetWaitFlag(false);
                               });
    EXPECT_EQ(shown.answer, 1) << c.clearBefore;
    EXPECT_EQ(shown.passes, c.closingTick + 1) << c.clearBefore;
    EXPECT_EQ(controller.percents, Progress(2, c.closingTick)) << c.clearBefore;
  }
}

// A page that ends with the go command: the page's command is mapped to the
// text of "@GO" and the box is closed from its page.
TEST_F(Boxes, APageEndingWithTheGoCommand) {
  CVXMenu2::mapMatchInvoke2Cmd()[VXString(u"quick1")] = VXString(u"go_now");
  auto goFromThePage = [](int pass) {
    if (pass != 1) return;
    const VXString layout = VXUIContext::FormatTemplateAlign(CVXMenu2::m_arMenuName().back().c_str());
    VXUIContext* page = CLayoutDialog::FindPage(layout.c_str());
    ASSERT_NE(page, nullptr);
    page->GetConnection()->Invoke(u"quick1");
  };
  controller.SetWaitFlag(true);
  controller.SetNeedDrawMap(true);
  EXPECT_EQ(RunBox([&] { return ShowVXWaitDialog(nullptr, u"Wait", 20, u"Go", u"Stay", nullptr); }, goFromThePage).answer, 7);
  EXPECT_EQ(RunBox([&] { return ShowVXMessageBox(nullptr, u"Note", 4); }, goFromThePage).answer, 2);
  EXPECT_TRUE(controller.GetNeedDrawMap());
  EXPECT_TRUE(CVXMenu2::m_arMenuName().empty());
}

// The frames of each box over a snapshot of the view; each is left as PNG.
std::vector<uint32_t> g_lastFrame;

uint32_t At(VIEWPORT* vp, int x, int y) { return VxDeviceToColor(GetViewportLine(vp, y)[x]); }

uint32_t Quantized(unsigned long colour) {
  VIEWPORT* one = CreateViewport(nullptr, 2, 2);
  FillViewport(one, colour);
  const uint32_t c = At(one, 0, 0);
  DeleteViewport(one);
  return c;
}

// The pixels of a rectangle that differ from its background.
int Marked(VIEWPORT* vp, const tagRECT& r, uint32_t background) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += At(vp, x, y) != background;
  return n;
}

TEST_F(Boxes, FramesOfEachBoxOverASnapshotOfTheView) {
  FONT_LIBRARY* fonts = LoadFontLibrary(VX_SYSTEM_VXF_U);
  ASSERT_NE(fonts, nullptr);
  SetViewportFontLib(frame, fonts);
  // The view's last frame: a blue field with a yellow band near the bottom.
  FillViewport(frame, 0x804020);
  for (int y = 400; y < 440; ++y)
    for (int x = 0; x < kW; ++x) GetViewportLine(frame, y)[x] = GetViewportLine(frame, 0)[x] ^ 0x7BEF;
  std::vector<uint16_t> snapshot(kW * kH);
  for (int y = 0; y < kH; ++y) std::copy(GetViewportLine(frame, y), GetViewportLine(frame, y) + kW, &snapshot[y * kW]);
  VxSetPaintHandOver(nullptr, [](VIEWPORT* vp, int) {
    g_lastFrame.resize(kW * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) g_lastFrame[y * kW + x] = VxDeviceToHost(GetViewportLine(vp, y)[x]);
  });
  struct Case {
    const char* name;
    bool inMenu;
    unsigned flags;
    bool custom;
  } cases[] = {{"msgbox_ok_map", false, 0, false},
               {"msgbox_yesno_map", false, 4, false},
               {"msgbox_ok", true, 0, false},
               {"msgbox_yesno", true, 4, false},
               {"msgbox_custom", true, 4, true}};
  const uint32_t textBg = Quantized(0xE6F0F0), okBg = Quantized(0x3C8C3C), cancelBg = Quantized(0x3C3C8C);
  for (const Case& c : cases) {
    for (int y = 0; y < kH; ++y) std::copy(&snapshot[y * kW], &snapshot[y * kW] + kW, GetViewportLine(frame, y));
    controller.inMenu = c.inMenu;
    controller.SetWaitFlag(true);
    bool checked = false;
    RunBox(
        [&] {
          return c.custom ? ShowVXWaitDialog(nullptr, u"Wait", 20, u"Go", u"Stay", nullptr)
                          : ShowVXMessageBox(nullptr, u"Message", c.flags);
        },
        [&](int pass) {
          if (pass != 1) return;
          const bool overMap = !c.inMenu;
          const int boxH = overMap ? kH / 2 : kH;
          EXPECT_EQ(At(frame, kW / 2, boxH * 35 / 100), textBg) << c.name;
          const vxPoint first = Button(1, overMap, c.flags ? 2 : 1);
          EXPECT_EQ(At(frame, first.x, first.y), okBg) << c.name;
          if (c.flags) {
            const vxPoint second = Button(2, overMap, 2);
            EXPECT_EQ(At(frame, second.x, second.y), cancelBg) << c.name;
          }
          // Each text is drawn inside its cell, clear of the borders: the
          // message in the text cell, the first caption on its button.
          const int textBottom = boxH * 70 / 100;
          EXPECT_GT(Marked(frame, tagRECT{4, 4, kW - 4, textBottom - 4}, textBg), 20) << c.name;
          const int firstRight = c.flags ? kW / 2 : kW;
          EXPECT_GT(Marked(frame, tagRECT{4, textBottom + 4, firstRight - 4, boxH - 4}, okBg), 20) << c.name;
          // Below a box over the map the view stays as it was.
          if (overMap) { EXPECT_EQ(GetViewportLine(frame, 420)[10], snapshot[420 * kW + 10]) << c.name; }
          // The snapshot went under the box first.
          EXPECT_EQ(GetViewportLine(map, 420)[10], snapshot[420 * kW + 10]) << c.name;
          ASSERT_EQ(g_lastFrame.size(), size_t(kW * kH));
          const char* tmp = std::getenv("VX_TEST_TMP");
          if (tmp) vxtest::WritePng(std::string(tmp) + "/" + c.name + ".png", kW, kH, g_lastFrame.data());
          checked = true;
          vxtest::PostTap(first.x, first.y);
        });
    EXPECT_TRUE(checked) << c.name;
  }
  SetViewportFontLib(frame, nullptr);
  DeleteFontLibrary(fonts);
}

TEST(DialogResult, TheRunFunctionsResultRule) {
  struct Case {
    const vxchar* result;
    int answer;
    const char* out;
  } cases[] = {{u"menu_back", 0, "untouched"}, {u"", 1, ""}, {u"route_to", 0, "route_to"}, {u"Menu_Back", 0, "Menu_Back"}};
  for (const Case& c : cases) {
    VXString out(u"untouched");
    EXPECT_EQ(VxDialogResult(VXString(c.result), &out), c.answer) << c.out;
    EXPECT_EQ(guitest::Utf8(out.c_str()), c.out);
    EXPECT_EQ(VxDialogResult(VXString(c.result), nullptr), c.answer) << c.out;
  }
}

TEST(MessageBoxEntries, TheControllerAsksThroughTheRegisteredBoxes) {
  VxDialogRunTable() = VxDialogRuns();
  VxRegisterMessageBoxes();
  EXPECT_EQ(VxDialogRunTable().showMessageBox, &ShowVXMessageBox);
  EXPECT_EQ(VxDialogRunTable().showWaitDialog, &ShowVXWaitDialog);
  VxDialogRunTable() = VxDialogRuns();
}

}  // namespace
