/*
 * Places Monaco's names on a view's screen in pixels and compares text boxes turned about a pivot.
 * NamesOnScreen takes its scale and tilt from the projection, so that has to be set up first, for
 * a flat view by MonacoTextView. TurnedQuad and QuadsOverlap need no view: the quads of the one
 * feed the other.
 */
#include "mapview/layers/base_map/monaco_names.h"

#include <algorithm>
#include <cmath>

namespace vxtest {

// With y growing downwards, a positive sine turns the box counter-clockwise as seen: for cosine 0
// and sine 1, a corner 10 right of the pivot lands 10 above it.
Quad TurnedQuad(const tagRECT& b, const tagPOINT& pivot, const cDirectTool* dir, double grow) {
  const double x1 = b.left - grow, y1 = b.top - grow, x2 = b.right + grow, y2 = b.bottom + grow;
  Quad q{{{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}};
  if (!dir) return q;
  const double ox = pivot.x, oy = pivot.y;
  for (DBL_POINT& p : q.p) {
    const double dx = p.x - ox, dy = p.y - oy;
    p = {ox + dx * dir->cosine + dy * dir->sine, oy + dy * dir->cosine - dx * dir->sine};
  }
  return q;
}

bool QuadsOverlap(const Quad& a, const Quad& b) {
  for (const Quad* q : {&a, &b})
    for (int i = 0; i < 4; ++i) {
      const DBL_POINT &p = q->p[i], &r = q->p[(i + 1) % 4];
      const double nx = r.y - p.y, ny = p.x - r.x;
      double amin = 1e300, amax = -1e300, bmin = 1e300, bmax = -1e300;
      for (const DBL_POINT& v : a.p) amin = std::min(amin, v.x * nx + v.y * ny), amax = std::max(amax, v.x * nx + v.y * ny);
      for (const DBL_POINT& v : b.p) bmin = std::min(bmin, v.x * nx + v.y * ny), bmax = std::max(bmax, v.x * nx + v.y * ny);
      // Quads that only touch count as apart. An edge of zero length has a zero normal, projects
      // everything to 0 and so gives false too.
      if (amax <= bmin + 1e-9 || bmax <= amin + 1e-9) return false;
    }
  return true;
}

void MonacoTextView(int w, int h, unsigned scale, VxProjection* projection, VX_VIEW_SETTINGS* settings) {
  const tagPOINT pivot{w / 2, h / 2};
  projection->SetScreenGeo(&pivot);
  projection->SetScreenResolutionMm(3.0);
  GEO_POINT centre{43.7384, 7.4246};
  projection->SetProjCamera(&scale, &centre, nullptr, nullptr);
  settings->windowRight = w;
  settings->windowBottom = h;
  settings->detailLevel = VX_DRAW_FULL;
  settings->effectiveScale = scale;
  settings->textMargin = 2;
  settings->fontCoeff = 1.0;
}

std::vector<NameOnScreen> NamesOnScreen(const std::vector<MapName>& names, const VxProjection& projection,
                                        tagPOINT pivot, double turn, int w, int h) {
  std::vector<NameOnScreen> out;
  if (names.empty()) return out;
  // The first name's unitsPerMetre serves for all, so the names have to share one map unit.
  const double k = projection.MetersToScreen(1.0) / names[0].unitsPerMetre, c = std::cos(turn * M_PI / 180),
               s = std::sin(turn * M_PI / 180);
  std::vector<vxlong> xs, ys;
  for (const auto& n : names) xs.push_back(n.units[0].x), ys.push_back(n.units[0].y);
  // The median keeps a few far names from pulling the middle away. Only the copies are reordered,
  // so indices into names stay valid.
  std::nth_element(xs.begin(), xs.begin() + xs.size() / 2, xs.end());
  std::nth_element(ys.begin(), ys.begin() + ys.size() / 2, ys.end());
  const double mx = xs[xs.size() / 2], my = ys[ys.size() / 2];
  const VxProjection::VxLean* lean = projection.GetLean();
  for (size_t i = 0; i < names.size(); ++i) {
    NameOnScreen n{i, names[i].line, {}};
    bool ok = true, near = false;
    for (const tagPOINT& u : names[i].units) {
      const double dx = (u.x - mx) * k, dy = -(u.y - my) * k;
      const tagPOINT plane{vxlong(pivot.x + dx * c - dy * s), vxlong(pivot.y + dx * s + dy * c)};
      tagPOINT p = plane;
      ok = ok && (!lean->m_tilted || lean->PlaneToScreen(&plane, 0, &p, static_cast<double*>(nullptr)));
      // One point inside the margin keeps the whole name, while one failed projection drops it.
      near = near || (p.x > -200 && p.x < w + 200 && p.y > -200 && p.y < h + 200);
      n.pts.push_back(p);
    }
    if (ok && near && (!n.line || n.pts.size() >= 2)) out.push_back(std::move(n));
  }
  return out;
}

}  // namespace vxtest
