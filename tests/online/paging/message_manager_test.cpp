// The message box queue with a recording controller on the tick seam: the
// ring keeps the last 128, an open menu gets the close request and the
// boxes come a full second later in order, answers reach the delegate (a
// null block for an empty one), boxes without a delegate are shown too.
#include "online/paging/message_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/command_interface.h"
#include "platform/dialog_runs.h"
#include "platform/queue_pump.h"
#include "platform/system_message.h"
#include "support/test_clocks.h"

namespace {

struct Boxes : CVxCommand {
  bool IsInCommandMenu() override { return menu; }
  int VXMessageBox(void*, int flags, const vxchar* text, const vxchar* extra, int first, const vxchar* t1,
                   const vxchar* t2, const vxchar* t3, int second) override {
    std::u16string s = text;
    s += u"|" + std::u16string(extra) + u"|" + (t1 ? t1 : u"-") + u"|" + (t2 ? t2 : u"-") + u"|" + (t3 ? t3 : u"-");
    shown.push_back(s);
    limits.push_back(flags * 1000 + first * 10 + second);
    return 6;
  }
  bool menu = false;
  std::vector<std::u16string> shown;
  std::vector<int> limits;
};

struct Delegate : CMessageManagerDelegate {
  void OnMessageClosed(int result, unsigned id, void* data, int size) override {
    heard.push_back(std::to_string(result) + " " + std::to_string(id) + " " +
                    (data ? std::string(static_cast<const char*>(data), size_t(size)) : "null") + " " +
                    std::to_string(size));
  }
  std::vector<std::string> heard;
};

int g_closes = 0;

class MessageBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    VxSetCommandProcessor(&boxes);
    g_closes = 0;
    LIB_SetSystemMessageReceiver(CLOSE_ACTIVE_DLG, [](const tagSystemMsg&) { ++g_closes; });
  }
  void TearDown() override {
    LIB_SetSystemMessageReceiver(CLOSE_ACTIVE_DLG, nullptr);
    VxSetCommandProcessor(nullptr);
  }
  void Add(int id, const vxchar* text, const char* data = nullptr, CMessageManagerDelegate* d = nullptr) {
    m.AddMessage(id, text, u"cap", u"OK", 3, 20, 4, d, data, data ? unsigned(std::strlen(data)) : 0, nullptr, u"");
  }
  void Step() {
    m.StartProcess();
    vxtest::PumpSystemMessages();
  }

  vxtest::FixedClocks clocks{5000};
  Boxes boxes;
  CMessageManager m;
};

TEST_F(MessageBoxes, TheRingKeepsTheLast128) {
  std::vector<std::u16string> texts;
  for (int i = 0; i < 130; ++i) texts.push_back(u"m" + std::u16string(1, vxchar(u'A' + i % 26)) + vxchar(u'0' + i / 26));
  for (int i = 0; i < 130; ++i) Add(i, texts[i].c_str());
  EXPECT_EQ(m.Count(), 128u);
  Step();
  ASSERT_EQ(boxes.shown.size(), 128u);
  EXPECT_EQ(boxes.shown.front(), texts[2] + u"|cap|OK|-|-");
  EXPECT_EQ(boxes.shown.back(), texts[129] + u"|cap|OK|-|-");
  EXPECT_EQ(boxes.limits.front(), 20043);
  EXPECT_EQ(m.Count(), 0u);
}

TEST_F(MessageBoxes, AnOpenMenuIsClosedFirstAndTheBoxesComeASecondLater) {
  Delegate d;
  boxes.menu = true;
  Add(1, u"one", "ab", &d);
  Add(2, u"two", nullptr, &d);
  Step();
  EXPECT_EQ(g_closes, 1);
  EXPECT_TRUE(boxes.shown.empty());
  vxtest::TestTick() += 999;
  Step();
  EXPECT_EQ(g_closes, 1);
  EXPECT_TRUE(boxes.shown.empty());
  vxtest::TestTick() += 1;
  Step();
  EXPECT_EQ(boxes.shown, (std::vector<std::u16string>{u"one|cap|OK|-|-", u"two|cap|OK|-|-"}));
  EXPECT_EQ(d.heard, (std::vector<std::string>{"6 1 ab 2", "6 2 null 0"}));
  // Nothing queued: no close request.
  vxtest::TestTick() += 5000;
  Step();
  EXPECT_EQ(g_closes, 1);
}

TEST_F(MessageBoxes, WithoutAMenuOrADelegateTheBoxIsShownAtOnce) {
  Add(7, u"alone");
  Step();
  EXPECT_EQ(g_closes, 0);
  EXPECT_EQ(boxes.shown, std::vector<std::u16string>{u"alone|cap|OK|-|-"});
}

TEST_F(MessageBoxes, TheControllerRunsTheSingleton) {
  VxDialogRunTable().messageManager = nullptr;
  VxRegisterMessageManager();
  ASSERT_NE(VxDialogRunTable().messageManager, nullptr);
  EXPECT_EQ(VxDialogRunTable().messageManager(), MessageManagerPtr());
  EXPECT_EQ(MessageManagerPtr(), MessageManagerPtr());
  VxDialogRunTable().messageManager = nullptr;
}

}  // namespace
