// jRgNdxCacheMakerRouChart: the per-edge source of a route index cache built
// from a map's road-graph chart (direction, speed, object and marker of each
// edge's road object; way type 0, no extra data). Routing.
//
// A one-way road's closed direction comes out nasty (way bit clear, speed
// set), as the stored caches of such builds hold it: a chart-built cache
// must go through jRgNdxCache::PrepareNasty before it is searched (the
// route graph does so at every load).
#pragma once

#include <cstdint>

#include "routing/index/ndx_cache_maker.h"

class jCtxChartBase;

class jRgNdxCacheMakerRouChart : public jRgNdxCacheMakerBase {
 public:
  // The attribute codes read from each road object.
  enum : uint16_t {
    kDirection = 1651,
    kSpeed = 1653,
    kMarker = 1697,
    kDirectionOverride = 1698,
    kSpeedOverride = 1699,
  };

  explicit jRgNdxCacheMakerRouChart(jCtxChartBase& chart) : m_chart(chart) {}
  ~jRgNdxCacheMakerRouChart() override;
  jRgNdxCacheMakerRouChart(const jRgNdxCacheMakerRouChart&) = delete;
  jRgNdxCacheMakerRouChart& operator=(const jRgNdxCacheMakerRouChart&) = delete;

  // False without a cell, for 0 or more than 0xFFFFFF edges, or when memory
  // runs out; the arrays are then freed.
  bool initialize();

  uint32_t EdgeCount() override { return m_n; }
  uint32_t TurnLength() override;
  jRgNdxCacheEdgeCalc EdgeCalc(unsigned edge) override;
  jRgNdxCacheEdgeExtra EdgeExtra(unsigned edge) override;

 private:
  struct Road {
    int direction = 0;
    int speed = 0;
    int marker = 0;
  };
  bool readRoad(uint32_t object, Road& road);
  void fillEdges(uint32_t object, const Road& road);
  void free();

  jCtxChartBase& m_chart;
  uint32_t m_n = 0;
  jRgNdxCacheEdgeCalc* m_calc = nullptr;
  jRgNdxCacheEdgeExtra* m_extra = nullptr;
};
