// The map graph a track matcher works on, as its owner hands it over
// (CRtaChartInfo: the graph and chart, and the map's other graph), and the
// view of it with the two graphs swapped (c_rta_ch_info_reverse), which
// stands in empty parts where the owner has none. Guidance layer.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "foundation/memory/shared_ptr.h"
#include "routing/chart/ctx_chart.h"
#include "routing/graph/rou_graph_info.h"

class CRtaChartInfo : public VxOwnNewDelete {
 public:
  virtual ~CRtaChartInfo() = default;
  virtual CRouGraphInfo* RtaGraphInfo() const = 0;
  virtual jCtxChartBase* CtxChart() const = 0;
  // The map's other graph; null when there is none.
  virtual CRouGraphInfo* ExtraRtaGraphInfo() const = 0;
  virtual jCtxChartBase* ExtraCtxChart() const = 0;
};

// A graph with every edge closed and nothing adjacent.
class c_rta_empty_graph_info : public CRouGraphInfo {
 public:
  bool IsEdgeOpen(int, bool) override { return false; }
  unsigned GetEdgeLength(unsigned) override { return 0; }
  bool GetEdgeInfo(unsigned, CRouEdgeInfo&) override { return false; }
  bool IsEdgesAdjacent(int, int) override { return false; }
  void GetAdjacentEdges(int, vx_vector<int>&) override {}
};

// A chart with no edges that converts nothing; its 0 metres per unit make
// a matcher over it match nothing.
class c_rta_empty_chart : public jCtxChartBase {
 public:
  bool UploadToMemory() override { return false; }
  void FixInMemory(bool) override {}
  void LoadUpdates() override {}
  void applyJams() override {}
  bool MakeIdentityData(jRgNdxIdentityData&) override { return false; }
  unsigned MapIndex() override { return 0xFFFFFFFF; }
  bool GraphLevel() override { return false; }
  VxMapCatalog* MapCatalog() override { return nullptr; }
  VxEnumDataCell* CellEnum() override { return nullptr; }
  VxEnumDataCell* CellEnumAsIs() override { return nullptr; }
  bool FilePath(vxchar*) override { return false; }
  bool IsGeneral() override { return false; }
  unsigned getEdgeNum() override { return 0; }
  const jXY* getEdgeXY(unsigned, unsigned& count, jXY*, jXY*, short**) override {
    count = 0;
    return nullptr;
  }
  void freeEdgeXY(unsigned, const jXY*) override {}
  double getScale() override { return 0; }
  double getRelate() override { return 0; }
  bool getGeoBorder(double&, double&, double&, double&) override { return false; }
  bool geo2map(double, double, cDblPoint*) override { return false; }
  bool map2geo(double, double, jFL*) override { return false; }
  unsigned getAttrs(unsigned, unsigned, const uint16_t*, VX_ATTRIBUTE*) override { return 0; }
  bool isLeftTraffic() override { return false; }
  VxIo::CBinStream* GetFile(VX_MAP_PROPERTY, bool) override { return nullptr; }
  double MetersInMapUnit() override { return 0; }
  vx_wstring StreetName(unsigned) override { return vx_wstring(); }
};

// The wrapped chart info with its main and other graph swapped.
class c_rta_ch_info_reverse : public CRtaChartInfo {
 public:
  explicit c_rta_ch_info_reverse(const CRtaChartInfo& wrapped) : m_wrapped(wrapped) {}
  // Only for a chart info that has both parts of an other graph.
  static vx_shared_ptr<c_rta_ch_info_reverse> CreateRtaChartInfoReverse(const CRtaChartInfo& chart);

  CRouGraphInfo* RtaGraphInfo() const override;
  jCtxChartBase* CtxChart() const override;
  CRouGraphInfo* ExtraRtaGraphInfo() const override { return m_wrapped.RtaGraphInfo(); }
  jCtxChartBase* ExtraCtxChart() const override { return m_wrapped.CtxChart(); }

 private:
  const CRtaChartInfo& m_wrapped;
  mutable c_rta_empty_graph_info m_emptyGraph;
  mutable c_rta_empty_chart m_emptyChart;
};
