// The host commands as the host fetches them: every text of the table from
// a recording sink, the COM-port scan step by step with "settings.ini" read
// back by Python after each step, and the held exit button.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "controller/host/host_commands.h"
#include "controller/main_command.h"
#include "foundation/storage/settings_file.h"
#include "foundation/storage/settings_list.h"
#include "foundation/time/local_clock.h"
#include "platform/command_interface.h"
#include "platform/device_data.h"
#include "platform/dialog_runs.h"
#include "platform/folders.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string>& Sent() {
  static std::vector<std::string> sent;
  return sent;
}

std::vector<std::string>& Questions() {
  static std::vector<std::string> asked;
  return asked;
}

// Answers every question with No (7) and records it.
int AnswerNo(void*, const vxchar* text, unsigned) {
  std::string narrow;
  for (const vxchar* c = text; c && *c; ++c) narrow.push_back(char(*c));
  Questions().push_back(narrow);
  return 7;
}

// The shared copy of "settings.ini" is dropped by reading another file.
void ForgetSettingsFile(const vxtest::TempDir& dir) {
  vxtest::WriteUtf16((dir.path() / "other.ini").string(), u"!\r\n");
  TSettingsRegistry other(u"other.ini");
}

class HostCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDeviceData(800, 480, "id", dir.str().c_str(), "7.5.2");
    VxInitFolders();
    ForgetSettingsFile(dir);
    vxtest::WriteUtf16((dir.path() / "settings.ini").string(), u"programver=7.5.2\r\nsubset_login=Emil\r\n");
    Sent().clear();
    Questions().clear();
    VxSetHostCommandSink([](const char* command) { Sent().push_back(command); });
    vx_set_sleep_sink([](uint32_t ms) { vxtest::AdvanceTick(&vxtest::TestTick(), ms); });
    VxDialogRunTable().showMessageBox = AnswerNo;
    VxSetCommandProcessor(&c);
  }
  void TearDown() override {
    VxSetCommandProcessor(nullptr);
    VxDialogRunTable() = VxDialogRuns();
    vx_set_sleep_sink(nullptr);
    VxSetHostCommandSink(nullptr);
    ForgetSettingsFile(dir);
    SetDeviceData(800, 480, nullptr, "", nullptr);
  }
  // The file's own reader in Python against "kind<TAB>key<TAB>value" lines.
  bool FileHolds(const std::string& expected) {
    const fs::path list = dir.path() / "expected.txt";
    std::ofstream(list) << expected;
    const std::string command = std::string(VX_PYTHON) + " " + VX_SETTINGS_CHECK + " '" +
                                (dir.path() / "settings.ini").string() + "' '" + list.string() + "'";
    return std::system(command.c_str()) == 0;
  }
  static std::string ComKeys(int port, int speed) {
    return "text\tsubset_login\tEmil\nint\tsubset_COM_port\t" + std::to_string(port) + "\nint\tsubset_COM_speed\t" +
           std::to_string(speed) + "\n";
  }
  vxtest::TempDir dir;
  vxtest::FixedClocks clocks;
  CMainCommand c;
};

