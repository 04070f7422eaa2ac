// Even-odd areas as trapezoids: a sweep over the rows of the vertices, each
// band between two rows split again where two of its edges cross.
#include "device/gl/even_odd_area.h"

#include <algorithm>
#include <new>

#include "foundation/memory/memory_boundary.h"

namespace {

struct Edge {
  double xTop, yTop, xBottom, yBottom;  // yTop < yBottom
  double At(double y) const { return xTop + (xBottom - xTop) * (y - yTop) / (yBottom - yTop); }
};

void AddRingEdges(const tagPOINT* ring, int n, vx_vector<Edge>* edges) {
  for (int i = 0; i < n; ++i) {
    const tagPOINT& a = ring[i];
    const tagPOINT& b = ring[(i + 1) % n];
    if (a.y == b.y) continue;  // a row edge bounds no band
    if (a.y < b.y)
      edges->push_back(Edge{double(a.x), double(a.y), double(b.x), double(b.y)});
    else
      edges->push_back(Edge{double(b.x), double(b.y), double(a.x), double(a.y)});
  }
}

void AddTrapezoid(double ax0, double bx0, double ax1, double bx1, double y0, double y1,
                  vx_vector<FLT_POINT>* out) {
  const FLT_POINT p[4] = {{float(ax0), float(y0)}, {float(bx0), float(y0)}, {float(bx1), float(y1)},
                          {float(ax1), float(y1)}};
  // A side of no width (a band that ends in a point, or where two edges
  // cross) gives one triangle.
  constexpr double kNoWidth = 1e-6;
  if (bx0 - ax0 > kNoWidth)
    for (int k : {0, 1, 2}) out->push_back(p[k]);
  if (bx1 - ax1 > kNoWidth)
    for (int k : {0, 2, 3}) out->push_back(p[k]);
}

// One band whose edges all span it: ordered by x at the top (ties by x at
// the bottom), filled between the first and second edge, the third and
// fourth and so on, down to the first row where two neighbours cross.
void AddBand(vx_vector<const Edge*>& active, double y0, double y1, vx_vector<FLT_POINT>* out) {
  const size_t n = active.size();
  for (size_t guard = 0; y0 < y1 && guard < 4 * n * n + 8; ++guard) {
    std::sort(active.begin(), active.end(), [&](const Edge* a, const Edge* b) {
      const double xa = a->At(y0), xb = b->At(y0);
      return xa != xb ? xa < xb : a->At(y1) < b->At(y1);
    });
    double cut = y1;
    for (size_t i = 0; i + 1 < n; ++i) {
      const double top = active[i + 1]->At(y0) - active[i]->At(y0);
      const double bottom = active[i + 1]->At(y1) - active[i]->At(y1);
      if (bottom >= 0 || top <= 0) continue;
      const double y = y0 + (y1 - y0) * top / (top - bottom);
      if (y > y0 && y < cut) cut = y;
    }
    for (size_t i = 0; i + 1 < n; i += 2)
      AddTrapezoid(active[i]->At(y0), active[i + 1]->At(y0), active[i]->At(cut), active[i + 1]->At(cut), y0,
                   cut, out);
    y0 = cut;
  }
}

}  // namespace

bool VxEvenOddTriangles(const tagPOINT* points, int count, int parts, const uint32_t* sizes,
                        vx_vector<FLT_POINT>* triangles) {
  if (!points || count <= 0 || !triangles) return true;
  try {
    vx_vector<Edge> edges;
    int first = 0;
    for (int k = 0; k < (sizes ? parts : 1) && first < count; ++k) {
      const int64_t size = sizes ? int64_t{sizes[k]} : count;
      const int n = static_cast<int>(std::min<int64_t>(size, count - first));
      AddRingEdges(points + first, n, &edges);
      first += n;
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.yTop < b.yTop; });
    vx_vector<double> rows;
    for (const Edge& e : edges) rows.push_back(e.yTop), rows.push_back(e.yBottom);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    vx_vector<const Edge*> active;
    size_t next = 0;
    for (size_t r = 0; r + 1 < rows.size(); ++r) {
      const double y0 = rows[r], y1 = rows[r + 1];
      active.erase(std::remove_if(active.begin(), active.end(), [&](const Edge* e) { return e->yBottom <= y0; }),
                   active.end());
      for (; next < edges.size() && edges[next].yTop <= y0; ++next) active.push_back(&edges[next]);
      AddBand(active, y0, y1, triangles);
    }
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return false;
  }
  return true;
}
