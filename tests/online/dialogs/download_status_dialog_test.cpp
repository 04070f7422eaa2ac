// The download status dialog on the writer's "dnlstatus" page through the
// real modal loop: no dialog without a work space; the row without
// progress when nothing downloads (and the interrupt that changes nothing), then two slow downloads of the
// tests' block server chosen in "dnldialog": the focused row kept over the
// one-second refreshes, the interrupt that takes the focused download out
// of the list and closes its socket at the server, the other one going on.
#include <gtest/gtest.h>

#include "online/downloads/download_fixture.h"

namespace {

using namespace dnltest;

class StatusDialog : public Downloads {};

TEST_F(StatusDialog, WithoutDownloadsOneRowWithoutProgress) {
  std::vector<std::vector<std::string>> seen;
  int step = 0;
  Drive([&](int, const std::string& page) {
    if (page != "dnlstatus") return;
    seen.push_back(Rows(u"dnlstatus_hor"));
    if (step == 0 || step == 1) Press(Row(0));
    if (step == 2) Press(Bar(true));  // interrupt
    if (step == 4) Press(Bar(false));
    ++step;
  });
  VXString out(u"kept");
  EXPECT_EQ(controller.OnDownloadStatus(nullptr, &out), 0);
  EXPECT_EQ(Utf8(out.c_str()), "kept");
  ASSERT_GE(seen.size(), 5u);
  for (const std::vector<std::string>& rows : seen) EXPECT_EQ(rows, std::vector<std::string>{"=-2"});
  EXPECT_TRUE(Manager().GetDownloadStates().empty());
}

TEST_F(StatusDialog, WithoutAWorkSpaceItDoesNotOpen) {
  controller.SetWorkSpace(nullptr);
  std::vector<std::string> pages;
  Drive([&](int, const std::string& page) { pages.push_back(page); });
  VXString out(u"kept");
  // Closed with no command: the empty command is handed on, nothing to do.
  EXPECT_EQ(ProcessDownloadStatus(nullptr, &out), 1);
  EXPECT_EQ(Utf8(out.c_str()), "");
  for (const std::string& p : pages) EXPECT_NE(p, "dnlstatus");
}

TEST_F(StatusDialog, TheFocusStaysOverRefreshesAndTheInterruptClosesTheDownload) {
  auto blocks = Blocks(VX_OFFERED_MAP, {"--block-pause", "0.2"});
  vx_vector<CSrvProtResourceData> records(2);
  const char16_t* names[] = {u"Alpha", u"Beta"};
  for (int i = 0; i < 2; ++i) {
    CSrvProtResourceData& r = records[unsigned(i)];
    r.type = CSrvProtResourceData::kMap;
    r.resourceId = 300 + unsigned(i);
    r.requestWord = 0x00150004;
    r.fileId = 20 + unsigned(i);
    r.name = names[i];
    r.fileName = i == 0 ? u"alpha.vxmap" : u"beta.vxmap";
    r.fileSize = uint32_t(offered.size());
    r.version = 1;
  }
  Resources().m_catalogueKind = 1;
  Resources().m_requestedMapIds.clear();
  Manager().OnSpRscCatSuccess(nullptr, records.data(), 2, 4, 21, 0);

  int step = 0, refreshes = 0;
  std::vector<int> focus;
  std::vector<std::string> before, after;
  std::string lastRows;
  Drive([&](int pass, const std::string& page) {
    if (page == "dnldialog") {
      if (step < 2) Press(Row(0));
      else if (step < 4) Press(Row(1));
      else if (step == 4) Press(Bar(true));
      ++step;
      return;
    }
    if (page != "dnlstatus") return;
    const std::vector<std::string> rows = Rows(u"dnlstatus_hor");
    std::string joined;
    for (const std::string& r : rows) joined += r + ";";
    if (joined != lastRows) ++refreshes;
    lastRows = joined;
    if (step == 5 || step == 6) {
      Press(Row(1));
      ++step;
    } else if (step == 7) {
      focus.push_back(Focused(u"dnlstatus_hor"));
      if (refreshes >= 4) {
        before = rows;
        Press(Bar(true));
        ++step;
      }
    } else if (step == 8 && blocks->Closes() > 0 && rows.size() == 1) {
      after = rows;
      Press(Bar(false));
      ++step;
    }
  });
  ASSERT_TRUE(Until([&] { return controller.redraws > 0; }));
  ASSERT_FALSE(focus.empty());
  for (int f : focus) EXPECT_EQ(f, 1);
  ASSERT_EQ(before.size(), 2u);
  EXPECT_EQ(before[0].rfind("Alpha=", 0), 0u) << before[0];
  EXPECT_EQ(before[1].rfind("Beta=", 0), 0u) << before[1];
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].rfind("Alpha=", 0), 0u) << after[0];
  // Beta's entry is gone, Alpha's goes on.
  const VXDownloadManager::States& states = Manager().GetDownloadStates();
  EXPECT_EQ(states.count(u"Beta"), 0u);
  ASSERT_EQ(states.count(u"Alpha"), 1u);
  EXPECT_NE(states.at(u"Alpha").download, nullptr);
  EXPECT_EQ(blocks->Closes(), 1u);
  EXPECT_EQ(Manager().GetFailureCount(), 0);
}

}  // namespace
