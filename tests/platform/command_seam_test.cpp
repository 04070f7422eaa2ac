// The controller seam: a registered controller sees the calls of the lower
// layers; without one, the platform's controller answers with the defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/command_interface.h"
#include "platform/platform_services.h"

namespace {

class RecordingCommand : public CVxCommand {
 public:
  std::vector<std::string> calls;
  int GetPauseGPS() override {
    calls.push_back("GetPauseGPS");
    return 15;
  }
  void LoadSettings() override { calls.push_back("LoadSettings"); }
};

TEST(CommandSeam, RegisteredControllerSeesTheCalls) {
  RecordingCommand fake;
  VxSetCommandProcessor(&fake);
  char out[32];
  EXPECT_STREQ("GPSOn pause15", VXGetGPSONCommand(out));
  GetCommandProcessor()->LoadSettings();
  VxSetCommandProcessor(nullptr);
  EXPECT_EQ((std::vector<std::string>{"GetPauseGPS", "LoadSettings"}), fake.calls);
  EXPECT_NE(&fake, GetCommandProcessor());
}

TEST(CommandSeam, DefaultBodiesWithNothingRegistered) {
  CVxCommand* c = GetCommandProcessor();
  EXPECT_EQ(c, GetCommandProcessor());  // one instance for the process
  EXPECT_EQ(2, c->GetAudioStream());
  EXPECT_TRUE(c->GetPlayTick());
  EXPECT_TRUE(c->GetNeedDrawMap());
  EXPECT_TRUE(c->GetSelectChart2Find());
  EXPECT_FALSE(c->GetAutoStartGPS());
  EXPECT_EQ(0, c->GetStartMenu());
  EXPECT_FALSE(c->GetProgramLoaded());
  c->SetProgramLoaded(true);
  EXPECT_TRUE(c->GetProgramLoaded());
  c->SetNeedDrawMap(false);
  EXPECT_FALSE(c->GetNeedDrawMap());
}

TEST(CommandSeam, FailedResetLeavesSettingsAlone) {
  CVxCommand* c = GetCommandProcessor();
  c->SetPlayTick(false);
  c->SetSelectChart2Find(false);
  EXPECT_EQ(0, c->OnDefault(false));  // nothing to reset from yet
  EXPECT_FALSE(c->GetPlayTick());
  EXPECT_FALSE(c->GetSelectChart2Find());
}

}  // namespace
