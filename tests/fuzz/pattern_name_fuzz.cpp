// libFuzzer target for the pattern description parser: arbitrary bytes read
// as a 16-bit text and parsed as one description; nothing may be written
// past the caller's buffers and every count stays within its bound. Build as
// for the other targets (see coord_decoder_fuzz.cpp), then:
//   build-fuzz/tests/fuzz/pattern_name_fuzz -max_total_time=20
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "mapdata/patterns/pattern_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Exactly sized: a read past the terminator is caught by the sanitizer.
  std::vector<vxchar> text(size / 2 + 1, 0);
  std::memcpy(text.data(), data, size / 2 * 2);
  text[size / 2] = 0;
  std::vector<vxchar> name(kVxPatternNameUnits), codes(kVxPatternCodeUnits);
  std::vector<int> list1(kVxPatternListInts, 0), list2(kVxPatternListInts, 0), list3(kVxPatternListInts, 0);
  double fontSize = 0;
  int colour = 0, x = 0, y = 0, w = 0, o = 0, ax = 0;
  const int r = VXParseName(text.data(), name.data(), &fontSize, codes.data(), list1.data(), list2.data(),
                            list3.data(), &colour, &x, &y, &w, &o, &ax);
  if (r != 0 && r != 1) __builtin_trap();
  if (codes[0] > kVxPatternCodeMax) __builtin_trap();
  for (const auto& l : {list1, list2, list3})
    if (l[0] < 0 || l[0] > kVxPatternListMax) __builtin_trap();
  if (colour < 0 || colour > 0xFFFFFF) __builtin_trap();
  return 0;
}
