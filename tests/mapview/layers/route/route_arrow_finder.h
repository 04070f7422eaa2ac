// Finds the direction arrows a frame drew (the components of their colour)
// and measures where they sit along the route line on the screen. Test
// support of the route layer's tests.
#pragma once

#include <cmath>
#include <vector>

#include "mapview/layers/route/route_doubles.h"

namespace vxtest {

// Route-length positions, in pixels from the polyline's first point, of the
// bases of the arrows of the colour wholly inside the viewport; halfWidth is
// the arrow's half width (its centroid lies that far ahead of its base).
inline std::vector<double> ArrowPositions(const RouteView& v, uint32_t colour, const std::vector<DBL_POINT>& line,
                                          double halfWidth) {
  const int w = v.width, h = v.height;
  const uint16_t c = v.Device(colour);
  std::vector<int> seen(size_t(w) * h, 0);
  std::vector<double> out;
  for (int y0 = 0; y0 < h; ++y0)
    for (int x0 = 0; x0 < w; ++x0) {
      if (seen[size_t(y0) * w + x0] || v.At(x0, y0) != c) continue;
      std::vector<std::pair<int, int>> stack{{x0, y0}};
      seen[size_t(y0) * w + x0] = 1;
      double sx = 0, sy = 0;
      int n = 0;
      bool border = false;
      while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        sx += x + 0.5, sy += y + 0.5, ++n;
        border = border || x == 0 || y == 0 || x == w - 1 || y == h - 1;
        const int nx[4] = {x + 1, x - 1, x, x}, ny[4] = {y, y, y + 1, y - 1};
        for (int k = 0; k < 4; ++k) {
          if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
          int& s = seen[size_t(ny[k]) * w + nx[k]];
          if (!s && v.At(nx[k], ny[k]) == c) s = 1, stack.push_back({nx[k], ny[k]});
        }
      }
      if (border || n < 4) continue;
      const DBL_POINT centroid{sx / n, sy / n};
      // The nearest point of the polyline, as a length along it.
      double best = 1e300, at = 0, run = 0;
      for (size_t i = 0; i + 1 < line.size(); ++i) {
        const double dx = line[i + 1].x - line[i].x, dy = line[i + 1].y - line[i].y;
        const double len = std::sqrt(dx * dx + dy * dy);
        double t = len > 0 ? ((centroid.x - line[i].x) * dx + (centroid.y - line[i].y) * dy) / (len * len) : 0;
        t = std::fmin(1, std::fmax(0, t));
        const double ex = line[i].x + t * dx - centroid.x, ey = line[i].y + t * dy - centroid.y;
        if (ex * ex + ey * ey < best) best = ex * ex + ey * ey, at = run + t * len;
        run += len;
      }
      out.push_back(at - halfWidth);
    }
  return out;
}

// How far a position lies from the nearest multiple of the spacing.
inline double OffGrid(double position, double spacing) {
  return std::fabs(position - std::round(position / spacing) * spacing);
}

}  // namespace vxtest
