// The edge points holder and the turn length of a chart.
#include "routing/chart/ctx_chart.h"

#include <cmath>

// m_count and m_heights are declared before m_points, so their defaults are set before getEdgeXY
// fills them; declared after it, they would overwrite its results.
jCcPnts::jCcPnts(jCtxChartBase& chart, unsigned edge, bool withHeights)
    : m_chart(chart),
      m_edge(edge),
      m_points(chart.getEdgeXY(edge, m_count, nullptr, nullptr, withHeights ? &m_heights : nullptr)) {
  if (!m_points) m_count = 0, m_heights = nullptr;
}

jCcPnts::~jCcPnts() {
  if (m_points) m_chart.freeEdgeXY(m_edge, m_points);
}

uint32_t RgNdxTurnlengthFromChart(jCtxChartBase& chart) {
  constexpr double kTenthDegree = 0.0017453292519943296;
  double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
  chart.getGeoBorder(lat1, lon1, lat2, lon2);
  const double lat = (lat1 + lat2) / 2, lon = (lon1 + lon2) / 2;
  cDblPoint a, b;
  chart.geo2map(lat, lon, &a);
  chart.geo2map(lat + kTenthDegree, lon, &b);
  // A tenth of a degree is 6 nautical miles, 11112 m: at one unit per metre, 11112 x 5 / 1852 =
  // 30.
  return uint32_t(std::lround(std::fabs(b.y - a.y) * 5 / 1852));
}
