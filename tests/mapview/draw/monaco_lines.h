// The line objects of a map of our writer, read through the cell queries:
// class code and points in map units, one polyline per path. Test support
// of the line pattern pictures.
#pragma once

#include <string>
#include <vector>

#include "foundation/geometry/geo_types.h"

namespace vxtest {

struct MapLine {
  int cls;
  std::vector<tagPOINT> units;
};

std::vector<MapLine> MapLines(const std::string& path);

}  // namespace vxtest
