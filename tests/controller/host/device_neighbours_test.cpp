// The controller's device operations that hand over to its neighbours: the
// full-screen answer from the view's size over the Monaco map (Data (c)
// OpenStreetMap contributors, ODbL 1.0), touches passed to the view, waves
// to the work space's voice manager, a stored block to its backup manager,
// its protocol history, and the shared internet connection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/monaco_view.h"
#include "platform/async_socket.h"

namespace {

// The log is one function-local static shared by every recording double here, so entries keep the
// order of the calls across managers and view. It outlives each test and has to be cleared before
// the next one.
std::vector<std::string>& Heard() {
  static std::vector<std::string> heard;
  return heard;
}

// Null gives an empty string. Each unit is cut to one char, so the result is exact only for ASCII
// names like those used here.
std::string Narrow(const vxchar* text) {
  std::string narrow;
  for (; text && *text; ++text) narrow.push_back(char(*text));
  return narrow;
}

struct RecordingVoices : VXVoiceManager {
  void PlayWave(const vxchar* name, bool sync) override { Heard().push_back(Narrow(name) + (sync ? " sync" : "")); }
};

struct RecordingBackups : VXBackupManager {
  // Copies exactly size bytes, so the block needs no terminator: "routes" with "abc" and 3 is
  // logged as "load routes ok abc".
  void OnLoad(const vxchar* name, bool ok, const void* data, unsigned size) override {
    Heard().push_back("load " + Narrow(name) + (ok ? " ok " : " failed ") +
                      std::string(static_cast<const char*>(data), size));
  }
};

class TouchView : public VxNaviView {
 public:
  using VxNaviView::VxNaviView;
  void LButtonDown(int x, int y) override { Heard().push_back("down " + At(x, y)); }
  void LButtonUp(int x, int y) override { Heard().push_back("up " + At(x, y)); }
  void MouseMove(int x, int y) override { Heard().push_back("move " + At(x, y)); }

 private:
  static std::string At(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
};

class Neighbours : public ::testing::Test {
 protected:
  // The factories are installed before the work space is constructed, so it can't pick up managers
  // other than the recording ones.
  void SetUp() override {
    Heard().clear();
    VxNeighbourFactories make;
    make.voices = []() -> VXVoiceManager* { return new RecordingVoices(); };
    make.backups = []() -> VXBackupManager* { return new RecordingBackups(); };
    VxSetNeighbourFactories(make);
    ws.reset(new VxWorkSpace());
  }
  // The controller lets go of both raw pointers before their objects are destroyed. The view goes
  // before the work space it was built on, and the empty factories keep the recorders out of later
  // tests.
  void TearDown() override {
    controller.SetNaviView(nullptr);
    controller.SetWorkSpace(nullptr);
    view.reset();
    ws.reset();
    VxSetNeighbourFactories(VxNeighbourFactories());
  }
  std::unique_ptr<VxWorkSpace> ws;
  std::unique_ptr<TouchView> view;
  CMainCommand controller;
};

TEST_F(Neighbours, TouchesGoToTheViewAndAreTaken) {
  // The touch counts as taken even with no view, yet leaves no entry: the expected log below
  // starts at "down 10,20".
  EXPECT_TRUE(controller.StylusDown(1, 2)) << "without a view too";
  view.reset(new TouchView(ws.get()));
  controller.SetNaviView(view.get());
  EXPECT_TRUE(controller.StylusDown(10, 20));
  EXPECT_TRUE(controller.StylusMove(15, 25));
  EXPECT_TRUE(controller.StylusUp(16, 26));
  EXPECT_FALSE(controller.IsStylusDown());
  EXPECT_EQ(Heard(), (std::vector<std::string>{"down 10,20", "move 15,25", "up 16,26"}));
}

TEST_F(Neighbours, WavesAndStoredBlocksReachTheWorkSpacesManagers) {
  controller.PlayWave(u"sendjaminfo", false);
  // The result is 1 with or without a work space, so only the log shows whether the block was
  // delivered.
  EXPECT_EQ(controller.ProcessBinaryData(u"owner", u"routes", "abc", 3), 1) << "without a work space too";
  EXPECT_EQ(controller.GetDefaultProtocolHistory(), nullptr);
  EXPECT_TRUE(Heard().empty());
  controller.SetWorkSpace(ws.get());
  controller.PlayWave(u"sendjaminfo", false);
  // A null name must add no entry, not even an empty one.
  controller.PlayWave(nullptr, false);
  controller.PlayWave(u"turn", true);
  EXPECT_EQ(controller.ProcessBinaryData(u"owner", u"routes", "abc", 3), 1);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"sendjaminfo", "turn sync", "load routes ok abc"}));
  EXPECT_EQ(controller.GetDefaultProtocolHistory(), ws->GetSrvProtHistory());
}

TEST(InternetConnection, OneSharedConnectionOpensAndCloses) {
  VXInternetConnection* connection = GetDefaultInternetConnect();
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(connection, GetDefaultInternetConnect());
  EXPECT_TRUE(connection->Connect());
  EXPECT_TRUE(connection->Disconnect());
}

class FullScreen : public vxtest::MonacoView {
 protected:
  FullScreen() : MonacoView(VX_MONACO_MAP) {}
  // The full-screen size is set through a free function, not on the fixture, so it is put back to
  // 0 by 0 for the tests that follow.
  void TearDown() override {
    SetDeviceFullScreen(0, 0);
    MonacoView::TearDown();
  }
};

TEST_F(FullScreen, OnlyWhileTheViewHasTheFullScreensSize) {
  struct {
    int width, height;
    bool full;
  } cases[] = {{kWidth, kHeight, true}, {kWidth, kHeight + 48, false}, {kHeight, kWidth, false}, {0, 0, false}};
  for (const auto& k : cases) {
    SetDeviceFullScreen(k.width, k.height);
    EXPECT_EQ(controller.IsFullScreen(), k.full) << k.width << "x" << k.height;
  }
  // The loop ended on 0 by 0, so the matching size is set again; the missing view is then the only
  // reason for false.
  SetDeviceFullScreen(kWidth, kHeight);
  controller.SetNaviView(nullptr);
  EXPECT_FALSE(controller.IsFullScreen()) << "no view";
}

}  // namespace
