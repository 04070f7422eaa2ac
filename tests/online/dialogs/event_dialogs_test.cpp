// The user's road events through the real modal loop: the custom POI dialog
// on the writer's "sendmessage" page, and the text event at the car over the
// writer's Monaco map (Data © OpenStreetMap contributors, ODbL 1.0): the
// user told when there is no fix or no server connection, nothing at all off
// every map, and on Done the record of code 40 (decoded by the message
// server's envelope reader) and the same text put on the map at the car.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gui/lists/scroll_list.h"
#include "gui/lists/settings/settings_store.h"
#include "mapdata/catalog/map_catalog.h"
#include "online/dialogs/event_dialogs.h"
#include "online/dialogs/request_dialog_pages.h"
#include "support/test_clocks.h"

namespace {

using requesttest::Utf8;

std::string Steps(double degrees) { return std::to_string(int32_t(std::trunc(degrees * 16777216.0 / 180.0))); }

bool EditOpen() {
  const auto& open = CVXMenu2::m_arMenuName();
  return !open.empty() && open.back() == VXString(u"EditKbd_Dlg");
}

VXWindow* Child(const vxchar* page, const vxchar* name) {
  VXUIContext* context = CLayoutDialog::FindPage(page);
  return context && context->GetRoot() ? context->GetRoot()->GetChildByName(name, true) : nullptr;
}

class TextEvent : public requesttest::Pages {
 protected:
  void SetUp() override {
    Pages::SetUp();
    const std::u16string path = u"" VX_MONACO_MAP;
    ASSERT_EQ(maps.AddMap(path.c_str()), 0);
    ASSERT_TRUE(maps.CompleteAtlas(1));
    controller.maps = &maps;
    controller.pager = &client;
    controller.fix = true;
    controller.carLat = 43.7395;  // the casino
    controller.carLon = 7.4277;
  }
  // The editor's bar: Done (Next) or Back.
  int Answer(const vxchar* text) {
    return Run(ProcessTextDPOIDlg, [&](int pass) {
      if (pass == 1) {
        editorOpened = EditOpen();
        if (text) {
          TypeAndConfirm(text);
        } else {
          const dlgtest::Point back = centres.EditBar("StdButtonBack");
          vxtest::PostTap(back.x, back.y);
        }
      }
    });
  }

  vxtest::FixedClocks clocks{1000, 1735732800};  // 2025-01-01 12:00:00 UTC
  VxMapCatalog maps{nullptr};
  VXPagingClientImpl client;
  bool editorOpened = false;
};

TEST_F(TextEvent, WithoutAFixOrAServerConnectionTheUserIsToldAndNothingOpens) {
  struct Case {
    const char* what;
    bool fix, receiveUpd;
    std::vector<std::string> said;
  } cases[] = {
      {"no fix", false, true, {"No GPS position"}},
      {"updates off", true, false, {"The server connection is off"}},
      {"neither", false, false, {"No GPS position"}},
  };
  for (const Case& c : cases) {
    controller.said.clear();
    controller.fix = c.fix;
    controller.receiveUpd = c.receiveUpd;
    EXPECT_EQ(Answer(u"never typed"), 0) << c.what;
    EXPECT_FALSE(editorOpened) << c.what;
    EXPECT_EQ(controller.said, c.said) << c.what;
    EXPECT_TRUE(controller.placed.empty()) << c.what;
    EXPECT_TRUE(vxtest::QueuedRecords(client, u"DPOI").empty()) << c.what;
  }
}

TEST_F(TextEvent, APositionOffEveryMapEndsItSilently) {
  controller.carLat = 48.8566;  // Paris
  controller.carLon = 2.3522;
  EXPECT_EQ(Answer(u"never typed"), 0);
  EXPECT_FALSE(editorOpened);
  EXPECT_TRUE(controller.said.empty());
  EXPECT_TRUE(controller.placed.empty());
  EXPECT_TRUE(vxtest::QueuedRecords(client, u"DPOI").empty());
}

TEST_F(TextEvent, DoneSendsTheTextEventAndPutsTheTextAtTheCar) {
  for (const char16_t* typed : {u"Police ahead", u""}) {
    VXPagingClientImpl fresh;
    controller.pager = &fresh;
    controller.placed.clear();
    controller.redraws = 0;
    const std::string text = Utf8(VXString(typed));
    EXPECT_EQ(Answer(typed), 1) << text;
    EXPECT_TRUE(editorOpened);
    EXPECT_TRUE(controller.said.empty());
    EXPECT_EQ(controller.placed, std::vector<std::string>{"0 43.7395 7.4277 " + text});
    EXPECT_EQ(controller.redraws, 1);
    // The map's name is the writer's "--title"; 2025-01-01 12:00 UTC as a
    // day count is 1735732800 / 86400 + 25569. An empty text goes too.
    EXPECT_EQ(vxtest::QueuedRecords(fresh, u"DPOI"),
              std::vector<std::string>{"rec code=40 n=7 6:1:0 25:1:" + Steps(43.7395) + " 26:1:" + Steps(7.4277) +
                                       " 30:4:\"Monaco\" 4:3:45658.5 7:4:\"" + text + "\" 65:1:0"});
  }
  controller.pager = &client;
}

TEST_F(TextEvent, BackSendsNothingButTheMapIsDrawnAgain) {
  EXPECT_EQ(Answer(nullptr), 0);
  EXPECT_TRUE(editorOpened);
  EXPECT_TRUE(controller.placed.empty());
  EXPECT_TRUE(vxtest::QueuedRecords(client, u"DPOI").empty());
  EXPECT_EQ(controller.redraws, 1);
}

class CustomPoi : public requesttest::Pages {};

TEST_F(CustomPoi, TheDialogStartsAtTheGivenTimeToLiveAndNextTakesTheRowsUnchecked) {
  int minutes = 5;
  VXString message(u"left over"), followUp;
  std::vector<std::string> rows;
  const int result = Run([&](void* parent) { return ProcessCustomPoiDlg(parent, minutes, message, &followUp); },
                         [&](int pass) {
                           if (pass != 1) return;
                           auto* list = dynamic_cast<VXScrollList*>(Child(u"custompoi_hor", u"list"));
                           auto* store = list ? dynamic_cast<VXSettingListStore*>(list->GetStore()) : nullptr;
                           for (int i = 0; store && i < store->GetSize(); ++i) {
                             const VXSetting& row = *store->GetSetting(i);
                             rows.push_back(Utf8(row.key) + "|" + std::to_string(row.int_value) + "|" +
                                            Utf8(row.value_text));
                           }
                           TapBar(true);
                         });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(rows, (std::vector<std::string>{"timetolife|5|", "message|0|"}));
  EXPECT_EQ(minutes, 5);
  EXPECT_EQ(Utf8(message), "") << "an empty message is taken as it is";
  EXPECT_EQ(Utf8(followUp), "");
}

}  // namespace