TEST_F(HostCommands, EachCommandSendsItsText) {
  const std::u16string longAddress(300, u'w');
  struct Case {
    const char* what;
    std::function<void(CMainCommand&)> run;
    std::vector<std::string> expected;
  } cases[] = {
      {"volume above 100", [](CMainCommand& m) { m.SetVolume(150); }, {"Volume 100"}},
      {"volume below 0", [](CMainCommand& m) { m.SetVolume(-5); }, {"Volume 0"}},
      {"volume", [](CMainCommand& m) { m.SetVolume(42); }, {"Volume 42"}},
      {"no number", [](CMainCommand& m) { m.PhoneCall(nullptr); }, {}},
      {"number", [](CMainCommand& m) { m.PhoneCall(u"+377 93 15 06"); }, {"PHONE +377 93 15 06"}},
      {"address cut at 256 bytes", [&](CMainCommand& m) { m.ShowWWW(longAddress.c_str()); },
       {"WWW " + std::string(256, 'w')}},
      {"no address", [](CMainCommand& m) { m.ShowWWW(nullptr); }, {}},
      {"screen size", [](CMainCommand& m) { m.OnOutputDeviceChanged(tagSIZE{480, 800}); },
       {"ScreenHasChanged 480 800"}},
      {"full screen without a view", [](CMainCommand& m) { m.OnFullScreenMode(); }, {}},
      {"update", [](CMainCommand& m) { m.OnProgramUpdate(); }, {"ProgramUpdate"}},
      {"quick menu", [](CMainCommand& m) { m.OnExternalQMenu(); }, {"ExternalQMenu"}},
      {"vibrate", [](CMainCommand& m) { m.Vibrate(); }, {"vibrate"}},
      {"backlight", [](CMainCommand& m) { m.SetBackLight(true), m.SetBackLight(false); },
       {"BackLightOn", "BackLightOff"}},
      {"hardware keys", [](CMainCommand& m) { m.OpenHWKeysInput(), m.CloseHWKeysInput(); },
       {"OpenHWKeysInput", "CloseHWKeysInput"}},
      {"system icon", [](CMainCommand& m) { m.SetSysIcon(true), m.SetSysIcon(false); },
       {"SYSICONAdd", "SYSICONDelete"}},
      {"minimize", [](CMainCommand& m) { m.OnMinimize(); }, {"Minimize"}},
      {"speech", [](CMainCommand& m) { m.OnSpeechRecognize(); }, {"SpeechRecognize"}},
      {"radio", [](CMainCommand& m) { m.OnInetRadio(); }, {"InetRadio"}},
      {"sound", [](CMainCommand&) { VXPlaySound(u"speedcam.wav"); }, {"speedcam.wav"}},
      {"GPS on, no track recorder", [](CMainCommand& m) { m.SetGPS(true); }, {"GPSOn pause0"}},
      {"GPS off", [](CMainCommand& m) { m.SetGPS(false); }, {"GPSOff"}},
      {"Bluetooth GPS",
       [](CMainCommand& m) { m.SetUseBth(true), m.SetPauseGPS(true), m.SetGPS(true), m.SetGPS(false); },
       {"BTHOn", "GPSOn pause1", "GPSOff", "BTHOff"}},
  };
  for (const Case& k : cases) {
    Sent().clear();
    k.run(c);
    EXPECT_EQ(k.expected, Sent()) << k.what;
  }
  int volume = -1;
  EXPECT_TRUE(c.GetVolume(volume));
  EXPECT_EQ(42, volume);
  EXPECT_FALSE(c.GetSysIcon());
}

// The host counts the streams from 1; an unchanged stream sends nothing.
TEST_F(HostCommands, AChangedAudioStreamSettingTellsTheHost) {
  VXSetingsList list;
  VXSetingsList& streams = list.AddRadioList(u"audiostream", true);
  for (const char16_t* name : {u"s1", u"s2", u"s3", u"s4", u"s5"}) streams.AddChild(name, false, u"");
  c.SetAudioStream(2);
  for (int chosen : {3, 3, 0}) {
    for (unsigned i = 0; i < 5; ++i) list[0].children[i].checked = int(i) == chosen;
    c.ProcessVXSetting(list[0]);
  }
  EXPECT_EQ((std::vector<std::string>{"AudioStream4", "AudioStream1"}), Sent());
  EXPECT_EQ(0, c.GetAudioStream());
}

TEST_F(HostCommands, TheVolumeIsStoredBeforeTheHostHearsIt) {
  static CMainCommand* seen = nullptr;
  static int storedWhenSent = -1;
  seen = &c;
  VxSetHostCommandSink([](const char*) { seen->GetVolume(storedWhenSent); });
  c.SetVolume(150);
  EXPECT_EQ(100, storedWhenSent);
}

