// libFuzzer target for the line form of pattern descriptions: arbitrary
// bytes read as a 16-bit text; at most 16 layers, a marked layer among them
// and the dash lists within the dash buffer. Build as for the other targets
// (see coord_decoder_fuzz.cpp), then:
//   build-fuzz/tests/fuzz/pattern_line_fuzz -max_total_time=20
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "mapdata/patterns/pattern_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<vxchar> text(size / 2 + 1, 0);
  std::memcpy(text.data(), data, size / 2 * 2);
  text[size / 2] = 0;
  std::vector<int> colours(kVxLineLayerMax), widths(kVxLineLayerMax), offsets(kVxLineLayerMax);
  std::vector<int> dashes(kVxLineDashInts);
  int marked = 0;
  const int n = VXParseLine(text.data(), colours.data(), widths.data(), offsets.data(), dashes.data(), &marked);
  if (n < 0 || n > kVxLineLayerMax || marked < -1 || marked >= n) __builtin_trap();
  size_t at = 0;
  for (int i = 0; i < n; ++i) {
    if (dashes[at] < 0 || dashes[at] > kVxPatternListMax) __builtin_trap();
    at += 1 + size_t(dashes[at]);
    if (at > dashes.size()) __builtin_trap();
  }
  return 0;
}
