#include "controller/route_points/track_of_track.h"

#include <cmath>
#include <cstdio>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/storage/wide_file.h"

namespace {

constexpr double kRadPerDeg = 0.017453292519943295;
constexpr unsigned kGrowth = 3600;
// The array never outgrows what a 32-bit count and byte size can hold.
constexpr unsigned kMaxPoints = 0xFFFFFFFFu / sizeof(jFL) - kGrowth;

// A line that is no place on the globe ("nan", "1e999", a latitude of 200)
// would steer the simulated car off the map: it is not a point.
bool OnGlobe(double lat, double lon) {
  return std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= 90 && std::fabs(lon) <= 180;
}

jFL Third(const jFL& a, const jFL& b) { return jFL{(2 * a.lat + b.lat) / 3, (2 * a.lon + b.lon) / 3}; }

// Room for kGrowth more points; false (the array kept) when there is none.
bool Grow(jFL*& points, unsigned count) {
  if (count > kMaxPoints) return false;
  void* grown = jMemRealloc(points, size_t(count + kGrowth) * sizeof(jFL));
  if (!grown) return false;
  points = static_cast<jFL*>(grown);
  return true;
}

// Stores q after the others; between it and the point before, the two
// thirds, unless the count is at the end of the array's room.
void Store(jFL* points, unsigned& count, const jFL& q) {
  points[count++] = q;
  if (count < 2 || count % kGrowth == 0 || (count + 1) % kGrowth == 0) return;
  const jFL p = points[count - 2];
  points[count - 1] = Third(p, q);
  points[count] = Third(q, p);
  points[count + 1] = q;
  count += 2;
}

}  // namespace

jFL* calcTrackOfTrack(unsigned* count, const vxchar* path) {
  if (!count || !path) return nullptr;
  *count = 0;
  FILE* file = vxwfopen(path, u"rt");
  if (!file) return nullptr;
  jFL* points = nullptr;
  unsigned n = 0;
  char line[1024];
  while (std::fgets(line, sizeof line, file)) {
    double lat, lon, third;
    if (line[0] == '#' || std::sscanf(line, "%lf%lf%lf", &lat, &lon, &third) != 3 || !OnGlobe(lat, lon)) continue;
    if (n % kGrowth == 0 && !Grow(points, n)) {
      trace("track of track: no room for %u points", n + kGrowth);
      std::fclose(file);
      jMemFree(points);
      return nullptr;
    }
    Store(points, n, jFL{lat * kRadPerDeg, lon * kRadPerDeg});
  }
  std::fclose(file);
  *count = n;
  return points;
}
