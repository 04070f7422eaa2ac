// What the traffic-report queue's tests share: a documents folder of their
// own, a data source the test fills, a controller whose receive-updates
// setting the test sets, numbered records, and "ta.bin" read back by the
// Python reader of its layout. Guidance tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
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
  Ari a;
  a.map_id = 1000 + i / 100;
  a.map_version = uint16_t(3 + i % 3);
  a.map_subversion = uint16_t(i % 7);
  a.edge = (i % 2 ? -1 : 1) * int32_t(i + 1);
  a.value = i * 7;
  a.start_time = 1750000000 + i;
  a.end_time = i % 5 == 0 ? 0 : 1750000030 + i;
  a.covered_percent = uint8_t(i % 100);
  a.start_percent = uint8_t(i * 3 % 100);
  return a;
}

inline std::vector<Ari> NumberedRange(unsigned from, unsigned to) {
  std::vector<Ari> out;
  for (unsigned i = from; i < to; ++i) out.push_back(Numbered(i));
  return out;
}

class TrafficQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDeviceData(800, 480, "uniq:0123456789ABCDEF", dir.str().c_str(), "1.0");
    VxSetCommandProcessor(&controller);
  }
  void TearDown() override {
    queue.reset();
    VxSetCommandProcessor(nullptr);
    SetDeviceData(800, 480, nullptr, "", nullptr);
  }
  void Make() { queue.reset(TrafficQueue::Create(source, nullptr, pm)); }
  std::string FilePath() const { return dir.str() + "/ta.bin"; }
  bool FileThere() const { return std::ifstream(FilePath()).good(); }
  std::string FileBytes() const { return ReadBytes(FilePath()); }
  void WriteFile(const std::string& bytes) const { WriteBytes(FilePath(), bytes); }
  // The header line and the records the Python reader finds.
  struct Read {
    std::string magic;
    unsigned version = 99, crcOk = 0, length = 0, count = 0;
    std::vector<std::vector<long long>> records;
  };
  Read ReadWithPython() const {
    const std::string command = std::string(VX_PYTHON) + " " + VX_TA_READER + " " + FilePath();
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buffer[512];
      while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
      pclose(p);
    }
    std::istringstream s(out);
    Read r;
    s >> r.magic >> r.version >> r.crcOk >> r.length >> r.count;
    for (std::vector<long long> fields(9); s >> fields[0];) {
      for (size_t k = 1; k < 9; ++k) s >> fields[k];
      r.records.push_back(fields);
    }
    return r;
  }
  static std::vector<long long> Fields(const Ari& a) {
    return {a.map_id, a.map_version, a.map_subversion, a.edge, a.value, a.start_time, a.end_time,
            a.covered_percent, a.start_percent};
  }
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
