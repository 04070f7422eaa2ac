/*
 * Compares and resets the small route-maker records: points are matched by course, maps and
 * position, while clearing a yard drops its results but not its chosen index, so each lookup
 * checks that index against the list again.
 */
#include "guidance/route_maker/route_maker_points.h"

#include <cmath>

#include "foundation/diagnostics/trace.h"

void jRouMakerYardResInfo::clear() {
  inYard = false;
  level = 0xFFFFFFFF;
  results.clear();
  exits.clear();
}

const jRcOnMap* jRouMakerYardResInfo::chosen_result() const {
  if (chosen == 0xFFFFFFFF) return nullptr;
  if (chosen >= results.size()) {
    trace("VIn");
    return nullptr;
  }
  return &results[chosen];
}

namespace {
// Closer than this in both latitude and longitude is the same place.
constexpr double kSamePlaceDeg = 1.6666666666666667e-8;
}  // namespace

bool jRouMakerPoint::equal_data(const jRouMakerPoint& other) const {
  const bool valid = course.is_valid();
  if (valid != other.course.is_valid()) return false;
  // Two invalid courses match whatever numbers they hold; valid ones must be exactly equal, so 90
  // and 90.001 already make different points.
  if (valid && course.value != other.course.value) return false;
  if (mapIndex != other.mapIndex || ownMapIndex != other.ownMapIndex) return false;
  return std::fabs(position.lat - other.position.lat) < kSamePlaceDeg &&
         std::fabs(position.lon - other.position.lon) < kSamePlaceDeg;
}

jRouMakerCut::jRouMakerCut(const jRouMakerPoint& from, const jRouMakerPoint& to, unsigned segNo, unsigned map)
    : start(from), finish(to), mapIndex(map) {
  result.segNo = segNo;
}

jRouMakerCut::jRouMakerCut(const jRcOnMap& piece) : result(piece), mapIndex(piece.mapIndex) {}
