// What the traffic-report queue's tests share: a documents folder of their
// own, a data source the test fills, a controller whose receive-updates
// setting the test sets, and numbered records. Guidance tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "guidance/traffic_reports/traffic_ari_queue.h"
#include "platform/command_interface.h"
#include "platform/device_data.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"

namespace vxtest {

using TrafficQueue = CSrvProtTrafficAriManagerSinceSeven;
using Ari = CSrvProtTrafficAri::c_ari;

// Hands its pending records over once: the call appends them behind whatever records already holds
// and then empties pending, so a further call without a refill adds nothing but still logs its
// tick.
struct TestSource : TrafficQueue::c_tari_data_source {
  void append_tari_data(vx_vector<Ari>& records) override {
    calls.push_back(ReadTick(&TestTick()));
    records.insert(records.end(), pending.begin(), pending.end());
    pending.clear();
  }
  std::vector<Ari> pending;
  std::vector<uint32_t> calls;  // the tick of each call
};

struct UploadController : CVxCommand {
  bool GetReceiveUpd() override { return receive; }
  bool receive = true;
};

// Record number i: every field its own.
inline Ari Numbered(unsigned i) {
  // Record 5, for example, gets map 1000, version 5, subversion 5, edge -6, value 35, an end time
  // of 0 and a start percent of 15.
  Ari a;
  a.map_id = 1000 + i / 100;
  a.map_version = uint16_t(3 + i % 3);
  a.map_subversion = uint16_t(i % 7);
  // Counting from i + 1 keeps the edge away from 0, so the sign that alternates with i is never
  // lost.
  a.edge = (i % 2 ? -1 : 1) * int32_t(i + 1);
  a.value = i * 7;
  a.start_time = 1750000000 + i;
  a.end_time = i % 5 == 0 ? 0 : 1750000030 + i;
  a.covered_percent = uint8_t(i % 100);
  a.start_percent = uint8_t(i * 3 % 100);
  return a;
}

// The range is half open: to itself is left out, and from >= to gives an empty list.
inline std::vector<Ari> NumberedRange(unsigned from, unsigned to) {
  std::vector<Ari> out;
  for (unsigned i = from; i < to; ++i) out.push_back(Numbered(i));
  return out;
}

class TrafficQueueTest : public ::testing::Test {
 protected:
  // The queue is not built here, so a test can first write the file, fill source or change
  // controller.receive and then call Make.
  void SetUp() override {
    SetDeviceData(800, 480, "uniq:0123456789ABCDEF", dir.str().c_str(), "1.0");
    VxSetCommandProcessor(&controller);
  }
  void TearDown() override {
    // The queue goes first, while the command processor and the device data are still set.
    queue.reset();
    VxSetCommandProcessor(nullptr);
    SetDeviceData(800, 480, nullptr, "", nullptr);
  }
  // On a second call the new queue is created before reset destroys the old one, so for a moment
  // both exist; call queue.reset() first where the old one must be gone.
  void Make() { queue.reset(TrafficQueue::Create(source, nullptr, pm)); }
  std::string FilePath() const { return dir.str() + "/ta.bin"; }
  bool FileThere() const { return std::ifstream(FilePath()).good(); }
  std::string FileBytes() const { return ReadBytes(FilePath()); }
  void WriteFile(const std::string& bytes) const { WriteBytes(FilePath(), bytes); }
  // Order counts. The size check comes first because the loop indexes got by the size of want.
  static bool Equal(const vx_vector<Ari>& got, const std::vector<Ari>& want) {
    if (got.size() != want.size()) return false;
    for (size_t i = 0; i < want.size(); ++i)
      if (!(got[i] == want[i])) return false;
    return true;
  }

  TempDir dir;
  FixedClocks clocks{5000000};
  UploadController controller;
  TestSource source;
  VXProcessManager pm;
  std::unique_ptr<TrafficQueue> queue;
};

}  // namespace vxtest
