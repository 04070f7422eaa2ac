// A chart info for the track matcher over a chart and graph the test sets:
// openness and adjacency as the test lists them, optionally over a real
// graph, and an optional other graph. Guidance tests.
#pragma once

#include <cstdlib>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "guidance/track_match/rta_chart_info.h"

namespace vxtest {

class ListedAdjacency : public CRouGraphInfo {
 public:
  explicit ListedAdjacency(CRouGraphInfo* real = nullptr) : m_real(real) {}
  // Open both ways unless closed here (or by the real graph).
  std::set<int> closed;
  std::set<std::pair<int, int>> adjacent;
  // What GetAdjacentEdges hands out, per edge.
  std::map<int, std::vector<int>> next;

  bool IsEdgeOpen(int edge, bool nasty) override {
    if (closed.count(edge)) return false;
    return m_real ? m_real->IsEdgeOpen(edge, nasty) : true;
  }
  unsigned GetEdgeLength(unsigned edge) override { return m_real ? m_real->GetEdgeLength(edge) : 0; }
  bool GetEdgeInfo(unsigned edge, CRouEdgeInfo& info) override {
    return m_real ? m_real->GetEdgeInfo(edge, info) : false;
  }
  bool IsEdgesAdjacent(int from, int to) override { return adjacent.count({from, to}) > 0; }
  void GetAdjacentEdges(int from, vx_vector<int>& out) override {
    auto it = next.find(from);
    if (it != next.end()) out.assign(it->second.begin(), it->second.end());
  }

 private:
  CRouGraphInfo* m_real;
};

struct TestChartInfo : CRtaChartInfo {
  TestChartInfo(jCtxChartBase* c, CRouGraphInfo* g) : chart(c), graph(g) {}
  CRouGraphInfo* RtaGraphInfo() const override { return graph; }
  jCtxChartBase* CtxChart() const override { return chart; }
  CRouGraphInfo* ExtraRtaGraphInfo() const override { return extraGraph; }
  jCtxChartBase* ExtraCtxChart() const override { return extraChart; }

  jCtxChartBase* chart;
  CRouGraphInfo* graph;
  CRouGraphInfo* extraGraph = nullptr;
  jCtxChartBase* extraChart = nullptr;
};

}  // namespace vxtest
