// The search-index writer's listing of the Monaco streets read back for the
// search page tests: names as the writer's hex units, points in the
// writer's 32-bit units turned into degrees.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "foundation/geometry/geo_types.h"

namespace streets {

inline std::u16string FromHex(const std::string& hex) {
  std::u16string out;
  for (size_t i = 0; i + 4 <= hex.size(); i += 4) out += char16_t(std::stoul(hex.substr(i, 4), nullptr, 16));
  return out;
}

// The writer's listing: the streets' names and points (a name may have
// several).
inline std::multimap<std::u16string, GEO_POINT> Listed(const char* path) {
  constexpr double kUnitDegrees = 360.0 / 4294967296.0;
  std::multimap<std::u16string, GEO_POINT> out;
  std::ifstream in(path);
  std::string line, what, name;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    long long offset, region, lat, lon, w, n, e, s;
    if (!(f >> what) || what != "street") continue;
    f >> offset >> region >> lat >> lon >> w >> n >> e >> s >> name;
    out.emplace(FromHex(name), GEO_POINT{double(int32_t(lat)) * kUnitDegrees, double(int32_t(lon)) * kUnitDegrees});
  }
  return out;
}

}  // namespace streets
