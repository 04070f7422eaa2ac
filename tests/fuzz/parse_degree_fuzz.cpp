// libFuzzer target for typed degrees: arbitrary bytes as 16-bit units go to
// the degree reader as a latitude and a longitude, and to the row readers in
// radians the coordinates dialog uses; an accepted value is finite and
// within its limit, a refused one leaves the output as it was, the row
// readers agree with the degree reader, and an accepted value prints and
// reads back as itself. Build and run:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
//     -DVX_SANITIZE=ON -DVX_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
//   cmake --build build-fuzz -j8 --target parse_degree_fuzz
//   build-fuzz/tests/fuzz/parse_degree_fuzz -max_total_time=20
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "controller/search_data/search_utils.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

constexpr double kPi = 3.14159265358979323846;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<vxchar> text;
  for (size_t i = 0; i + 1 < size; i += 2) {
    const vxchar c = vxchar(data[i] | (data[i + 1] << 8));
    if (c == 0) break;
    text.push_back(c);
  }
  text.push_back(0);
  for (bool latitude : {true, false}) {
    const double limit = latitude ? 90 : 180;
    double deg = 1234.5, inRadians = 1234.5;
    const VXString typed(text.data());
    const int read = latitude ? VXSearchUtils::GetLatByStr(typed, inRadians)
                              : VXSearchUtils::GetLonByStr(typed, inRadians);
    if (!VXSearchUtils::ParseDegree(text.data(), &deg, latitude)) {
      check(deg == 1234.5 && read == 0 && inRadians == 1234.5);
      continue;
    }
    check(read == 1 && inRadians == deg * kPi / 180.0);
    check(std::isfinite(deg) && std::fabs(deg) <= limit);
    const double rad = deg * kPi / 180;
    const VXString shown = latitude ? VXSearchUtils::GetLatStr(rad) : VXSearchUtils::GetLonStr(rad);
    double back = 0;
    check(VXSearchUtils::ParseDegree(shown.c_str(), &back, latitude) == 1);
    check(std::fabs(back - deg) <= 0.5e-5 + 1e-9);
    const VXString nmea = latitude ? VXSearchUtils::GetLatStrNMEA(rad) : VXSearchUtils::GetLonStrNMEA(rad);
    check(nmea.size() == (latitude ? 11u : 12u));
  }
  return 0;
}
