// libFuzzer target for the advertising attribute block the server sends:
// the input, copied into a block of exactly its size, is read; an accepted
// block is walked text by text, written back and must be accepted again.
// Build and run as the other targets:
//   cmake --build build-fuzz -j8 --target adv_poi_attrs_fuzz
//   build-fuzz/tests/fuzz/adv_poi_attrs_fuzz -max_total_time=20
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "mapview/layers/dynamic/adv_poi_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::vector<unsigned char> block(data, data + size);
  cAdvPoiAttrs attrs;
  if (!attrs.FromBinary(block.empty() ? nullptr : block.data(), unsigned(block.size())))
    return 0;
  unsigned n = 0;
  const VX_ATTRIBUTE *a = attrs.GetAttrs(n);
  size_t units = 0;
  for (unsigned i = 0; i < n; ++i)
    if (a[i].value.type == VX_ATTR_TEXT && a[i].value.v.s)
      for (const vxchar *c = a[i].value.v.s; *c; ++c) ++units;
  vx_vector<unsigned char> again;
  attrs.ToBinary(again);
  cAdvPoiAttrs copy;
  if (!copy.FromBinary(again.data(), unsigned(again.size())))
    abort();
  return units == size_t(-1);
}
