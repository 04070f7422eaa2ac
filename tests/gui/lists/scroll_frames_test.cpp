// Long lists from the Monaco extract (Data (c) OpenStreetMap contributors,
// ODbL 1.0): every street of the map writer's street index, read with the
// address index reader, and every fix of a 5,000-fix drive, one row per
// item, in the writer's list page. Each is dragged and flung to its end and
// back; every frame drawn through the scroll buffer equals the same rows
// drawn straight (row mode) where they stand, inside the list; scrolling
// back makes no row and none is ever released. Frames are left as PNG
// (start, mid-fling, both ends), with the data's attribution.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/system_buffer.h"
#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "gui/lists/monaco_lists.h"
#include "gui/lists/scroll_list_support.h"
#include "support/file_bytes.h"
#include "support/png_file.h"
#include "support/wide_text.h"

namespace {

// A small screen keeps the thousands of fling frames quick.
const int kW = 480, kH = 320;
const char kAttribution[] = "Data (c) OpenStreetMap contributors, ODbL 1.0";

std::vector<VXString> Fixes() {
  std::ifstream in(VX_MONACO_DRIVE);
  std::string line;
  std::vector<VXString> fixes;
  std::getline(in, line);
  while (std::getline(in, line)) fixes.push_back(VXString(vxtest::Wide(line.substr(0, line.find(',', line.find(',') + 1)))));
  return fixes;
}

class CountingManager : public VXLayoutElementManager {
 public:
  using VXLayoutElementManager::VXLayoutElementManager;
  di::IntrusivePtr<VXWindow> CreateListWindow(VXWindow* list) override {
    ++made;
    return VXLayoutElementManager::CreateListWindow(list);
  }
  void ReleaseElement(const di::IntrusivePtr<VXWindow>& row) override {
    ++released;
    VXLayoutElementManager::ReleaseElement(row);
  }
  int made = 0, released = 0;
};

class MonacoLists : public ::testing::TestWithParam<const char*> {
 protected:
  static MonacoLists* s_current;

