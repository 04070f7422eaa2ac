// Every edge polyline of the Monaco road-graph map (made by the tests' build
// with our writer) cut against an 800x480 screen at five zooms around the
// town's centre: the jam drawer's cutter against Boost.Geometry's
// intersection of each linestring with the box. Both sides get the same
// screen points, converted before timing, and touch every point they hand
// out. Map data (c) OpenStreetMap contributors, ODbL 1.0.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/geometry.hpp>
#include <memory>
#include <string>
#include <vector>

#include "mapdata/catalog/map_catalog.h"
#include "routing/chart/ctx_chart_catalog.h"
#include "routing/snapping/polyline_cut.h"
#include "support/peer_ratio.h"

namespace {

namespace bg = boost::geometry;
using BgPoint = bg::model::d2::point_xy<double>;
using BgLine = bg::model::linestring<BgPoint>;

const int kZooms[] = {1, 2, 4, 8, 16};

struct Screens {
  // Per zoom, every edge in screen pixels.
  std::vector<std::vector<std::vector<DBL_POINT>>> ours;
  std::vector<std::vector<BgLine>> peer;
  size_t points = 0;

  Screens() {
    VxMapCatalog catalog(nullptr);
    const std::string path = VX_ROAD_MAP;
    const int map = catalog.AddMap(std::u16string(path.begin(), path.end()).c_str());
    if (map < 0) return;
    std::unique_ptr<jCtxChartBase> chart(jCtxChartUsingALMapCtlg::Create(catalog, uint32_t(map), 42));
    std::vector<std::vector<jXY>> edges;
    double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
    for (unsigned e = 1; chart && e < chart->getEdgeNum(); ++e) {
      unsigned count = 0;
      const jXY* p = chart->getEdgeXY(e, count, nullptr, nullptr, nullptr);
      if (p && count >= 2) edges.emplace_back(p, p + count);
      for (unsigned i = 0; p && i < count; ++i)
        x1 = std::min(x1, double(p[i].x)), y1 = std::min(y1, double(p[i].y)), x2 = std::max(x2, double(p[i].x)),
        y2 = std::max(y2, double(p[i].y));
      chart->freeEdgeXY(e, p);
    }
    for (int zoom : kZooms) {
      // Zoom 1 shows the whole town across the screen's width.
      const double scale = zoom * 800.0 / std::max(x2 - x1, 1.0), cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
      ours.emplace_back(), peer.emplace_back();
      for (const auto& edge : edges) {
        std::vector<DBL_POINT> line;
        BgLine bgLine;
        for (const jXY& p : edge) {
          line.push_back(DBL_POINT{(p.x - cx) * scale + 400.0, (cy - p.y) * scale + 240.0});
          bgLine.emplace_back(line.back().x, line.back().y);
        }
        points += line.size();
        ours.back().push_back(std::move(line));
        peer.back().push_back(std::move(bgLine));
      }
    }
  }
};

const Screens& Data() {
  static const Screens* s = new Screens;
  return *s;
}

void BM_PolylineCut(benchmark::State& state) {
  const Screens& s = Data();
  if (s.ours.empty() || s.ours[0].empty()) return state.SkipWithError("no Monaco road graph");
  using Line = vx_geom::c_polycut<DBL_POINT>;
  const cFrame screen(0, 0, 800, 480);
  for (auto _ : state) {
    double sum = 0;
    for (const auto& zoom : s.ours)
      for (const auto& line : zoom) {
        vx_geom::c_clip_polycut_by_rect<cFrame, Line> cutter(screen, Line(line.data(), unsigned(line.size())));
        while (const auto* piece = cutter.next_piece())
          for (unsigned i = 0; i < piece->count(); ++i) sum += piece->point(i).x;
      }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * s.points);
}

void BM_PeerBoostIntersection(benchmark::State& state) {
  const Screens& s = Data();
  if (s.peer.empty() || s.peer[0].empty()) return state.SkipWithError("no Monaco road graph");
  const bg::model::box<BgPoint> screen(BgPoint(0, 0), BgPoint(800, 480));
  bg::model::multi_linestring<BgLine> out;
  for (auto _ : state) {
    double sum = 0;
    for (const auto& zoom : s.peer)
      for (const BgLine& line : zoom) {
        out.clear();
        bg::intersection(line, screen, out);
        for (const BgLine& piece : out)
          for (const BgPoint& p : piece) sum += p.x();
      }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * s.points);
  state.SetLabel("boost::geometry::intersection(linestring, box)");
}

}  // namespace

BENCHMARK(BM_PeerBoostIntersection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolylineCut)->Unit(benchmark::kMillisecond);
VX_PEER_RATIO(BM_PolylineCut, BM_PeerBoostIntersection);
VX_BENCHMARK_MAIN_WITH_RATIOS()
