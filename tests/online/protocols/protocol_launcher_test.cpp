// The launcher on the tick seam: a protocol starts on its second launcher
// tick, one without a sink writes to "History.txt", one with a sink keeps
// it, a process that is no protocol keeps its own; the hang-up checker in
// one-at-a-time mode aborts a protocol silent past 180 s and writes its line.
#include "online/protocols/protocol_launcher.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "mapview/workspace/neighbour_services.h"
#include "online/support/probe_protocol.h"
#include "online/support/script_server.h"
#include "online_links/exchange_driver.h"
#include "platform/device_data.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"

namespace {

using vxtest::ProbeNotes;
using vxtest::ProbeProtocol;

struct UntaggedProbe : ProbeProtocol {
  using ProbeProtocol::ProbeProtocol;
  int GetTypeTag() override { return 0x50524F43; }
};

class Launcher : public ::testing::Test {
 protected:
  void SetUp() override { SetDeviceData(800, 480, "uniq:0123456789ABCDEF", dir.str().c_str(), "1.0"); }
  void TearDown() override { SetDeviceData(800, 480, nullptr, "", nullptr); }
  std::string File() const {
    std::ifstream in(dir.str() + "/History.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // One pass of a manager at the seam's tick, then the socket reports.
  static void Pass(VXProcessManager& pm) {
    pm.TimerFunc(vxtest::TestTick());
    vxtest::PumpSystemMessages();
  }

  vxtest::TempDir dir;
  vxtest::FixedClocks clocks{1000000};
};

TEST_F(Launcher, TheMainManagerTicksItAndAProtocolStartsOnItsSecondTick) {
  VXProcessManager main;
  std::unique_ptr<VXProcessManager> launcher(VxMakeProtocolLauncher(&main, true));
  EXPECT_EQ(std::u16string(static_cast<c_proc_man*>(launcher.get())->GetProcManTag()), u"Launcher");
  Pass(main);  // the main manager stamps the launcher
  vxtest::NoSocketFactory factory;
  ProbeNotes notes;
  vxtest::RecordingHistory own;
  ProbeProtocol* p = new ProbeProtocol(&notes);
  p->SetSocketFactory(&factory);
  p->SetHistoric(&own);
  const uint32_t added = vxtest::TestTick();
  launcher->AddProtocol(p, 0.0);
  uint32_t started = 0;
  for (int step = 0; step < 40 && !started; ++step) {
    vxtest::TestTick() += 100;
    Pass(main);
    if (!own.lines.empty()) started = vxtest::TestTick();
  }
  ASSERT_NE(started, 0u);
  EXPECT_GT(started - added, 1000u);
  EXPECT_LE(started - added, 2100u);
  // Its own sink kept it; nothing of it reached the launcher's file.
  EXPECT_EQ(notes.destroyed, 1);
  EXPECT_EQ(own.lines.size(), 2u);
  EXPECT_EQ(File().find("PROB"), std::string::npos);
}

TEST_F(Launcher, OnlyProtocolsWithoutASinkGetTheLaunchersHistory) {
  std::unique_ptr<VXProcessManager> launcher(VxMakeProtocolLauncher(nullptr, true));
  vxtest::NoSocketFactory factory;
  ProbeNotes a, b;
  ProbeProtocol* plain = new ProbeProtocol(&a);
  UntaggedProbe* untagged = new UntaggedProbe(&b);
  plain->SetSocketFactory(&factory);
  untagged->SetSocketFactory(&factory);
  untagged->SetPrefix(u"UNTG");
  launcher->AddProtocol(plain, 0.0);
  launcher->AddProtocol(untagged, 0.0);
  Pass(*launcher);
  vxtest::TestTick() += 1;
  Pass(*launcher);
  EXPECT_EQ(a.destroyed + b.destroyed, 2);
  const std::string file = File();
  // Prefix set in simultaneous mode, as the work space makes it.
  EXPECT_NE(file.find("START SESSION: PROB 2025-01-01\r\n"), std::string::npos);
  EXPECT_NE(file.find(" PROB StartProcess  0 ok\r\n"), std::string::npos);
  EXPECT_NE(file.find(" PROB socket creating 1 - failed (net error)\r\n"), std::string::npos);
  EXPECT_EQ(file.find("UNTG"), std::string::npos);
}

// One-at-a-time mode: silent exactly 180000 ms is left alone, 180001 ms is
// aborted with the line; the abort closes the socket, so the owner hears
// code 1.
TEST_F(Launcher, HangUpCheckerAbortsOnlyPast180Seconds) {
  for (uint32_t silence : {180000u, 180001u}) {
    SCOPED_TRACE(silence);
    vxtest::ScriptServer server({"read:10 stall"});
    std::unique_ptr<VXProcessManager> launcher(VxMakeProtocolLauncher(nullptr, false));
    vxtest::ClosingAbortFactory factory;
    ProbeNotes notes;
    vxtest::RecordingHistory own;
    ProbeProtocol* p = new ProbeProtocol(&notes);
    p->SetSocketFactory(&factory);
    p->SetHistoric(&own);
    p->SetInetAddr(u"127.0.0.1", int(server.Port()));
    launcher->AddProtocol(p, 0.0);
    Pass(*launcher);  // stamps the checker and the protocol
    vxtest::TestTick() += 1;
    const uint32_t active = vxtest::TestTick();
    for (int i = 0; i < 20000 && !own.Find("recv"); ++i) {
      Pass(*launcher);
      usleep(200);
    }
    ASSERT_NE(own.Find("recv"), nullptr);
    EXPECT_EQ(launcher->BusyProtocol(), p);
    vxtest::TestTick() = active + silence;
    Pass(*launcher);
    const bool aborted = silence > 180000;
    EXPECT_EQ(factory.aborts, aborted ? 1 : 0);
    // This mode's history writes no prefix ("HANGUP").
    const std::string line = "12:00:00 aborting 'PROB' " + std::to_string(silence) + " ok\r\n";
    EXPECT_EQ(File().find(line) != std::string::npos, aborted);
    if (!aborted) p->OnProcessAbortInitiated();
    ASSERT_TRUE(vxtest::RunUntil(*launcher, [&] { return notes.destroyed > 0; }));
    EXPECT_EQ(notes.failures, std::vector<int>{1});
  }
}

TEST_F(Launcher, TheWorkSpaceMakerForwardsToTheLauncher) {
  const VxNeighbourFactories saved = VxGetNeighbourFactories();
  VxRegisterOnlineProtocols();
  VXProcessManager main;
  std::unique_ptr<VXProcessManager> launcher(CreateSrvProtProcessManager(&main, true));
  EXPECT_NE(dynamic_cast<c_proc_man*>(launcher.get()), nullptr);
  std::unique_ptr<IAbstractProtocolHistory> sink(VxGetNeighbourFactories().protocolHistory(true));
  EXPECT_NE(dynamic_cast<VXProtocolHistory*>(sink.get()), nullptr);
  VxSetNeighbourFactories(saved);
}

}  // namespace
