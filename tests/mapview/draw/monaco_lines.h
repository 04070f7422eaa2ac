// The line objects of a map of our writer, read through the cell queries:
// class code and points in map units, one polyline per path; and its
// buildings. Test support of the line pattern and 3-D scene pictures.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "foundation/geometry/geo_types.h"

namespace vxtest {

struct MapLine {
  int cls;
  std::vector<tagPOINT> units;
};

std::vector<MapLine> MapLines(const std::string& path);

// A building: its outer ring in map units and its height in metres from
// the height tag or 3 m a level (0 when untagged).
struct MapHouse {
  std::vector<tagPOINT> ring;
  double metres;
  double unitsPerMetre;  // of its cell
};

std::vector<MapHouse> MapHouses(const std::string& path);

// A named point or line: its name and its points in map units.
struct MapName {
  bool line;
  std::vector<tagPOINT> units;
  std::u16string name;
  double unitsPerMetre;
};

std::vector<MapName> MapNames(const std::string& path);

}  // namespace vxtest
