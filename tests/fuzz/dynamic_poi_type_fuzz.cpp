// libFuzzer target for the type block of dynamic events: the first five
// bytes give the type, the record count (a byte, or with the type's top bit
// a 32-bit word, so that counts whose byte size wraps are reached) and the
// replace flag; the rest, copied into a block of exactly its size, is the
// data and its size. The block is imported over an earlier one of the same
// type, then searched by frame and radius and enumerated.
// Build and run as the other targets:
//   cmake --build build-fuzz -j8 --target dynamic_poi_type_fuzz
//   build-fuzz/tests/fuzz/dynamic_poi_type_fuzz -max_total_time=20
#include <cstdint>
#include <cstring>
#include <vector>

#include "dynamic_poi_fuzz_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < VxFuzzTypeHead::kBytes)
    return 0;
  const VxFuzzTypeHead head(data);
  const unsigned type = head.type;
  const std::vector<unsigned char> body(data + VxFuzzTypeHead::kBytes, data + size);
  VxDrawDinPoi layer(nullptr);
  double earlier[3] = {43.73, 7.42, 46000.0};
  unsigned char rec[24];
  std::memcpy(rec, earlier, sizeof rec);
  layer.AddFromBinary(type, rec, 1, 24, true);
  layer.SetOwner(type, 43.73, 7.42, u"text");
  layer.AddNewPoi(type, 43.73, 7.42);
  layer.AddFromBinary(type, body.empty() ? nullptr : body.data(), head.count,
                      unsigned(body.size()), head.replace);
  VxWalkDynamicPoiLayer(layer);
  return 0;
}
