// libFuzzer target: a list of route pieces read from arbitrary bytes. What
// reads must write back as bytes that read again to the same bytes, and a
// failed read must never have asked for more than the bytes could hold.
// Build: see tests/fuzz/CMakeLists.txt; run: build-fuzz/tests/fuzz/route_pieces_fuzz -max_total_time=60
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "routing/route/route_on_map.h"

namespace {

std::vector<unsigned char> Bytes(const jRcSegmentCont& list) {
  VxIo::CBinStreamUCharVec out;
  if (!VxIo::ToBinStream(out, list)) abort();
  return std::vector<unsigned char>(out.GetVector().begin(), out.GetVector().end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VxIo::CBinStreamReadMemBuf in(data, unsigned(size));
  jRcSegmentCont list;
  VxIo::FromBinStream(in, list);
  for (const jRcOnMap& piece : list) {
    if (piece.points.size() > size / 8 || piece.streetNames.size() > size / 4) abort();
  }
  if (!in.IsValid()) return 0;
  const std::vector<unsigned char> once = Bytes(list);
  VxIo::CBinStreamReadMemBuf again(once.data(), unsigned(once.size()));
  jRcSegmentCont back;
  if (!VxIo::FromBinStream(again, back) || back.size() != list.size() || Bytes(back) != once) abort();
  return 0;
}
