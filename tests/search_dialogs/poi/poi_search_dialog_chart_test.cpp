// The POI search wizard's live radius on its real chart: the writer's
// "SearchPOIPage" pages over the map view of the Monaco drawing map (Data
// (c) OpenStreetMap contributors, ODbL 1.0) on the software device, run
// through the real modal loop. Around a point the chart follows, each paint
// writes the place with the chart's search radius once, leaves the text
// alone while the radius stays, and writes it again after a zoom.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "controller/main_command.h"
#include "gui/dialogs/dialog_pages.h"
#include "mapview/layers/map_frame_fixture.h"
#include "search_dialogs/poi/poi_search_dialog.h"
#include "support/modal_ticks.h"
#include "support/test_clocks.h"

namespace {

constexpr double kRad = 0.017453292519943295;

struct Controller : CMainCommand {
  VXPOISearchData* GetPOISearchData() override { return &state; }
  void SetPOISearchData(const VXPOISearchData* data) override {
    if (data) state = *data;
  }
  VXPOISearchData state;
};

class WizardChart : public dlgtest::DialogPages {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.ok);
    dlgtest::DialogPages::SetUp();
    CLangManager* lm = GetLangManager();
    lm->InitFromXMLFile(pack.Name("poi_wizard_dialogs.xml").c_str(), false);
    lm->InitStringTables(lm->GetContainer(u"menu", u"SearchPOIPage"));
    g_pCommonDevRecord = g_pMapDevRecord = &world.device;
    VXDialog::SetBuffViewPort(world.device.GetViewport());
    controller.SetDocument(&world.doc);
    VxSetCommandProcessor(&controller);
    if (const char* tmp = std::getenv("VX_TEST_TMP"))
      std::ofstream(std::string(tmp) + "/poi_wizard_ATTRIBUTION.txt") << "Data (c) OpenStreetMap contributors, ODbL 1.0\n";
  }
  void TearDown() override {
    VXDialog::SetBuffViewPort(nullptr);
    g_pCommonDevRecord = g_pMapDevRecord = nullptr;
    dlgtest::DialogPages::TearDown();
  }
  static std::string Text(const vxchar* id) { return GetLangManager()->GetString(id, 0, u"").GetAString(); }

  vxtest::MapWorld world{VX_MONACO_DRAW_MAP};
  Controller controller;
};

TEST_F(WizardChart, TheLiveRadiusIsWrittenOnlyWhenItChanges) {
  ASSERT_EQ(VXMenuChartCtrl::InitVXView(world.view.get()), 1);
  const cFrame& f = world.doc.GetCatalog()->GetRecord(0)->frame;
  const double k = 360.0 / 4294967296.0;
  controller.state.point = jFL{(double(f.y1) + f.y2) / 2 * k * kRad, (double(f.x1) + f.x2) / 2 * k * kRad};
  controller.state.Where = u"Near here";
  controller.state.bSearchByWhere = true;
  controller.state.res = VXPOISearchDlg::kAround;
  VXPOISearchDlg dlg(nullptr, nullptr);
  dlg.SetVXView(world.view.get());
  int first = -1, second = -1, zoomed = -1;
  std::string opened, kept, rewritten;
  bool centred = false;
  vxtest::ModalTicks ticks(20);
  ticks.beforePass = [&](int pass) {
    if (pass != 2) return;
    centred = dlg.IsMarkerOnCenter();
    dlg.GetDist2SearchInMeters(&first);
    opened = Text(u"@search_where_val");
    GetLangManager()->AddString(u"search_where_val", u"kept");
    dlg.OnPaint();
    dlg.GetDist2SearchInMeters(&second);
    kept = Text(u"@search_where_val");
    // The zoom animates until its time is up: each reading of the clock
    // moves it on.
    vx_set_tick_source([] { return vxtest::AdvanceTick(&vxtest::TestTick(), 25); });
    dlg.Invoke(u"zoomin_simple_action");
    vx_set_tick_source([] { return vxtest::ReadTick(&vxtest::TestTick()); });
    dlg.GetDist2SearchInMeters(&zoomed);
    dlg.OnPaint();
    rewritten = Text(u"@search_where_val");
    dlg.Invoke(u"closedlg");
  };
  ticks.Start();
  dlg.DoModal();
  ASSERT_TRUE(centred) << "around a point the marker follows the chart's centre";
  ASSERT_GT(first, 0);
  const VXString m(u"m"), km(u"km");
  EXPECT_EQ(opened, VXPOISearchDlg::LiveRadiusText(VXString(u"Near here"), first, m.c_str(), km.c_str()).GetAString());
  EXPECT_EQ(second, first);
  EXPECT_EQ(kept, "kept") << "an unchanged radius leaves the text alone";
  ASSERT_LT(zoomed, first);
  EXPECT_EQ(rewritten, VXPOISearchDlg::LiveRadiusText(VXString(u"Near here"), zoomed, m.c_str(), km.c_str()).GetAString());
  EXPECT_EQ(controller.state.iDist, zoomed) << "the radius searched is the one shown";
}

}  // namespace