  void SetUp() override {
    SetDeviceData(kW, kH, "uniq:0123456789ABCDEF", "", "1.0");
    GetLangManager()->ResetManager();
    GetLangManager()->InitFromXMLFile(pack.Name("widgets.xml").c_str(), false);
    VxSetCommandProcessor(&controller);
    ASSERT_EQ(context.CreateLayout(u"list_page_hor", vxRect{0, 0, kW, kH}), 0);
    list = static_cast<VXScrollList*>(context.GetRoot()->GetChildByName(u"list"));
    ASSERT_NE(list, nullptr);
    items = std::string(GetParam()) == "streets" ? listtest::StreetNames(VX_MONACO_STREETS) : Fixes();
    ASSERT_GT(items.size(), 40u) << GetParam();
    manager = new CountingManager(u"list_row");
    list->SetElementManager(di::IntrusivePtr<VXElementManager>(manager));
    list->SetEventHandler(ScrollEventLoadMore, [l = list](ScrollEventType t, const ScrollEvent& e) { l->OnLoadElements(t, e); });
    list->SetStore(di::IntrusivePtr<VXListStore>(new listtest::TextStore(items)));
    screen.vp = CreateViewport(nullptr, kW, kH);
    straight.vp = CreateViewport(nullptr, kW, kH);
    s_current = this;
    VxSetPaintHandOver(nullptr, [](VIEWPORT* vp, int) { s_current->FlingFrame(vp); });
  }
  void TearDown() override {
    VxSetPaintHandOver(nullptr, nullptr);
    list->SetStore(di::IntrusivePtr<VXListStore>());
    context.SetRoot(di::IntrusivePtr<VXWindow>());
    VXScrollList::DeleteScrollBuff();
    DeleteViewport(screen.vp);
    DeleteViewport(straight.vp);
    screen.vp = straight.vp = nullptr;
    VxSetCommandProcessor(nullptr);
    GetLangManager()->ResetManager();
  }
  uint32_t At(VIEWPORT* vp, int x, int y) const { return VxDeviceToColor(GetViewportLine(vp, y)[x]); }
  void Save(VIEWPORT* vp, const std::string& step) {
    const char* tmp = std::getenv("VX_TEST_TMP");
    if (tmp == nullptr) return;
    std::vector<uint32_t> host(kW * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) host[size_t(y) * kW + x] = VxDeviceToHost(GetViewportLine(vp, y)[x]);
    vxtest::WritePng(std::string(tmp) + "/monaco_" + GetParam() + "_" + step + ".png", kW, kH, host.data(),
                     kAttribution);
  }
  // The rows drawn straight where they stand, compared inside the list.
  void CompareWithStraight(VIEWPORT* smooth, const std::string& step) {
    if (!list->IsLayoutValid()) list->Update();
    FillViewport(straight.vp, 0);
    list->SetSmoothMode(false);
    list->DrawContent(vxRect{0, 0, kW, kH}, straight);
    list->SetSmoothMode(true);
    const vxRect& r = list->GetRect();
    int differ = 0;
    std::string first;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (At(smooth, x, y) != At(straight.vp, x, y) && differ++ == 0)
          first = std::to_string(x) + "," + std::to_string(y);
    EXPECT_EQ(differ, 0) << step << ": first at " << first << ", shift " << list->GetPendingShift();
    ++compared;
  }
  void Frame(const std::string& step, bool save = false) {
    FillViewport(screen.vp, 0);
    context.DrawMenu(vxRect{0, 0, 0, 0}, screen);
    if (save) Save(screen.vp, step);
    CompareWithStraight(screen.vp, step);
  }
  void FlingFrame(VIEWPORT* vp) {
    if (++flingFrames == 40) Save(vp, "mid_fling");
    if (flingFrames % 25 == 0) CompareWithStraight(vp, "fling frame " + std::to_string(flingFrames));
  }
  // A fast drag of the finger by dy, then its fling played to the end.
  void Fling(int dy) {
    uint32_t t = vxtest::TestTick() + 100;
    const int x = 100, y0 = dy < 0 ? 260 : 20;
    vxtest::TestTick() = t;
    context.OnLButtonDown(0, vxPoint{x, y0});
    for (int i = 1; i <= 5; ++i) {
      vxtest::TestTick() = t + 12 * i;
      context.OnMouseMove(0, vxPoint{x, y0 + dy * i / 5});
      if (i == 3) Frame("drag");
    }
    context.OnLButtonUp(0, vxPoint{x, y0 + dy});
    vxtest::TestTick() = t + 100;
    vx_set_tick_source([] { return vxtest::AdvanceTick(&vxtest::TestTick(), 1); });
    list->OnClientTimer(555);
    vx_set_tick_source([] { return vxtest::ReadTick(&vxtest::TestTick()); });
    Frame("after fling");
  }
  bool AtBottom() { return list->RowsBelow().Empty() && !list->HasNextElement(); }

  guitest::OpenPack pack;
  vxtest::FixedClocks clocks;
  listtest::Controller controller;
  VXUIContext context;
  VXScrollList* list = nullptr;
  CountingManager* manager = nullptr;
  std::vector<VXString> items;
  CViewPort screen, straight;
  int flingFrames = 0, compared = 0;
};

MonacoLists* MonacoLists::s_current = nullptr;

TEST_P(MonacoLists, FlungToBothEndsEveryFrameIsTheRowsDrawnStraight) {
  Frame("start", true);
  ASSERT_GT(list->CalcNumDisplayedElements(), 5);
  int flings = 0;
  while (!AtBottom() && flings++ < 400) Fling(-200);
  ASSERT_TRUE(AtBottom()) << "after " << flings << " flings";
  EXPECT_EQ(list->LoadedCount(), static_cast<int>(items.size()));
  Frame("bottom", true);
  EXPECT_GT(flingFrames, 0);
  const int made = manager->made;
  EXPECT_EQ(made, static_cast<int>(items.size())) << "one row per item, each made once";
  flings = 0;
  while (!list->RowsAbove().Empty() && flings++ < 400) Fling(200);
  ASSERT_TRUE(list->RowsAbove().Empty());
  Frame("top", true);
  EXPECT_EQ(manager->made, made) << "no row made while scrolling back";
  EXPECT_EQ(manager->released, 0) << "none deleted or given back";
  EXPECT_GT(compared, 10);
}

INSTANTIATE_TEST_SUITE_P(Lists, MonacoLists, ::testing::Values("streets", "drive"));

}  // namespace
