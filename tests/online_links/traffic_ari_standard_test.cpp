// The stand-alone traffic statistics sender: the traffic edges it converts,
// its upload to the loopback traffic server with the "tot"/"map"/"fst"
// lines, success removing its "ta.bin" and failure saving the first 512
// pending records (killed at every step of the save), a file with a wrong
// checksum not loaded, nothing written while nothing is pending, the
// shutdown hook, and the periodic source's settings.
#include "online_links/traffic_ari_standard.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "foundation/runtime/process_manager.h"
#include "online_links/exchange_driver.h"
#include "online_links/traffic_ari_file.h"
#include "online_links/traffic_server.h"
#include "platform/command_interface.h"
#include "platform/device_data.h"
#include "platform/traffic_report_queue.h"
#include "platform/view_services.h"
#include "support/save_kill.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"

namespace {

typedef CSrvProtTrafficAri::c_ari Ari;

Ari Numbered(unsigned i) {
  Ari a;
  a.map_id = 1000 + i / 2;
  a.map_version = uint16_t(i % 3);
  a.edge = int32_t(i + 1);
  a.start_time = 7 * i;
  a.end_time = i % 2;  // the flag word: even records are starred
  a.covered_percent = uint8_t(i % 100 + 1);
  return a;
}

struct Controller : CVxCommand {
  bool GetReceiveUpd() override { return receive; }
  IAbstractProtocolHistory* GetDefaultProtocolHistory() override { return history; }
  int getTrafficEdge(int* count, bool) override {
    ++asked;
    if (count) *count = 0;
    return 0;
  }
  void clearTrafficEdge(bool, int) override { ++cleared; }
  bool receive = true;
  IAbstractProtocolHistory* history = nullptr;
  int asked = 0, cleared = 0;
};

// The launcher the work space would lend.
struct Services : IVxWorkSpaceServices {
  VXProcessManager* GetProcessManager() override { return pm; }
  VXProcessManager* pm = nullptr;
};

class Standalone : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDeviceData(800, 480, "uniq:0123456789ABCDEF", dir.str().c_str(), "1.0");
    controller.history = &history;
    VxSetCommandProcessor(&controller);
    services.pm = &pm;
    VxSetWorkSpaceServices(&services);
    VxSetTrafficServerHost(u"127.0.0.1");
    VxSetTrafficServerPort(server.Port());
    Sender::Pending().clear();
    Sender::RemoveTrafficAriFile();
  }
  void TearDown() override {
    Sender::Pending().clear();
    VxSetTrafficServerHost(nullptr);
    VxSetTrafficServerPort(0);
    VxSetWorkSpaceServices(nullptr);
    VxSetCommandProcessor(nullptr);
    SetDeviceData(800, 480, nullptr, "", nullptr);
  }
  typedef CSrvProtTrafficAriStandard Sender;
  void Queue(unsigned n) {
    for (unsigned i = 0; i < n; ++i) Sender::Pending().push_back(Numbered(i));
  }
  bool Send() {
    if (!Sender::SendTrafficAriNow()) return false;
    return vxtest::RunUntil(pm, [&] { return history.closed > 0; }, &tick, 1);
  }
  std::string FilePath() const { return dir.str() + "/ta.bin"; }
  std::string FileBytes() const {
    std::ifstream in(FilePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const auto& l : history.lines)
      for (const char* k : {"tot", "map", "fst", "fst*", "sec", "sec*", "thr", "thr*"})
        if (l.text == k) out.push_back(l.text + " " + std::to_string(l.number));
    return out;
  }

  vxtest::TempDir dir;
  vxtest::FixedClocks clocks{5000000};
  vxtest::TrafficServer server;
  vxtest::RecordingHistory history;
  Controller controller;
  Services services;
  VXProcessManager pm;
  uint32_t tick = 100;
};

TEST_F(Standalone, TrafficEdgesBecomeRecordsLastToFirstWhenUsable) {
  const VxTrafficEdge edges[] = {
      {true, 30, 60, 1, 2, 10, 4, 1},     // 50 %
      {false, 30, 60, 1, 2, 11, 4, 1},    // not valid
      {true, 90, 60, 1, 2, 12, 4, 1},     // 150 %, tested: skipped
      {true, 90, 60, 1, 2, 13, 4, 0},     // 150 %, untested: kept
      {true, 30, 0.05, 1, 2, 14, 4, 1},   // no reference speed: -1, tested: skipped
      {true, 30, 0.05, 1, 2, 15, 4, 0},   // -1 untested: 0
      {true, 0.994, 100, 7, 9, 16, 5, 1}, // 0.994 %: below 1, skipped
      {true, 1.0, 100, 7, 9, 17, 5, 1},   // 1 %
  };
  Sender::AppendTrafficEdges(edges, 8);
  const std::vector<Ari> got(Sender::Pending().begin(), Sender::Pending().end());
  ASSERT_EQ(got.size(), 4u);
  const int32_t order[] = {17, 15, 13, 10};
  const uint8_t percent[] = {1, 0, 150, 50};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(got[i].edge, order[i]);
    EXPECT_EQ(got[i].covered_percent, percent[i]) << i;
    EXPECT_EQ(got[i].value, 0u);
    EXPECT_EQ(got[i].start_percent, 0);
    EXPECT_EQ(got[i].map_subversion, 0);
  }
  EXPECT_EQ(got[0].map_id, 7u);
  EXPECT_EQ(got[0].map_version, 9);
  EXPECT_EQ(got[0].start_time, 5u);
  EXPECT_EQ(got[0].end_time, 1u);
}

