/*
 * Stateless arithmetic: a frame is widened in place and text sizes are derived from a height.
 */
#include "controller/map_view/map_sizes.h"

#include <algorithm>

void AddPnt2Frame(jFL& min, jFL& max, const jFL* point) {
  if (!point) return;
  min.lat = std::min(min.lat, point->lat);
  min.lon = std::min(min.lon, point->lon);
  max.lat = std::max(max.lat, point->lat);
  max.lon = std::max(max.lon, point->lon);
}

void GetMainAndInfoSizes(int height, int& main, int& info) {
  main = int(height / 1.4);
  info = int(height / 2.1);
}

void GetTextsSizes(int height, int& main, int& info) {
  // Truncated once, after both divisions: height 100 gives 44 and 29.
  main = int(height / 1.4 / 1.6);
  info = int(height / 2.1 / 1.6);
}
