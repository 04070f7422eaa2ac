// libFuzzer target: the traffic-report queue's file reader ("ta.bin") on
// arbitrary bytes. Whatever reads is written again in the record form and
// read back to the same records.
// Build: see tests/fuzz/CMakeLists.txt; run: build-fuzz/tests/fuzz/ta_bin_fuzz -max_total_time=60
#include <cstdint>
#include <cstdlib>

#include "guidance/traffic_reports/traffic_ari_queue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx_vector<CSrvProtTrafficAri::c_ari> records;
  if (CSrvProtTrafficAriManagerSinceSeven::ParseFile(data, size, records)) return 0;
  VxIo::CBinStreamUCharVec out;
  VxIo::ToBinStream(out, records);
  VxIo::CBinStreamReadMemBuf in(out.GetVector().data(), unsigned(out.GetVector().size()));
  vx_vector<CSrvProtTrafficAri::c_ari> back;
  if (!VxIo::FromBinStream(in, back) || back.size() != records.size()) std::abort();
  for (size_t i = 0; i < back.size(); ++i)
    if (!(back[i] == records[i])) std::abort();
  return 0;
}
