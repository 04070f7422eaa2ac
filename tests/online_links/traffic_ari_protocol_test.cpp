// The traffic-report upload against the loopback traffic server: the tag,
// the identity record and the sized record list as the server decodes
// them, the history lines of the first three records, success once the
// body is sent, and a reset before the body as a failure.
#include "online_links/traffic_ari_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/storage/bin_stream.h"
#include "online_links/exchange_driver.h"
#include "online_links/traffic_server.h"

namespace {

using Ari = CSrvProtTrafficAri::c_ari;

struct Notes : CSrvProtTrafficAriNotifier {
  void OnSpTraSuccess() override { ++successes; }
  void OnSpTraFailure(int code) override { failures.push_back(code); }
  int successes = 0;
  std::vector<int> failures;
};

Ari Make(uint32_t map, int32_t edge, uint32_t end) {
  Ari a;
  a.map_id = map, a.map_version = 7, a.map_subversion = 2, a.edge = edge, a.value = 99;
  a.start_time = 1750000000, a.end_time = end, a.covered_percent = 40, a.start_percent = 12;
  return a;
}

class TrafficUpload : public ::testing::Test {
 protected:
  bool Run(const std::vector<Ari>& records) {
    CSrvProtUserData user(u"driver1", u"secret", 41216, nullptr, "CODE-1", "DEVICE", 6);
    CSrvProtTrafficAri* p = CSrvProtTrafficAri::Create(&notes, user, records.data(), records.size());
    if (!p) return false;
    p->SetHistoric(&history);
    pm.AddProtocol(p, 0.0);
    return vxtest::RunUntil(pm, [&] { return history.closed > 0; }, &tick, 1);
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    static const std::vector<std::string> kRecordLines = {"tot", "map", "fst", "fst*", "sec", "sec*", "thr", "thr*"};
    for (const auto& l : history.lines)
      for (const std::string& k : kRecordLines)
        if (l.text == k) out.push_back(l.text + " " + std::to_string(l.number));
    return out;
  }
  void SetUp() override {
    VxSetTrafficServerHost(u"127.0.0.1");
    VxSetTrafficServerPort(server.Port());
  }
  void TearDown() override {
    VxSetTrafficServerHost(nullptr);
    VxSetTrafficServerPort(0);
  }

  vxtest::TrafficServer server;
  Notes notes;
  vxtest::RecordingHistory history;
  VXProcessManager pm;
  uint32_t tick = 100;
};

TEST(TrafficAriRecord, TheStreamFormIsTwentySixBytesInTheServersOrder) {
  Ari a = Make(0x01020304, -5, 0x0A0B0C0D);
  VxIo::CBinStreamUCharVec s;
  ASSERT_TRUE(VxIo::ToBinStream(s, a));
  const std::vector<unsigned char> bytes(s.GetVector().begin(), s.GetVector().end());
  const std::vector<unsigned char> want = {4, 3, 2, 1, 7, 0, 0xFB, 0xFF, 0xFF, 0xFF, 0x80, 0xE1, 0x4E, 0x68,
                                           0x0D, 0x0C, 0x0B, 0x0A, 40, 99, 0, 0, 0, 12, 2, 0};
  EXPECT_EQ(bytes, want);
  s.SetCurPos(0);
  Ari back;
  ASSERT_TRUE(VxIo::FromBinStream(s, back));
  EXPECT_TRUE(back == a);
}

TEST(TrafficAriRecord, ACountTheBytesCannotHoldFailsBeforeAnyRecordIsRead) {
  const unsigned char bytes[4 + 26] = {2, 0, 0, 0};
  VxIo::CBinStreamReadMemBuf s(bytes, sizeof bytes);
  vx_vector<Ari> out;
  EXPECT_FALSE(VxIo::FromBinStream(s, out));
  EXPECT_TRUE(out.empty());
}

TEST_F(TrafficUpload, TheServerReceivesTheRecordsAndTheFirstThreeAreLogged) {
  const std::vector<Ari> records = {Make(11, 5, 1750000030), Make(11, -6, 0), Make(12, 7, 1750000060),
                                    Make(12, 8, 1750000090)};
  ASSERT_TRUE(Run(records));
  EXPECT_EQ(notes.successes, 1);
  EXPECT_TRUE(notes.failures.empty());
  const auto seen = server.SeenAtLeast(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].tag, "TA09");
  EXPECT_EQ(seen[0].length, 4u + 26 * 4);
  ASSERT_TRUE(seen[0].whole);
  ASSERT_EQ(seen[0].records.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(vxtest::SameRecord(records[i], seen[0].records[i])) << i;
  const std::vector<std::string> want = {"tot 4", "map 11", "fst 5", "sec* -6", "map 12", "thr 7"};
  EXPECT_EQ(Lines(), want);
}

TEST_F(TrafficUpload, OneRecordLogsTotMapAndFirstOnly) {
  ASSERT_TRUE(Run({Make(3, 9, 0)}));
  const std::vector<std::string> want = {"tot 1", "map 3", "fst* 9"};
  EXPECT_EQ(Lines(), want);
  EXPECT_EQ(server.SeenAtLeast(1).at(0).length, 30u);
}

TEST_F(TrafficUpload, AResetBeforeTheBodyIsAFailure) {
  server.DropAfter(0);
  ASSERT_TRUE(Run({Make(3, 9, 0), Make(3, 10, 5)}));
  EXPECT_EQ(notes.successes, 0);
  EXPECT_EQ(notes.failures.size(), 1u);
}

TEST_F(TrafficUpload, AStoppedUploadTellsNobody) {
  CSrvProtUserData user;
  const std::vector<Ari> records = {Make(3, 9, 0)};
  CSrvProtTrafficAri* p = CSrvProtTrafficAri::Create(&notes, user, records.data(), records.size());
  ASSERT_NE(p, nullptr);
  p->SetHistoric(&history);
  pm.AddProtocol(p, 0.0);
  pm.TimerFunc(tick);
  p->ClearNotifier();
  ASSERT_TRUE(vxtest::RunUntil(pm, [&] { return history.closed > 0; }, &tick, 1));
  EXPECT_EQ(notes.successes, 0);
  EXPECT_TRUE(notes.failures.empty());
}

}  // namespace
