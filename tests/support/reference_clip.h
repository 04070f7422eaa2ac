// A reference clipper for tests: a polyline cut to a frame segment by
// segment (Liang-Barsky), the visible parts that meet at a vertex joined
// into one run. Test support.
#pragma once

#include <algorithm>
#include <vector>

#include "foundation/geometry/frame.h"

namespace vxtest {

// Out is made from two doubles; In has fields x and y.
template <class Out, class In>
std::vector<std::vector<Out>> ReferenceClipRuns(const cFrame& f, const std::vector<In>& pts) {
  std::vector<std::vector<Out>> lines;
  bool open = false;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const double x0 = pts[i].x, y0 = pts[i].y, dx = double(pts[i + 1].x) - x0, dy = double(pts[i + 1].y) - y0;
    double t0 = 0, t1 = 1;
    bool visible = true;
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {x0 - f.x1, f.x2 - x0, y0 - f.y1, f.y2 - y0};
    for (int k = 0; k < 4 && visible; ++k) {
      if (p[k] == 0) {
        visible = q[k] >= 0;
        continue;
      }
      const double r = q[k] / p[k];
      if (p[k] < 0) t0 = std::max(t0, r);
      else t1 = std::min(t1, r);
      visible = t0 <= t1;
    }
    if (!visible) {
      open = false;
      continue;
    }
    using T = decltype(Out::x);
    if (!open || t0 > 0) lines.push_back({Out{T(x0 + t0 * dx), T(y0 + t0 * dy)}});
    lines.back().push_back(Out{T(x0 + t1 * dx), T(y0 + t1 * dy)});
    open = t1 == 1;
  }
  return lines;
}

}  // namespace vxtest
