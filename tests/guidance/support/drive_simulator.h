// A car driven along polylines of a road-graph map: route pieces the route
// maker made (each segment knowing the signed edge it lies on) and lines
// of a known edge or of the map's other graph, walked at a speed between
// 15 and 50 km/h and sampled once a second with the course of the
// polyline, the speed, a precision figure and Gaussian position noise from
// a fixed seed. Guidance tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "guidance/track_match/rta_records.h"
#include "routing/chart/ctx_chart.h"
#include "routing/route/route_on_map.h"

namespace vxtest {

struct SimFix {
  CRtaInData in;
  int truth = 0;       // the signed edge the car is on (0x7FFFFFFF: the other graph)
  size_t part = 0;     // of the drive's parts, in the order added
  double metres = 0;   // driven since the start
};

class DriveSimulator {
 public:
  static constexpr double kDegrees = 57.29577951308232;

  explicit DriveSimulator(jCtxChartBase& chart) : m_chart(chart), m_mpu(chart.MetersInMapUnit()) {}

  // The piece's polyline from its edge `first` on, up to its edge `end`.
  void AddPiece(const jRcOnMap& piece, size_t first = 0, size_t end = SIZE_MAX) {
    end = std::min(end, piece.edges.size());
    for (size_t e = first; e < end; ++e) {
      const size_t a = piece.pointIndexes[e];
      const size_t b = e + 1 < piece.pointIndexes.size() ? piece.pointIndexes[e + 1] : piece.points.size();
      for (size_t i = a; i + 1 < b; ++i) Segment(piece.points[i], piece.points[i + 1], piece.edges[e]);
    }
    ++m_parts;
  }
  // A line whose every segment lies on one edge (or on the other graph).
  void AddLine(const std::vector<jXY>& pts, int truth, double maxKmh = 50) {
    for (size_t i = 0; i + 1 < pts.size(); ++i) Segment(pts[i], pts[i + 1], truth, maxKmh);
    ++m_parts;
  }
  double Length() const { return m_segs.empty() ? 0 : m_segs.back().end; }
  // Where a part starts, in metres from the start.
  double PartStart(size_t part) const {
    for (const Seg& s : m_segs)
      if (s.part == part) return s.end - s.length;
    return Length();
  }

  // One fix a second from `tick` on, to the end; the precision figure is
  // ten times the noise's share of 5 m, at least 10.
  std::vector<SimFix> Fixes(double sigma, uint32_t seed, uint32_t tick) const {
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0, 1);
    std::vector<SimFix> out;
    double s = 0;
    size_t k = 0;
    for (unsigned second = 0; s <= Length(); ++second, tick += 1000) {
      while (k + 1 < m_segs.size() && m_segs[k].end <= s) ++k;
      const Seg& g = m_segs[k];
      const double kmh = std::min(g.maxKmh, 32.5 + 17.5 * std::sin(second * 2 * M_PI / 47));
      const double t = g.length > 0 ? std::clamp(1 - (g.end - s) / g.length, 0.0, 1.0) : 0;
      cDblPoint p{g.a.x + t * (g.b.x - g.a.x), g.a.y + t * (g.b.y - g.a.y)};
      p.x += noise(rng) * sigma / m_mpu;
      p.y += noise(rng) * sigma / m_mpu;
      SimFix f;
      f.in.geo = f.in.geo2 = Geo(p);
      f.in.course = g.course;
      f.in.speed = kmh;
      f.in.hdop10 = std::max(10.0, std::round(10 * sigma / 5));
      f.in.tick = tick;
      f.in.count = second;
      f.truth = g.truth;
      f.part = g.part;
      f.metres = s;
      out.push_back(f);
      s += kmh / 3.6;
    }
    return out;
  }

 private:
  struct Seg {
    cDblPoint a, b;
    int truth;
    size_t part;
    double length, end, course, maxKmh;
  };
  void Segment(const jXY& a, const jXY& b, int truth, double maxKmh = 50) {
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double length = std::hypot(dx, dy) * m_mpu;
    if (length < 0.01) return;
    double course = std::atan2(dx, -dy) * kDegrees;
    if (course < 0) course += 360;
    m_segs.push_back(Seg{{double(a.x), double(a.y)}, {double(b.x), double(b.y)}, truth, m_parts, length,
                         Length() + length, course, maxKmh});
  }
  cGeoPoint Geo(const cDblPoint& p) const {
    jFL g{0, 0};
    m_chart.map2geo(p.x, p.y, &g);
    return cGeoPoint(g.lat * kDegrees, g.lon * kDegrees);
  }

  jCtxChartBase& m_chart;
  double m_mpu;
  size_t m_parts = 0;
  std::vector<Seg> m_segs;
};

}  // namespace vxtest
