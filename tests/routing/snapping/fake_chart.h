// A chart context over edges the test lays out itself: points and heights
// per edge, a plain linear conversion to degrees (1e-5 degree a map unit,
// y southwards), each edge's bounding box and a map border. Test support
// for the edge geometry.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "routing/chart/ctx_chart.h"

namespace vxtest {

// Edges go in through Edge(); getEdgeXY then lends out pointers straight into the stored vectors,
// with nothing copied. The coordinate conversions and the border use fixed constants and don't
// depend on the edges laid out. The fetched and freed counters let a test check that borrowed
// points are handed back.
class FakeChart : public jCtxChartBase {
 public:
  static constexpr double kDegPerUnit = 1e-5;
  static constexpr double kRadPerDeg = 0.017453292519943295;

  // Replaces both points and heights, so pointers lent earlier for the same edge no longer hold;
  // those of other edges stay valid, as map nodes don't move.
  void Edge(unsigned e, std::vector<jXY> pts, std::vector<short> heights = {}) {
    m_points[e] = std::move(pts);
    m_heights[e] = std::move(heights);
  }
  // Only successful lookups raise fetched, while freed rises on each call, even for a null
  // pointer.
  unsigned fetched = 0, freed = 0;

  bool UploadToMemory() override { return true; }
  void FixInMemory(bool) override {}
  void LoadUpdates() override {}
  void applyJams() override {}
  bool MakeIdentityData(jRgNdxIdentityData&) override { return false; }
  unsigned MapIndex() override { return 0; }
  bool GraphLevel() override { return false; }
  VxMapCatalog* MapCatalog() override { return nullptr; }
  VxEnumDataCell* CellEnum() override { return nullptr; }
  VxEnumDataCell* CellEnumAsIs() override { return nullptr; }
  bool FilePath(vxchar*) override { return false; }
  bool IsGeneral() override { return false; }
  unsigned getEdgeNum() override { return 1000; }
  const jXY* getEdgeXY(unsigned edge, unsigned& count, jXY* lo, jXY* hi, short** heights) override {
    auto it = m_points.find(edge);
    // An unknown edge leaves count and the other outputs untouched.
    if (it == m_points.end()) return nullptr;
    ++fetched;
    count = unsigned(it->second.size());
    // The bounding box of the points, as a cell hands it out.
    jXY a = it->second.empty() ? jXY{0, 0} : it->second[0], b = a;
    // Starting from the first point keeps the origin out of the box: (5,7) and (9,2) give (5,2) to
    // (9,7).
    for (const jXY& p : it->second) {
      a = jXY{std::min(a.x, p.x), std::min(a.y, p.y)};
      b = jXY{std::max(b.x, p.x), std::max(b.y, p.y)};
    }
    if (lo) *lo = a;
    if (hi) *hi = b;
    if (heights) *heights = m_heights[edge].empty() ? nullptr : m_heights[edge].data();
    return it->second.data();
  }
  void freeEdgeXY(unsigned, const jXY*) override { ++freed; }
  double getScale() override { return 5; }
  double getRelate() override { return 1; }
  bool getGeoBorder(double& lat1, double& lon1, double& lat2, double& lon2) override {
    // In radians; through geo2map the two corners become (0,-1000) and (1000,0).
    lat1 = 0.01 * kRadPerDeg;
    lon1 = 0;
    lat2 = 0;
    lon2 = 0.01 * kRadPerDeg;
    return true;
  }
  bool geo2map(double lat, double lon, cDblPoint* out) override {
    *out = cDblPoint{lon / kRadPerDeg / kDegPerUnit, -lat / kRadPerDeg / kDegPerUnit};
    return true;
  }
  bool map2geo(double x, double y, jFL* out) override {
    *out = jFL{-y * kDegPerUnit * kRadPerDeg, x * kDegPerUnit * kRadPerDeg};
    return true;
  }
  unsigned getAttrs(unsigned, unsigned, const uint16_t*, VX_ATTRIBUTE*) override { return 0; }
  bool isLeftTraffic() override { return false; }
  VxIo::CBinStream* GetFile(VX_MAP_PROPERTY, bool) override { return nullptr; }
  double MetersInMapUnit() override { return 0.25; }
  vx_wstring StreetName(unsigned) override { return vx_wstring(); }

 private:
  std::map<unsigned, std::vector<jXY>> m_points;
  std::map<unsigned, std::vector<short>> m_heights;
};

}  // namespace vxtest
