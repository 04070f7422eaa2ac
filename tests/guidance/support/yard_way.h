// The yard edge that leaves the roads at a gate and runs farthest from
// them, in the main graph's units, for drives into a parking lot of the
// yard graph. Guidance tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "guidance/support/match_map.h"

namespace vxtest {

struct YardWay {
  std::vector<jXY> points;  // from the gate on, in main-graph units
  double farthest = 0;      // metres from the roads
  unsigned edge = 0;
};

// Of the yard edges with an end within a metre of a road, the one whose
// other end lies farthest from the roads.
inline YardWay FarthestYardWay(jCtxChartBase& yard, jCtxChartBase& main) {
  const double mpu = main.MetersInMapUnit();
  YardWay best;
  for (unsigned y = 1; y <= yard.getEdgeNum(); ++y) {
    jCcPnts pts(yard, y);
    if (pts.count() < 2) continue;
    std::vector<jXY> line;
    for (unsigned i = 0; i < pts.count(); ++i) {
      jFL g{0, 0};
      yard.map2geo(pts[i].x, pts[i].y, &g);
      cDblPoint p{0, 0};
      main.geo2map(g.lat, g.lon, &p);
      line.push_back(jXY{vxlong(std::lround(p.x)), vxlong(std::lround(p.y))});
    }
    double first = 0, last = 0;
    MatchMap::Nearest(main, {double(line.front().x), double(line.front().y)}, &first);
    MatchMap::Nearest(main, {double(line.back().x), double(line.back().y)}, &last);
    if (std::min(first, last) * mpu > 1) continue;
    if (last < first) std::reverse(line.begin(), line.end());
    double far = 0;
    MatchMap::Nearest(main, {double(line.back().x), double(line.back().y)}, &far);
    if (far * mpu > best.farthest) best = YardWay{line, far * mpu, y};
  }
  return best;
}

}  // namespace vxtest
