// Screen information, system dialogs and their modal run, small services.
#include <gtest/gtest.h>

#include <vector>

#include "platform/device_data.h"
#include "platform/platform_services.h"
#include "platform/screen_info.h"
#include "platform/system_dialog.h"
#include "platform/system_message.h"

namespace {

TEST(ScreenInfo, PortraitScreenGivesRectangleAndDiagonal) {
  SetDeviceData(480, 800, "", "", "");
  IScreenInfo* s = GetIScreenInfo();
  const tagRECT r = s->GetFullScreenRect();
  EXPECT_EQ(0, r.left);
  EXPECT_EQ(0, r.top);
  EXPECT_EQ(480, r.right);
  EXPECT_EQ(800, r.bottom);
  // The diagonal is in pixels: 480 squared plus 800 squared is 870400, whose square root is about
  // 932.95.
  EXPECT_NEAR(932.95, s->GetDiagonalRes(), 0.01);
  EXPECT_DOUBLE_EQ(3.7795275590551185, s->GetScreenRelate());
}

// Ends its system dialog with code 7 at the first thing the modal loop gives it.
class EndingDialog : public IVXSystemDialogClient {
 public:
  ISystemDialog* system = nullptr;
  // Stays at -1, which is no possible count, if End has not run.
  int inStartMenuDuringLoop = -1;
  bool initOk = true;
  int InitDialog() override { return initOk; }
  void KeyDown(int, int, int) override { End(); }
  void ProcessTimers(uint32_t) override { End(); }

 private:
  // Reads the count while the modal loop is still running, then sets the code that DoModal
  // returns. It uses the system pointer, so the test must assign that before DoModal.
  void End() {
    inStartMenuDuringLoop = isInStartMenu();
    system->EndDialog(7);
  }
};

std::vector<tagSystemMsg> g_left;
bool Collect(IAbstractVXDialog*, tagSystemMsg m) {
  g_left.push_back(m);
  return false;
}

// The count follows the life of the system dialog, not its modal run: it is 1 from
// CreateSystemDialog on, still 1 inside the loop, and back to 0 only after the delete.
TEST(SystemDialog, ModalRunEndsOnFlagAndLeavesOneEmptyKeyDown) {
  EXPECT_EQ(0, isInStartMenu());
  EndingDialog dialog;
  dialog.system = CreateSystemDialog(nullptr, dialog);
  EXPECT_EQ(1, isInStartMenu());
  EXPECT_EQ(7u, dialog.system->DoModal(nullptr));
  EXPECT_EQ(1, dialog.inStartMenuDuringLoop);
  EXPECT_FALSE(GetModalEndFlag());
  delete dialog.system;
  EXPECT_EQ(0, isInStartMenu());

  g_left.clear();
  WaitSystemMessage(nullptr, &Collect, false);
  ASSERT_EQ(1u, g_left.size());
  const tagSystemMsg& m = g_left[0];
  EXPECT_EQ(272u, m.code);
  EXPECT_EQ(0, m.p1 | m.p2 | m.p3 | m.p4);
  EXPECT_EQ(0.0, m.p5 + m.p6 + m.p7 + m.p8);
}

// Opens a second system dialog from inside its own modal run, then ends on
// the empty KEY_DOWN the inner dialog leaves behind.
class OpeningDialog : public IVXSystemDialogClient {
 public:
  ISystemDialog* system = nullptr;
  // The test expects 2, 1, 1: both dialogs exist in the inner loop, and only the outer one is left
  // once the inner is deleted.
  std::vector<int> counts;  // isInStartMenu: inner loop, after inner, outer end
  unsigned innerResult = 0;
  void ProcessTimers(uint32_t) override {
    if (opened) return;
    // Set before the inner run starts, so a further timer call, during that run or after it, does
    // not open another dialog.
    opened = true;
    EndingDialog inner;
    inner.system = CreateSystemDialog(nullptr, inner);
    innerResult = inner.system->DoModal(nullptr);
    counts.push_back(inner.inStartMenuDuringLoop);
    delete inner.system;
    counts.push_back(isInStartMenu());
  }
  // The empty KEY_DOWN reaches a modal dialog as a repaint.
  void Paint() override {
    if (!opened || system == nullptr) return;
    counts.push_back(isInStartMenu());
    system->EndDialog(9);
    // Cleared so that a later Paint does not call EndDialog again. The test therefore keeps its
    // own pointer for the delete.
    system = nullptr;
  }

 private:
  bool opened = false;
};

TEST(SystemDialog, NestedModalRunsCountEachOpenDialog) {
  OpeningDialog outer;
  ISystemDialog* system = CreateSystemDialog(nullptr, outer);
  outer.system = system;
  EXPECT_EQ(9u, system->DoModal(nullptr));
  EXPECT_EQ(7u, outer.innerResult);
  EXPECT_EQ((std::vector<int>{2, 1, 1}), outer.counts);
  delete system;
  EXPECT_EQ(0, isInStartMenu());
  g_left.clear();
  WaitSystemMessage(nullptr, &Collect, false);
  // Two modal runs leave one message: the outer loop has already consumed the inner one's
  // KEY_DOWN, as the Paint that ended it.
  ASSERT_EQ(1u, g_left.size());
  EXPECT_EQ(272u, g_left[0].code);
}

// When InitDialog answers 0, DoModal gives 0 and the queue stays empty, without the KEY_DOWN that
// a completed run leaves.
TEST(SystemDialog, FailedInitReturnsAtOnceWithoutPosting) {
  EndingDialog dialog;
  dialog.initOk = false;
  dialog.system = CreateSystemDialog(nullptr, dialog);
  EXPECT_EQ(0u, dialog.system->DoModal(nullptr));
  delete dialog.system;
  g_left.clear();
  WaitSystemMessage(nullptr, &Collect, false);
  EXPECT_TRUE(g_left.empty());
}

TEST(SmallServices, FixedAnswers) {
  char out[32];
  EXPECT_STREQ("GPSOn pause0", VXGetGPSONCommand(out));
  EXPECT_EQ(std::u16string(u"NONAME"), defaultFontName());
  EXPECT_EQ(std::u16string(u"*"), VXGetPlayWaveSyncPostfix());
  EXPECT_EQ(240, GetImageBaseSize());
  EXPECT_FALSE(isUsingExtFont());
  setUsingExtFont(true);
  EXPECT_TRUE(isUsingExtFont());
  // The caller owns the returned lock and deletes it, after each Enter has been matched by a
  // Leave.
  ICriticalSection* lock = CreateCriticalSection();
  lock->Enter();
  lock->Leave();
  delete lock;
}

}  // namespace
