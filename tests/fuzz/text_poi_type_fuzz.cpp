// libFuzzer target for the text type block: the first six bytes give the
// type, the record count and the replace flag (VxFuzzTypeHead); the rest, copied into a block of exactly its size, is the block and its
// size. The block is imported over an earlier one of the same type with an
// owner text and a user's new text, then walked.
// Build and run as the other targets:
//   cmake --build build-fuzz -j8 --target text_poi_type_fuzz
//   build-fuzz/tests/fuzz/text_poi_type_fuzz -max_total_time=20
#include <cstdint>
#include <cstring>
#include <vector>

#include "text_poi_fuzz_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < VxFuzzTypeHead::kBytes)
    return 0;
  const VxFuzzTypeHead head(data);
  const unsigned type = head.type;
  const std::vector<unsigned char> body(data + VxFuzzTypeHead::kBytes, data + size);
  VxDrawDinTextPoi layer(nullptr);
  unsigned char rec[4 + 28 + 2] = {1, 0, 0, 0};
  const double earlier[3] = {43.73, 7.42, 46000.0};
  std::memcpy(rec + 4, earlier, 24);
  rec[28] = 1;
  rec[32] = 'a';
  layer.AddFromBinary(type, rec, 1, sizeof rec, true);
  layer.SetOwner(type, 43.73, 7.42, u"owner");
  layer.AddNewPoi(type, 43.73, 7.42, u"mine");
  layer.AddFromBinary(type, body.empty() ? nullptr : body.data(), head.count, unsigned(body.size()), head.replace);
  VxWalkTextPoiLayer(layer);
  return 0;
}