// Each step: the port and speed tried, their keys in the file, the host's
// commands and the second the engine waited (moved on the test clock).
TEST_F(HostCommands, TheComScanStepsThroughPortsAndSpeeds) {
  struct Step {
    int port, speed;
    bool resume;
    int expectPort, expectSpeed;
    bool scanning;
    std::vector<std::string> commands;
    uint32_t waited;
  } steps[] = {
      {4, 5, true, 5, 5, true, {"GPSOff", "GPSOn pause0"}, 1000},
      {9, 5, true, 1, 6, true, {"GPSOff", "GPSOn pause0"}, 1000},
      {0, 5, true, 1, 3, true, {"GPSOff", "GPSOn pause0"}, 1000},
      {9, 7, true, 1, 8, true, {"GPSOff", "GPSOn pause0"}, 1000},
      // The candidate is the same port and speed: the scan ends.
      {9, 8, true, 0, 3, false, {"GPSOff"}, 0},
      {9, 9, true, 0, 3, false, {"GPSOff"}, 0},
      {4, 5, false, 0, 3, false, {"GPSOff"}, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.port) + "/" + std::to_string(s.speed) + (s.resume ? " resume" : " stop"));
    c.SetCOMPort(s.port);
    c.SetCOMSpeed(s.speed);
    Sent().clear();
    const uint32_t before = vxtest::TestTick();
    c.ScanComPorts(s.resume);
    EXPECT_EQ(s.expectPort, c.GetCOMPort());
    EXPECT_EQ(s.expectSpeed, c.GetCOMSpeed());
    EXPECT_EQ(s.scanning, c.IsComScanning());
    EXPECT_EQ(s.commands, Sent());
    EXPECT_EQ(s.waited, vxtest::TestTick() - before);
    EXPECT_TRUE(FileHolds(ComKeys(s.expectPort, s.expectSpeed)));
  }
}

// A scan that never ends keeps the GPS off, on, off... forever; from the
// last port and speed it must end within the number of candidates.
TEST_F(HostCommands, EveryScanEnds) {
  c.SetCOMPort(0);
  c.SetCOMSpeed(3);
  int steps = 0;
  c.ScanComPorts(true);
  while (c.IsComScanning() && steps < 100) {
    c.ScanComPorts(true);
    ++steps;
  }
  EXPECT_FALSE(c.IsComScanning());
  EXPECT_LT(steps, 100);
  EXPECT_EQ(0, c.GetCOMPort());
}

TEST_F(HostCommands, GpsOffWhileScanningEndsTheScan) {
  c.SetCOMPort(4);
  c.ScanComPorts(true);
  ASSERT_TRUE(c.IsComScanning());
  Sent().clear();
  c.SetGPS(false);
  EXPECT_FALSE(c.IsComScanning());
  EXPECT_EQ(std::vector<std::string>{"GPSOff"}, Sent());
  EXPECT_EQ(0, c.GetCOMPort());
  EXPECT_FALSE(c.GetGPS());
}

// Without a view the GPS is not running: the button turns it on; while
// the ports are scanned it ends the scan and turns the GPS off.
TEST_F(HostCommands, TheMultiFunctionButtonStartsTheGpsOrEndsTheScan) {
  c.OnMFButton();
  EXPECT_EQ(std::vector<std::string>{"GPSOn pause0"}, Sent());
  EXPECT_TRUE(c.GetGPS());
  c.SetCOMPort(2);
  c.ScanComPorts(true);
  Sent().clear();
  c.OnMFButton();
  EXPECT_EQ(std::vector<std::string>{"GPSOff"}, Sent());
  EXPECT_FALSE(c.IsComScanning());
  EXPECT_FALSE(c.GetGPS());
}

TEST_F(HostCommands, ExitHeldTwoSecondsExitsWithoutTheQuestion) {
  c.SetScreenMessage(nullptr);
  c.OnProgramExit_MD();
  vxtest::AdvanceTick(&vxtest::TestTick(), 2000);
  EXPECT_EQ(1, c.OnProgramExit(true));
  EXPECT_TRUE(Questions().empty());
  ASSERT_NE(nullptr, c.GetScreenMessage());
  EXPECT_EQ(std::u16string(u"@mess_exit"), c.GetScreenMessage());
}

TEST_F(HostCommands, AQuickExitAsksAndNoCancels) {
  c.SetScreenMessage(nullptr);
  c.OnProgramExit_MD();
  vxtest::AdvanceTick(&vxtest::TestTick(), 200);
  EXPECT_EQ(1, c.OnProgramExit(true));
  EXPECT_EQ(std::vector<std::string>{"@ask_exit_program"}, Questions());
  EXPECT_EQ(nullptr, c.GetScreenMessage());
  // The press was cleared: the next exit asks again however long ago it was.
  vxtest::AdvanceTick(&vxtest::TestTick(), 5000);
  c.OnProgramExit(true);
  EXPECT_EQ(2u, Questions().size());
  c.OnProgramExit(false);  // not asked: exits
  EXPECT_EQ(2u, Questions().size());
  EXPECT_NE(nullptr, c.GetScreenMessage());
}

}  // namespace
