// libFuzzer target for the track file readers: arbitrary bytes read as an
// OziExplorer ".plt" file and as a ".log" point file; every point read lies
// on the globe and every segment holds a point. Build as for the other
// targets (see coord_decoder_fuzz.cpp), then:
//   build-fuzz/tests/fuzz/track_file_fuzz -max_total_time=20
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "mapview/location/track_recorder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool plt : {true, false}) {
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!f) return 0;
    vx_vector<CTP_TrackSeg> segments;
    const bool ok = VxReadTrackFile(f, plt, segments);
    std::fclose(f);
    if (!ok) continue;
    for (const CTP_TrackSeg& s : segments) {
      if (s.points.empty()) __builtin_trap();
      for (const CTP_TrackPoint& p : s.points) {
        if (!(std::fabs(p.latitude) <= 90.0) || !(std::fabs(p.longitude) <= 180.0)) __builtin_trap();
      }
    }
  }
  return 0;
}
