// The panel drawer's frames from the writer's panel layouts ("panels.xml"):
// the navigation panel's strip over the buttons bar with "panels_main" and
// under it with "panels_classic" (compared at a pixel of the overlap), the
// "Map" cell's rectangle handed to the view as the map's place, the
// extension cells drawn along the strip, the context menu alone while it
// is open, and the jam message's page with its text box and progress bar;
// in software and on OpenGL ES on Mesa, left as PNG.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/draw_frames.h"
#include "gui/gui_packs.h"
#include "gui/system_fonts.h"
#include "panels/map/ext_rect_store.h"
#include "panels/map/panel_controller.h"
#include "panels/map/panel_drawer.h"
#include "panels/map/panel_registration.h"
#include "panels/map/recording_controller.h"

namespace {

const int kW = 800, kH = 480;
const uint32_t kPaper = 0xF8F8F8, kBlue = 0xF80000, kGreen = 0x00F800, kGrey = 0x808080;

class Following : public paneltest::RecordingController {
 public:
  bool IsFollow() override { return true; }
  int GetScaleView() override { return 1; }
  double CalcLenMetersByScreen(int, int, int, int) override { return 1500; }
  double GetLastHDOP() override { return 3.0; }
  int GetProgressBarPercent() override { return 100; }
};

class PanelFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    VxRegisterMapPanels();  // the layouts' extension cells reach their drawer and store
    CLangManager* lm = GetLangManager();
    lm->ResetManager();
    lm->InitFromXMLFile(pack.Name("panels.xml").c_str(), false);
    lm->InitStringTables(lm->GetContainer(u"menu", u"marker"));  // the captions
    lm->SetDefaultCP(1033);
    for (const vxchar* cls : {u"scale_x", u"scalex", u"compass", u"HDOP", u"ProgressBar", u"PowerState"})
      guitest::AddClass(cls, {{u"bgcolor", u"#F80000"}, {u"bgcolor2", u"#F8F800"}, {u"fontsize", u"12"}});
    ASSERT_TRUE(drawer.InitPanelController(nullptr));
    const cFrame rect(0, 0, kW, kH);
    drawer.ReInitPanelController(&rect);
    settings.fullQuality = 1;
  }
  void TearDown() override {
    CLayoutCellClass::ClearClassMap();
    GetLangManager()->ResetManager();
  }
  void Frame(VxDevRecord* device) {
    drawer.CheckReInit();
    drawer.Draw(device, &settings, nullptr, nullptr);
  }

  guitest::OpenPack pack;
  Following state;
  VXPanelController panels;
  VXPanelDrawer drawer{&panels};
  VX_VIEW_SETTINGS settings;
};

// Where the panels lie: the strip (top 40 %), the bar below it (to 50 %)
// and the map under the rest. Without a route the bar's page has no dark
// row behind its buttons.
template <class View>
void CheckOrder(const char* device, const View& view, uint32_t overlap) {
  EXPECT_TRUE(guitest::Near(view.At(400, 150), overlap, 8)) << device << " overlap " << std::hex << view.At(400, 150);
  EXPECT_TRUE(guitest::Near(view.At(400, 220), kGreen, 8)) << device << " bar " << std::hex << view.At(400, 220);
  EXPECT_TRUE(guitest::Near(view.At(100, 230), kGreen, 8))
      << device << " no-route page " << std::hex << view.At(100, 230);
  EXPECT_TRUE(guitest::Near(view.At(400, 400), kPaper, 8)) << device << " map " << std::hex << view.At(400, 400);
}

void CheckMapRect(const VXPanelController& panels) {
  const tagRECT& r = panels.m_mapRect;
  EXPECT_TRUE(r.left == 0 && r.top == 192 && r.right == kW && r.bottom == kH)
      << r.left << "," << r.top << "," << r.right << "," << r.bottom;
}

struct SoftwareView {
  VIEWPORT* vp;
  uint32_t At(int x, int y) const { return VxDeviceToColor(GetViewportLine(vp, y)[x]); }
  void Save(const std::string& name) const {
    std::vector<uint32_t> host(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) host[size_t(y) * kW + x] = VxDeviceToHost(GetViewportLine(vp, y)[x]);
    guitest::SaveHost(name, kW, kH, host);
  }
};

