// libFuzzer target: route legend records (a part, then its items) read from
// arbitrary bytes. Every name read is terminated within its 32 units, and
// what reads must write back as bytes that read again to the same bytes.
// Build: see tests/fuzz/CMakeLists.txt; run: build-fuzz/tests/fuzz/route_legend_fuzz -max_total_time=60
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "guidance/route_info/route_legend.h"

namespace {

std::vector<unsigned char> Bytes(const CRouLegPartInfo& part, const std::vector<CRouLegItem>& items) {
  VxIo::CBinStreamUCharVec out;
  if (!VxIo::ToBinStream(out, part)) abort();
  for (const CRouLegItem& it : items)
    if (!VxIo::ToBinStream(out, it)) abort();
  return std::vector<unsigned char>(out.GetVector().begin(), out.GetVector().end());
}

bool Read(const unsigned char* data, size_t size, CRouLegPartInfo& part, std::vector<CRouLegItem>& items) {
  VxIo::CBinStreamReadMemBuf in(data, unsigned(size));
  if (!VxIo::FromBinStream(in, part)) return false;
  CRouLegItem it;
  while (VxIo::FromBinStream(in, it)) {
    if (it.name[CRouLegItem::kNameUnits - 1] != 0) abort();
    items.push_back(it);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CRouLegPartInfo part;
  std::vector<CRouLegItem> items;
  if (!Read(data, size, part, items)) return 0;
  const std::vector<unsigned char> once = Bytes(part, items);
  CRouLegPartInfo backPart;
  std::vector<CRouLegItem> back;
  if (!Read(once.data(), once.size(), backPart, back) || back.size() != items.size() ||
      Bytes(backPart, back) != once)
    abort();
  return 0;
}
