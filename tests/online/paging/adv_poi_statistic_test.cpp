// The advertising-POI statistics on the tick and wall-clock seams: the
// durations of each state by slot, passes at slot boundaries, groups in
// map order, and the code-49 records a test sender queues for ADDP, their
// payloads decoded by the Python reader.
#include "online/paging/adv_poi_statistic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/messaging/message_provider.h"
#include "online/support/mess_server.h"
#include "support/test_clocks.h"

namespace {

constexpr int64_t k1005 = 1735725900;  // 2025-01-01 10:05:00 UTC
constexpr uint32_t kTick = 1000000;
const VX_ADV_POI_EVENT kShown = VX_ADV_POI_EVENT(0);

class AdvStatistic : public ::testing::Test {
 protected:
  // Both clocks `ms` after 10:05:00.
  void At(uint32_t ms) {
    vxtest::TestTick() = kTick + ms;
    vxtest::TestNow() = k1005 + ms / 1000;
  }
  // Each group of the pass as "slot name payload".
  std::vector<std::string> Pass(cAdvPoiStatictic& s) {
    std::vector<std::string> out;
    if (!s.StartGetDataForSend()) return out;
    unsigned short slot = 0;
    const vxchar* name = nullptr;
    cMemStruct payload(1, 512);
    while (s.GetNextDataForSend(slot, &name, &payload)) {
      const std::string bytes(reinterpret_cast<const char*>(payload.getAll(nullptr)), payload.getCount());
      out.push_back(std::to_string(slot) + " " + VXString(name).GetAString() + " " +
                    vxtest::MessEnvelope("stat", vxtest::ToHex(bytes)));
    }
    return out;
  }

  vxtest::FixedClocks clocks{kTick, k1005};
};

using Lines = std::vector<std::string>;

TEST_F(AdvStatistic, TheFinishedSlotSendsEachStatesTime) {
  cAdvPoiStatictic s;
  EXPECT_EQ(s.GetCurrentTimeIndex(), 20);
  s.AddEvent(u"A", kShown, 7, 2);
  At(40000);
  s.AddEvent(u"A", kShown, 7, 3);
  At(1000000);
  EXPECT_EQ(Pass(s), Lines{});  // 10:21:40, still slot 20
  At(1510000);                  // 10:30:10
  EXPECT_EQ(Pass(s), Lines{"20 A g=1 7:2=40000,3=1470000"});
  // The open state goes on into the next slot.
  At(1510000 + 1800000);
  EXPECT_EQ(Pass(s), Lines{"21 A g=1 7:3=1800000"});
}

TEST_F(AdvStatistic, TheSameStateTwiceDoesNotRestartIt) {
  cAdvPoiStatictic s;
  s.AddEvent(u"A", kShown, 7, 2);
  At(10000);
  s.AddEvent(u"A", kShown, 7, 2);
  s.AddEvent(u"A", kShown, 7, 0);  // no state
  At(20000);
  s.AddEvent(u"A", kShown, 7, 3);
  s.AddEvent(u"A", kShown, 5, 1);
  At(1510000);
  EXPECT_EQ(Pass(s), Lines{"20 A g=2 5:1=1490000 7:2=20000,3=1490000"});
}

TEST_F(AdvStatistic, NothingReportedSendsNothing) {
  cAdvPoiStatictic s;
  At(1510000);
  EXPECT_EQ(Pass(s), Lines{});
  EXPECT_FALSE(s.StartGetDataForSend());
}

TEST_F(AdvStatistic, TwoGroupsInMapOrder) {
  cAdvPoiStatictic s;
  s.AddEvent(u"beta", kShown, 1, 1);
  s.AddEvent(u"Alpha", kShown, 2, 4);
  At(1510000);
  EXPECT_EQ(Pass(s), (Lines{"20 Alpha g=1 2:4=1510000", "20 beta g=1 1:1=1510000"}));
  EXPECT_EQ(&GetAdvStat(), &GetAdvStat());
}

// What the paging client's sender does before an exchange, by the test:
// one code-49 record a group for ADDP.
TEST_F(AdvStatistic, ATestSenderQueuesOneRecordAGroup) {
  cAdvPoiStatictic s;
  VxMessProvider p;
  const VXMS_MESSAGE_CODES addp[] = {VXMS_MESSAGE_CODES(8), VXMS_MESSAGE_CODES(13), VXMS_MESSAGE_CODES(49)};
  p.InsertSubInfo(2011, u"ADDP", 3, addp, 240000, 0, 0);
  s.AddEvent(u"A", kShown, 7, 2);
  s.AddEvent(u"B", kShown, 9, 1);
  At(1510000);
  ASSERT_TRUE(s.StartGetDataForSend());
  const double now = 45658.5;
  unsigned short slot = 0;
  const vxchar* name = nullptr;
  cMemStruct payload(1, 512);
  while (s.GetNextDataForSend(slot, &name, &payload)) {
    const VxBinaryParam blob(payload.getAll(nullptr), payload.getCount());
    VXMS_PARAM params[] = {VxMsWideText(30, name), VxMsDouble(4, now), VxMsInt(21, slot),
                           VxMsInt(66, 3),         VxMsInt(5, 30),     blob.Param(20)};
    EXPECT_EQ(p.AddOutputMessage(VXMS_MESSAGE_CODES(49), 6, params, VXMS_OVERRIDE_ADD), 1);
  }
  const cMemStruct& since = *p.Subscriptions()[0]->m_since;
  const std::string bytes(reinterpret_cast<const char*>(since.getAll(nullptr)), since.getCount());
  const std::string lines = vxtest::MessEnvelope("read", vxtest::ToHex(bytes));
  EXPECT_EQ(lines.substr(lines.find('\n') + 1),
            "rec code=49 n=6 30:4:\"A\" 4:3:45658.5 21:1:20 66:1:3 5:1:30 20:8:01000000070000000100000070"
            "0a170002000000\n"
            "rec code=49 n=6 30:4:\"B\" 4:3:45658.5 21:1:20 66:1:3 5:1:30 20:8:01000000090000000100000070"
            "0a170001000000");
  EXPECT_EQ(vxtest::MessEnvelope("stat", "01000000070000000100000070" "0a170002000000"), "g=1 7:2=1510000");
}

}  // namespace