TEST_F(PanelFrames, TheClassicListSwapsTheOrderInSoftware) {
  VxDevRecord device;
  ASSERT_EQ(device.Initialize(nullptr, kW, kH, 3.0, 0), 1);
  guitest::SystemFonts fonts(device.GetViewport());
  const SoftwareView view{device.GetViewport()};
  device.FillSurface(kPaper);
  Frame(&device);
  view.Save("panels_main_soft.png");
  CheckOrder("software main", view, kBlue);
  CheckMapRect(panels);
  // The HDOP cell (x 368 to 432): HDOP 3 fills bar 1 (x 375 to 386) in the
  // class's second colour; the ruler's line runs along the scale cell's foot.
  EXPECT_TRUE(guitest::Near(view.At(380, 50), 0x00F8F8, 8)) << std::hex << view.At(380, 50);
  EXPECT_TRUE(guitest::Near(view.At(40, 56), 0x00F8F8, 8)) << std::hex << view.At(40, 56);

  ASSERT_TRUE(panels.SetCurPanelList(u"panels_classic"));
  device.FillSurface(kPaper);
  Frame(&device);
  view.Save("panels_classic_soft.png");
  CheckOrder("software classic", view, kGreen);
  CheckMapRect(panels);
}

TEST_F(PanelFrames, AnOpenContextMenuIsDrawnAloneAndHidesTheNavigationPanel) {
  VxDevRecord device;
  ASSERT_EQ(device.Initialize(nullptr, kW, kH, 3.0, 0), 1);
  const SoftwareView view{device.GetViewport()};
  panels.SetContextMenu(1);
  device.FillSurface(kPaper);
  Frame(&device);
  view.Save("panels_context_soft.png");
  EXPECT_TRUE(guitest::Near(view.At(400, 150), kGrey, 8)) << std::hex << view.At(400, 150);
  EXPECT_TRUE(guitest::Near(view.At(400, 400), kGrey, 8));
  EXPECT_FALSE(panels.IsNavDrawn());
}

// The box over y 288 to 422, the bar's cell over y 408 to 456 from x 80:
// at 100 % its 13 blocks are 36 pixels wide every 48, the first at x 100,
// each the class's first colour at its top.
TEST_F(PanelFrames, TheJamMessageShowsItsTextAndItsFullBar) {
  VxDevRecord device;
  ASSERT_EQ(device.Initialize(nullptr, kW, kH, 3.0, 0), 1);
  guitest::SystemFonts fonts(device.GetViewport());
  const SoftwareView view{device.GetViewport()};
  GetLangManager()->AddString(u"MB_TextVal", u"@ask_send_jam");
  panels.ShowMenuPanel(u"MessageBoxSendJam");
  device.FillSurface(kPaper);
  Frame(&device);
  view.Save("panels_jam_message_soft.png");
  EXPECT_TRUE(guitest::Near(view.At(40, 300), 0x00F8F8, 8)) << std::hex << view.At(40, 300);
  EXPECT_TRUE(guitest::Near(view.At(110, 410), 0x0000F8, 8)) << "the first block " << std::hex << view.At(110, 410);
  EXPECT_TRUE(guitest::Near(view.At(142, 440), kPaper, 8)) << "between blocks " << std::hex << view.At(142, 440);
  EXPECT_TRUE(guitest::Near(view.At(700, 410), 0x0000F8, 8)) << "the last block " << std::hex << view.At(700, 410);
}

TEST_F(PanelFrames, TheClassicListSwapsTheOrderOnOpenGL) {
  guitest::GLFrame frame(kW, kH);
  ASSERT_TRUE(frame.Ok());
  guitest::SystemFonts fonts(frame.Port().vp);
  frame.Begin(kPaper);
  Frame(g_pCommonDevRecord);
  frame.End();
  frame.Save("panels_main_gl.png");
  CheckOrder("OpenGL main", frame, kBlue);
  CheckMapRect(panels);

  ASSERT_TRUE(panels.SetCurPanelList(u"panels_classic"));
  frame.Begin(kPaper);
  Frame(g_pCommonDevRecord);
  frame.End();
  frame.Save("panels_classic_gl.png");
  CheckOrder("OpenGL classic", frame, kGreen);
}

}  // namespace
