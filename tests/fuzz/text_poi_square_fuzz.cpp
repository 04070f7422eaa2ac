// libFuzzer target for the text square block: the first byte gives the
// number of 12-byte group heads taken from the input, the next four the
// record count handed over; the rest is the variable-length record array,
// its size the point bytes. Both arrays are copied into blocks of exactly
// their size, so that a read past either is caught; the block is imported
// over an earlier one and a user's new text, then walked.
// Build and run as the other targets:
//   cmake --build build-fuzz -j8 --target text_poi_square_fuzz
//   build-fuzz/tests/fuzz/text_poi_square_fuzz -max_total_time=20
#include <algorithm>
#include <cstdint>
#include <vector>

#include "text_poi_fuzz_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 5)
    return 0;
  const uint32_t count = uint32_t(data[1]) | uint32_t(data[2]) << 8 | uint32_t(data[3]) << 16 |
                         uint32_t(data[4]) << 24;
  const size_t headBytes = std::min<size_t>(size_t(data[0]) * 12, (size - 5) / 12 * 12);
  const std::vector<unsigned char> heads(data + 5, data + 5 + headBytes);
  const std::vector<unsigned char> points(data + 5 + headBytes, data + size);
  VxDrawDinTextPoi layer(nullptr);
  const unsigned char earlier[12] = {0, 0, 1, 0, 0, 0, 0, 0, 7, 0, 0, 0};
  const unsigned char one[18] = {1, 2, 3, 0, 5, 6, 7, 0, 9, 10, 11, 12, 1, 0, 0, 0, 'a', 0};
  layer.AddSquareFromBinary(earlier, 1, one, 1, 18);
  layer.AddNewPoi(0, 0.0001, 0.0001, u"mine");
  layer.AddSquareFromBinary(heads.empty() ? nullptr : heads.data(), unsigned(heads.size() / 12),
                            points.empty() ? nullptr : points.data(), count, unsigned(points.size()));
  VxWalkTextPoiLayer(layer);
  return 0;
}
