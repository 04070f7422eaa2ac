// The information dialogs drawn on the writer's "SearchPOI_infoDlg" page
// (PNG files beside the test, for review): a user POI's rows, and an
// advertising POI whose picture, a red square the test makes, shows in the
// picture cell of its first row.
#include <gtest/gtest.h>

#include <string>

#include "controller/android_command.h"
#include "gui/draw_frames.h"
#include "gui/system_fonts.h"
#include "mapview/workspace/work_space.h"
#include "search/search_index.h"
#include "search_dialogs/poi/adv_poi_info_dialog.h"
#include "search_dialogs/poi/poi_info_fixture.h"
#include "support/le_bytes.h"
#include "support/modal_ticks.h"
#include "support/wide_text.h"

namespace {

constexpr double kRad = 0.017453292519943295;
constexpr int kSide = 24;

// A kSide x kSide 24-bit BMP file of pure red.
vxtest::Bytes RedBmp() {
  const uint32_t line = kSide * 3;
  vxtest::Bytes b = {'B', 'M'};
  for (uint32_t v : {54 + line * kSide, 0u, 54u, 40u, uint32_t(kSide), uint32_t(kSide)}) vxtest::PutU32(b, v);
  b.insert(b.end(), {1, 0, 24, 0});
  for (int i = 0; i < 6; ++i) vxtest::PutU32(b, 0);
  for (uint32_t i = 0; i < line * kSide; ++i) b.push_back(i % 3 == 2 ? 255 : 0);
  return b;
}

class PoiInfoFrames : public infotest::InfoPages {
 protected:
  void TearDown() override {
    VxMainController()->SetNaviView(nullptr);
    InfoPages::TearDown();
  }
  // The dialog drawn once it is open, then left with Back.
  void Draw(COptionsDlg& dlg, const std::string& png) {
    vxtest::ModalTicks ticks(100);
    ticks.beforePass = [&](int pass) {
      if (pass == 2) {
        FillViewport(frame.Port().vp, 0);
        dlg.BaseDrawer(vxRect{0, 0, 800, 480}, frame.Port());
        frame.Save(png);
      }
      if (pass == 3) dlg.Invoke(u"StdButtonBack");
    };
    ticks.Start();
    dlg.DoModal();
    EXPECT_EQ(dlg.GetResultText().GetAString(), "menu_back");
  }

  guitest::SoftwareFrame frame{800, 480, 0};
  guitest::SystemFonts fonts{frame.Port().vp};
};

TEST_F(PoiInfoFrames, AUserPoi) {
  VxSearch index;
  infotest::LoadUserIndex(index, res, dir.str() + "/Poi.bkm",
                          "2|GeneralPOI|65001\r\n18888|Cafe|43.731|7.421|12|Cafe Roma|17|Monaco|19|1, 2|20|3|"
                          "21|www.cafe.mc|23|9-18|24|Terrace and garden|\r\n");
  VXPoiInfoDlg dlg(VXString(u"SearchPOI_infoDlg"), nullptr);
  dlg.m_pSearch = &index;
  dlg.m_nPoiNdx = 0;
  Draw(dlg, "poi_info.png");
}

TEST_F(PoiInfoFrames, AnAdvertisingPoiShowsItsPicture) {
  VxWorkSpace ws;
  infotest::AdvView view(&ws, vxtest::Wide(dir.str()).c_str());
  VxMainController()->SetNaviView(&view);
  VxDrawAdvDinPoi* layer = view.GetAdvDinPoiLayer();
  int first = 0, last = 1439, extra = 0;
  layer->SetAdvPoiInfo(1001, 4, u"Bakery", u"Boulangerie", &first, &last, &extra);
  const vxtest::Bytes red = RedBmp();
  for (unsigned i = 0; i < 4; ++i) layer->SetAdvPoiInfo(1001, i, red.data(), unsigned(red.size()), nullptr, 0);
  VXAdvPoiInfoDlg dlg(VXString(u"SearchPOI_infoDlg"), nullptr);
  dlg.m_nPoiNdx = 1001;
  dlg.SetCoords(jFL{43.7347 * kRad, 7.4206 * kRad});
  Draw(dlg, "adv_poi_info.png");
  // The first row lies below the 40-pixel bar; its picture cell is the
  // row's first 40 pixels.
  int reds = 0;
  for (int y = 40; y < 90; ++y)
    for (int x = 0; x < 40; ++x) {
      const uint32_t c = frame.At(x, y);  // 0x00BBGGRR
      if ((c & 0xFF) > 200 && (c >> 8 & 0xFF) < 40 && (c >> 16 & 0xFF) < 40) ++reds;
    }
  EXPECT_GE(reds, kSide * kSide / 2) << "the picture in the first row's picture cell";
}

}  // namespace
