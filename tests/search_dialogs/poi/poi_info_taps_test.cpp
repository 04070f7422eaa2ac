// The POI information dialog run through the real modal loop on the
// writer's "SearchPOI_infoDlg": taps on the header, address, e-mail and
// coordinate rows do nothing, the phone and web rows reach the host's
// command stream, and Back and Close give the callers' answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform_services.h"
#include "search/search_index.h"
#include "search_dialogs/poi/poi_info_dialog.h"
#include "search_dialogs/poi/poi_info_fixture.h"
#include "support/modal_ticks.h"

namespace {

// The host commands but the taps' "vibrate".
std::vector<std::string>& Sent() {
  static std::vector<std::string> sent;
  return sent;
}
void Record(const char* command) {
  if (std::string(command) != "vibrate") Sent().push_back(command);
}

// The rows: 0 the label, 1 "contacts", 2 the address, 3 the phones, 4 the
// web page, 5 the e-mail, 6 "coords", 7 the coordinates, 8 the closing row.
const char kPoi[] =
    "2|GeneralPOI|65001\r\n999|Cafe|43.731|7.421|12|Cafe Roma|17|Monaco|19|1, 2|20|3|21|  www.cafe.mc|"
    "22|a@b.mc|\r\n";

class PoiInfoTaps : public infotest::InfoPages {
 protected:
  void SetUp() override {
    InfoPages::SetUp();
    infotest::LoadUserIndex(index, res, dir.str() + "/Poi.bkm", kPoi);
    Sent().clear();
    VxSetHostCommandSink(Record);
  }
  void TearDown() override {
    VxSetHostCommandSink(nullptr);
    InfoPages::TearDown();
  }
  // Each row tapped twice (the first tap focuses it, the second acts), then
  // the bar button: ProcessPoiInfoDlg's answer.
  int Run(const std::vector<int>& rows, int buttonX) {
    struct Tap {
      int x, y;
    };
    std::vector<Tap> taps;
    for (int row : rows)
      for (int twice = 0; twice < 2; ++twice) taps.push_back(Tap{100, 40 + row * 50 + 25});
    taps.push_back(Tap{buttonX, 20});
    vxtest::ModalTicks ticks(100);
    ticks.beforePass = [&](int pass) {
      const size_t tap = size_t(pass / 2 - 1);
      if (pass >= 2 && tap < taps.size())
        AddSystemMessage(pass % 2 ? MOUSE_UP : MOUSE_DOWN, taps[tap].x, taps[tap].y);
      if (pass > int(2 * taps.size()) + 20) {
        ADD_FAILURE() << "still open at pass " << pass;
        AddSystemMessage(pass % 2 ? MOUSE_UP : MOUSE_DOWN, kBack, 20);
      }
    };
    ticks.Start();
    return ProcessPoiInfoDlg(0, &index, nullptr, u"SearchPOI_infoDlg");
  }
  static constexpr int kBack = 75, kClose = 800 - 75;

  VxSearch index;
};

TEST_F(PoiInfoTaps, OnlyThePhoneAndWebRowsAct) {
  EXPECT_EQ(Run({0, 2, 5, 6, 7}, kBack), 1);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Run({3, 4}, kBack), 1);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"PHONE 1, 2", "WWW http://www.cafe.mc"}));
  EXPECT_EQ(GetLangManager()->GetString(u"@SearchPOI_info_title").GetAString(), "Cafe");
}

TEST_F(PoiInfoTaps, CloseTellsTheCallerToCloseToo) {
  EXPECT_EQ(Run({}, kClose), 0);
  EXPECT_EQ(VxLastPoiInfoCall().search, &index);
}

}  // namespace
