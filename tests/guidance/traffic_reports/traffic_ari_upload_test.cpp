// The traffic-report queue as a job of the real process manager on the
// test's clock, uploading to the loopback traffic server: the first upload
// 20 s after it is made, then every 30 s; what the server receives; the
// queue and "ta.bin" after a success and after a dropped connection;
// receive-updates off; and the queue deleted while its upload runs.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "guidance/traffic_reports/traffic_queue_fixture.h"
#include "online_links/exchange_driver.h"
#include "online_links/traffic_server.h"
#include "platform/queue_pump.h"

namespace {

using vxtest::Numbered;
using vxtest::NumberedRange;

class Uploads : public vxtest::TrafficQueueTest {
 protected:
  void SetUp() override {
    TrafficQueueTest::SetUp();
    VxSetTrafficServerHost(u"127.0.0.1");
    VxSetTrafficServerPort(server.Port());
  }
  void TearDown() override {
    TrafficQueueTest::TearDown();
    VxSetTrafficServerHost(nullptr);
    VxSetTrafficServerPort(0);
  }
  void MakeWithHistory() { queue.reset(vxtest::TrafficQueue::Create(source, &history, pm)); }
  // Advances the clock 100 ms a pass, holding it while an upload runs, until
  // the manager has asked the queue `calls` times and no upload runs. Bound
  // by wall time, not passes: a 5 MB body through the server's small window
  // takes seconds on a loaded machine.
  // `pause` is the wall time a pass waits while the upload runs: a dropped
  // exchange needs the server's reset to reach the client before its last
  // send, which on a loaded machine takes more than the default.
  bool RunToCall(size_t calls, std::chrono::microseconds pause = std::chrono::microseconds(200)) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
      if (source.calls.size() >= calls && !pm.IsBusyProtocol()) return true;
      const bool busy = pm.IsBusyProtocol();
      pm.TimerFunc(busy ? vxtest::ReadTick(&vxtest::TestTick())
                        : vxtest::AdvanceTick(&vxtest::TestTick(), 100));
      vxtest::PumpSystemMessages();
      if (busy) std::this_thread::sleep_for(pause);
    }
    return false;
  }
  static bool Received(const vxtest::TariSeen& seen, const std::vector<vxtest::Ari>& want) {
    if (!seen.whole || seen.records.size() != want.size()) return false;
    for (size_t i = 0; i < want.size(); ++i)
      if (!vxtest::SameRecord(want[i], seen.records[i])) return false;
    return true;
  }

  vxtest::TrafficServer server;
  vxtest::RecordingHistory history;
};

