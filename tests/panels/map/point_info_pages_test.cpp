// The point list run through the real modal loop on the writer's
// "PointInfoDlg": its title, and its named action driving to the tapped
// point. Bar cells at the writer's widths on the 800-pixel row: the title,
// then Back, "more", "SetFinish", Close.
#include <gtest/gtest.h>

#include <vector>

#include "gui/dialogs/dialog_pages.h"
#include "mapview/layers/dynamic/dynamic_poi_layer.h"
#include "mapview/layers/dynamic/text_poi_layer.h"
#include "mapview/layers/dynamic/adv_poi_layer.h"
#include "panels/map/point_info_proc.h"
#include "panels/map/tap_projection.h"
#include "projection/map_projection.h"
#include "support/le_bytes.h"
#include "support/modal_ticks.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

constexpr double kLat = 43.7384, kLon = 7.4246, kRad = 0.017453292519943295;
const tagPOINT kTap{240, 400};
// Centres of the bar cells: 360 pixels of title, then 110 a button.
constexpr int kBarY = 20, kSetFinish = 635, kClose = 745;

class Controller : public CVxCommand {
 public:
  VxProjection* projection = nullptr;
  std::vector<jFL> finishes;
  VxProjection* GetVxProjection() override { return projection; }
  double CalcLenMetersByScreen(int x1, int, int x2, int) override { return (x2 - x1) * 5.0; }
  bool OnSetFinish(double lat, double lon) override { return finishes.push_back(jFL{lat, lon}), true; }
};

class OneDynamicPoi : public IVXTapView {
 public:
  OneDynamicPoi() {
    vxtest::Bytes block;
    for (double d : {kLat + 10 / 111120.0, kLon, 0.0}) vxtest::PutDouble(block, d);
    EXPECT_EQ(1, dynamic.AddFromBinary(1, block.data(), 1, 24, false));
  }
  bool HasView() override { return true; }
  VxDrawDinPoi* DynamicLayer() override { return &dynamic; }
  VxDrawDinTextPoi* TextLayer() override { return nullptr; }
  VxDrawAdvDinPoi* AdvertLayer() override { return nullptr; }
  IRouteSet* RouteSet() override { return nullptr; }
  void MarkPoint(const tagPOINT&) override {}
  void RouteSetterAltered() override {}
  VxDrawDinPoi dynamic{nullptr};
};

class PointInfoPages : public dlgtest::DialogPages {
 protected:
  void SetUp() override {
    DialogPages::SetUp();
    CLangManager* lm = GetLangManager();
    lm->InitFromXMLFile(pack.Name("point_info_dialogs.xml").c_str(), false);
    lm->InitStringTables(lm->GetContainer(u"menu", u"PointInfoDlg"));
    taptest::CentreOn(projection, kTap, kLat, kLon);
    controller.projection = &projection;
    VxSetCommandProcessor(&controller);
    VXPointInfoProc::SetTapView(&view);
  }
  void TearDown() override {
    VXPointInfoProc::SetTapView(nullptr);
    DialogPages::TearDown();
  }

  VxProjection projection{false};
  Controller controller;
  OneDynamicPoi view;
};

TEST_F(PointInfoPages, TheListsNamedActionDrivesToTheTap) {
  struct Tap {
    int x, y;
  };
  const std::vector<Tap> taps = {{kSetFinish, kBarY}};
  vxtest::ModalTicks ticks(100);
  ticks.beforePass = [&](int pass) {
    // Two passes a dialog to settle, then one touch a pair of passes.
    const size_t tap = size_t(pass / 4);
    if (pass >= 4 && pass % 4 < 2 && tap - 1 < taps.size())
      AddSystemMessage(pass % 4 ? MOUSE_UP : MOUSE_DOWN, taps[tap - 1].x, taps[tap - 1].y);
    if (pass > 60) {
      ADD_FAILURE() << "still open at pass " << pass;
      AddSystemMessage(pass % 2 ? MOUSE_UP : MOUSE_DOWN, kClose, kBarY);
    }
  };
  ticks.Start();
  EXPECT_TRUE(VXPointInfoProc::ProcessPointInfo(kTap));
  EXPECT_EQ(GetLangManager()->GetString(u"@PointInfoDlg_title").GetAString(), "What is here");
  ASSERT_EQ(controller.finishes.size(), 1u);
  EXPECT_NEAR(controller.finishes[0].lat, kLat * kRad, 1e-7);
  EXPECT_NEAR(controller.finishes[0].lon, kLon * kRad, 1e-7);
}

}  // namespace
