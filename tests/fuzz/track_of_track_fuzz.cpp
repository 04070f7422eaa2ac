// libFuzzer target: any bytes as a track text file for the route simulator.
// Reading never faults; a track is none exactly when it has no point, holds
// at most three points a line read, and every point is a place on the globe.
// Build: see tests/fuzz/CMakeLists.txt; run: build-fuzz/tests/fuzz/track_of_track_fuzz -max_total_time=60
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "controller/route_points/track_of_track.h"
#include "foundation/memory/memory_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/track_of_track_fuzz_" + std::to_string(getpid()) + ".txt";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  const std::u16string wide(path.begin(), path.end());
  unsigned count = 12345;
  jFL* points = calcTrackOfTrack(&count, wide.c_str());
  // A line longer than the reader's 1024 bytes is read in pieces.
  size_t lines = 1 + size / 1023;
  for (size_t i = 0; i < size; ++i) lines += data[i] == '\n';
  if ((points == nullptr) != (count == 0) || count > 3 * lines) abort();
  for (unsigned i = 0; i < count; ++i)
    if (!(std::fabs(points[i].lat) <= 1.5707963267948966 && std::fabs(points[i].lon) <= 3.141592653589793)) abort();
  jMemFree(points);
  std::remove(path.c_str());
  return 0;
}
