// libFuzzer target: the route-point snapshot read from arbitrary bytes. A
// snapshot taken must hold no more via points than the bytes could, and
// write back as the very bytes it was read from; a refused one leaves the
// set it was read into as it was.
// Build: see tests/fuzz/CMakeLists.txt; run: build-fuzz/tests/fuzz/route_set_snapshot_fuzz -max_total_time=60
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "guidance/route_set/route_set_snapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VxIo::CBinStreamReadMemBuf in(data, unsigned(size));
  i_route_set set;
  const jFL kept{0.5, 0.25};
  set.SetStart(&kept);
  if (!VxIo::FromBinStream(in, set)) {
    if (!set.GetStart() || set.GetStart()->lat != kept.lat || set.GetFinish() || set.GetRoutePointsNum()) abort();
    return 0;
  }
  if (set.GetRoutePointsNum() > size / 16) abort();
  unsigned used = 0;
  in.GetCurPos(used);
  VxIo::CBinStreamUCharVec out;
  if (!VxIo::ToBinStream(out, set)) abort();
  const vx_vector<unsigned char>& again = out.GetVector();
  if (again.size() != used || std::memcmp(again.data(), data, used) != 0) abort();
  return 0;
}