TEST_F(Uploads, TheFirstUploadComesTwentySecondsAfterTheQueueThenEveryThirty) {
  // Two records left from before, three new ones.
  source.pending = NumberedRange(0, 2);
  Make();
  queue.reset();
  ASSERT_TRUE(FileThere());
  const uint32_t made = vxtest::ReadTick(&vxtest::TestTick());
  MakeWithHistory();
  source.calls.clear();
  source.pending = NumberedRange(2, 5);
  pm.TimerFunc(made);  // the manager meets the new job
  ASSERT_TRUE(RunToCall(1));
  EXPECT_GT(source.calls[0] - made, 20000u);
  EXPECT_LE(source.calls[0] - made, 20100u);
  auto seen = server.SeenAtLeast(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(Received(seen[0], NumberedRange(0, 5)));
  EXPECT_TRUE(queue->Records().empty());
  EXPECT_FALSE(FileThere()) << "removed after the success";
  ASSERT_TRUE(RunToCall(3));
  EXPECT_GT(source.calls[1] - source.calls[0], 30000u);
  EXPECT_LE(source.calls[1] - source.calls[0], 30100u);
  EXPECT_GT(source.calls[2] - source.calls[1], 30000u);
  EXPECT_EQ(server.Connections(), 1u) << "nothing to send, no connection";
  EXPECT_NE(history.Find("tot"), nullptr);
}

TEST_F(Uploads, RecordsGatheredDuringAnUploadStayForTheNextOne) {
  MakeWithHistory();
  source.pending = NumberedRange(0, 3);
  pm.TimerFunc(vxtest::ReadTick(&vxtest::TestTick()));
  while (source.calls.empty()) pm.TimerFunc(vxtest::AdvanceTick(&vxtest::TestTick(), 100));
  ASSERT_TRUE(pm.IsBusyProtocol());
  // A gathering while the upload runs (the route manager's own drain).
  source.pending = NumberedRange(3, 5);
  queue->GainTrafficAri();
  source.calls.pop_back();  // not one of the manager's
  ASSERT_TRUE(RunToCall(1));
  EXPECT_TRUE(Received(server.SeenAtLeast(1).at(0), NumberedRange(0, 3)));
  EXPECT_TRUE(Equal(queue->Records(), NumberedRange(3, 5))) << "only what the upload carried is dropped";
  ASSERT_TRUE(RunToCall(2));
  EXPECT_TRUE(Received(server.SeenAtLeast(2).at(1), NumberedRange(3, 5)));
}

TEST_F(Uploads, ADroppedConnectionKeepsTheRecordsInTheFileAndTheNextPeriodSendsThemAgain) {
  struct Case {
    const char* what;
    unsigned records;
    long dropAfter;  // bytes after the tag
  } cases[] = {{"before the body", 5, 0},
               // A body larger than the socket buffers can take (4 MiB at
               // most here): the send is still running when the reset comes.
               // A drop after the last byte has left cannot be seen: the
               // server answers nothing.
               {"in the middle of the body", 200000, 4000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto all = NumberedRange(0, c.records);
    MakeWithHistory();
    source.calls.clear();
    source.pending = all;
    server.DropAfter(c.dropAfter);
    const size_t before = server.Connections();
    pm.TimerFunc(vxtest::ReadTick(&vxtest::TestTick()));
    ASSERT_TRUE(RunToCall(1, std::chrono::milliseconds(5)));
    ASSERT_GE(server.SeenAtLeast(before + 1).size(), before + 1) << "the server took the connection";
    ASSERT_EQ(server.Connections(), before + 1);
    EXPECT_TRUE(Equal(queue->Records(), all));
    // The file holds the newest 512 of them.
    {
      vxtest::TestSource none;
      std::unique_ptr<vxtest::TrafficQueue> reader(vxtest::TrafficQueue::Create(none, nullptr, pm));
      const size_t first = all.size() > 512 ? all.size() - 512 : 0;
      EXPECT_TRUE(Equal(reader->Records(), std::vector<vxtest::Ari>(all.begin() + first, all.end())));
      pm.RemoveProcessManager(reader.get());
      reader.reset();  // saves the same records again
    }
    ASSERT_TRUE(RunToCall(2));
    ASSERT_GE(server.SeenAtLeast(before + 2).size(), before + 2);
    ASSERT_EQ(server.Connections(), before + 2);
    EXPECT_TRUE(Received(server.SeenAtLeast(before + 2).back(), all)) << "sent again whole";
    EXPECT_TRUE(queue->Records().empty());
    EXPECT_FALSE(FileThere());
    queue.reset();
    std::remove(FilePath().c_str());
  }
}

TEST_F(Uploads, WithReceiveUpdatesOffNothingIsSentAndTheNewest512AreSaved) {
  controller.receive = false;
  MakeWithHistory();
  pm.TimerFunc(vxtest::ReadTick(&vxtest::TestTick()));
  for (unsigned period = 0; period < 4; ++period) {
    source.pending = NumberedRange(200 * period, 200 * (period + 1));
    ASSERT_TRUE(RunToCall(period + 1));
  }
  EXPECT_EQ(server.Connections(), 0u);
  EXPECT_EQ(queue->Records().size(), 800u);
  queue.reset();
  Make();
  EXPECT_TRUE(Equal(queue->Records(), NumberedRange(288, 800)));
}

TEST_F(Uploads, AQueueDeletedWhileItsUploadRunsIsNeverCalledBack) {
  MakeWithHistory();
  source.pending = NumberedRange(0, 20000);
  pm.TimerFunc(vxtest::ReadTick(&vxtest::TestTick()));
  while (source.calls.empty()) pm.TimerFunc(vxtest::AdvanceTick(&vxtest::TestTick(), 100));
  ASSERT_TRUE(pm.IsBusyProtocol());
  queue.reset();  // gathers, saves; the upload runs on
  ASSERT_TRUE(vxtest::RunUntil(pm, [&] { return history.closed > 0; }));
  EXPECT_TRUE(FileThere()) << "the saved queue is not removed by the upload's end";
}

}  // namespace