TEST_F(Standalone, ASuccessfulUploadEmptiesTheListAndRemovesItsFile) {
  Queue(3);
  ASSERT_TRUE(Sender::SaveToFile());
  ASSERT_FALSE(FileBytes().empty());
  ASSERT_TRUE(Send());
  EXPECT_EQ(controller.asked, 1);
  EXPECT_EQ(controller.cleared, 1);
  EXPECT_TRUE(Sender::Pending().empty());
  EXPECT_TRUE(FileBytes().empty()) << "removed";
  const std::vector<vxtest::TariSeen> all = server.SeenAtLeast(1);
  ASSERT_EQ(all.size(), 1u);
  const vxtest::TariSeen& seen = all[0];
  EXPECT_EQ(seen.tag, "TA09");
  ASSERT_EQ(seen.records.size(), 3u);
  for (unsigned i = 0; i < 3; ++i) EXPECT_TRUE(vxtest::SameRecord(Numbered(i), seen.records[i])) << i;
  // Records 0 and 1 share map 1000; record 1 is tested, 0 and 2 are not.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"tot 3", "map 1000", "fst* 1", "sec 2", "map 1001", "thr* 3"}));
}

TEST_F(Standalone, NothingIsSentWhileUpdatesAreOffOrNothingIsPending) {
  EXPECT_FALSE(Sender::SendTrafficAriNow());
  Queue(1);
  controller.receive = false;
  EXPECT_FALSE(Sender::SendTrafficAriNow());
  controller.receive = true;
  VxSetWorkSpaceServices(nullptr);
  EXPECT_FALSE(Sender::SendTrafficAriNow()) << "no launcher";
  CSrvProtTrafficAriManagerStandard& manager = CSrvProtTrafficAriManagerStandard::GetInstance();
  EXPECT_EQ(manager.OnGetPeriod(), 60000);
  EXPECT_EQ(manager.OnGetStartDelay(), 0);
  EXPECT_EQ(std::u16string(manager.GetProcManTag()), u"TAri");
}

TEST_F(Standalone, AFailedUploadSavesTheFirst512AndARestartLoadsThem) {
  VxSetTrafficServerPort(1);  // refused
  Queue(600);
  ASSERT_TRUE(Send());
  const std::string bytes = FileBytes();
  ASSERT_EQ(bytes.size(), 16u + 4 + 512 * 26);
  Sender::Pending().clear();
  ASSERT_TRUE(Sender::LoadFromFile());
  ASSERT_EQ(Sender::Pending().size(), 512u);
  for (unsigned i = 0; i < 512; ++i) ASSERT_TRUE(Sender::Pending()[i] == Numbered(i)) << i;
}

TEST_F(Standalone, AFileWithAWrongChecksumIsNotLoaded) {
  Queue(2);
  ASSERT_TRUE(Sender::SaveToFile());
  std::string bytes = FileBytes();
  bytes[8] ^= 1;
  { std::ofstream(FilePath(), std::ios::binary) << bytes; }
  Sender::Pending().clear();
  EXPECT_FALSE(Sender::LoadFromFile());
  EXPECT_TRUE(Sender::Pending().empty());
  EXPECT_EQ(FileBytes(), bytes) << "kept";
}

TEST_F(Standalone, TheShutdownSavesWhatIsPendingAndNothingWhenNothingIs) {
  const std::string other = "not ours";
  { std::ofstream(FilePath(), std::ios::binary) << other; }
  VxSetTrafficReportFinalizer(CSrvProtTrafficAriStandard::Finalize);
  controller.Finalize();
  EXPECT_EQ(FileBytes(), other) << "nothing pending writes nothing";
  Queue(1);
  controller.Finalize();
  VxSetTrafficReportFinalizer(nullptr);
  Sender::Pending().clear();
  ASSERT_TRUE(Sender::LoadFromFile());
  EXPECT_EQ(Sender::Pending().size(), 1u);
}

TEST_F(Standalone, AKillAtEachStepOfTheSaveLeavesTheOldOrTheNewFileWhole) {
  for (VxDurableStep step : vxtest::kSaveSteps) {
    SCOPED_TRACE(int(step));
    Sender::Pending().clear();
    Queue(2);
    ASSERT_TRUE(Sender::SaveToFile());
    Queue(3);  // five pending now
    vxtest::RunKilledAt(step, [] { CSrvProtTrafficAriStandard::SaveToFile(); });
    Sender::Pending().clear();
    ASSERT_TRUE(Sender::LoadFromFile());
    const size_t n = Sender::Pending().size();
    EXPECT_TRUE(n == 2 || n == 5) << n;
    if (step == VxDurableStep::FolderSync) EXPECT_EQ(n, 5u);
  }
}

}  // namespace
