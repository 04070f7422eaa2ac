// Building the per-edge records of a route index cache from a chart.
#include "routing/index/ndx_cache_maker_chart.h"

#include "foundation/memory/memory_manager.h"
#include "mapdata/enumerators/cell_enumerators.h"
#include "routing/chart/ctx_chart.h"
#include "routing/index/ndx_cache.h"

namespace {

// A missing attribute (code 0) or one that isn't an integer gives the fallback.
int intValue(const VX_ATTRIBUTE& a, int otherwise) {
  return a.code != 0 && a.value.type == VX_ATTR_INT ? int(a.value.v.l) : otherwise;
}

}  // namespace

jRgNdxCacheMakerRouChart::~jRgNdxCacheMakerRouChart() { free(); }

// Resets the count with the pointers, so EdgeCalc and EdgeExtra return empty records afterwards
// instead of reading the arrays.
void jRgNdxCacheMakerRouChart::free() {
  vx_free(m_calc);
  vx_free(m_extra);
  m_calc = nullptr;
  m_extra = nullptr;
  m_n = 0;
}

// Starts by dropping an earlier result, so it can be called again.
bool jRgNdxCacheMakerRouChart::initialize() {
  free();
  VxEnumDataCell* cell = m_chart.CellEnum();
  if (!cell) return false;
  const uint32_t n = m_chart.getEdgeNum();
  if (n == 0 || n > jRgNdxCache::kMaxCount) return false;
  // Zeroed, so an edge that no road fills stays closed both ways.
  m_calc = static_cast<jRgNdxCacheEdgeCalc*>(chkCalloc(0, n, sizeof(jRgNdxCacheEdgeCalc), __FILE__, __LINE__));
  m_extra = static_cast<jRgNdxCacheEdgeExtra*>(chkCalloc(0, n, sizeof(jRgNdxCacheEdgeExtra), __FILE__, __LINE__));
  if (!m_calc || !m_extra) {
    free();
    return false;
  }
  m_n = n;
  Road road;
  // Runs from the last object down to 1 and leaves out object 0. If two roads name the same edge,
  // the lower-numbered one is written last and wins.
  for (uint32_t k = cell->GetObjectsNumber(); k-- > 1;)
    if (readRoad(k, road)) fillEdges(k, road);
  return true;
}

// Only roads driven one or both ways (directions 1 to 3) give edges.
bool jRgNdxCacheMakerRouChart::readRoad(uint32_t object, Road& road) {
  static const uint16_t codes[] = {kDirection, kSpeed, kMarker, kDirectionOverride, kSpeedOverride};
  VX_ATTRIBUTE found[5];
  // The codes are asked in the order the road objects store them.
  m_chart.getAttrs(object, 5, codes, found);
  const int direction = intValue(found[0], 0), directionOverride = intValue(found[3], 0);
  // The fallback is -1 because a stored override of 0 counts as a speed, whereas a direction
  // override of 0 means none.
  const int speedOverride = intValue(found[4], -1);
  road.direction = directionOverride != 0 ? directionOverride : direction;
  road.speed = speedOverride >= 0 ? speedOverride : intValue(found[1], 0);
  road.marker = intValue(found[2], 0);
  return road.direction >= 1 && road.direction <= 3;
}

void jRgNdxCacheMakerRouChart::fillEdges(uint32_t object, const Road& road) {
  VxEnumDataCell* cell = m_chart.CellEnum();
  CCellObject o;
  uint32_t paths = 0;
  if (!cell->GetObjectByIndex(object, &o) || !o.GetMetricInfo(nullptr, &paths, nullptr, nullptr)) return;
  // The speed sits above the way bit: 60 gives 120, and 121 once the direction is open.
  const uint8_t speed = uint8_t((road.speed & 0x7F) << 1);
  const uint32_t fe = object & 0x7FFFF;
  const uint32_t marker = road.marker >= 1 && road.marker <= 6 ? uint32_t(road.marker) : 0;
  for (uint32_t path = 0; path < paths; ++path) {
    uint32_t state = 0, edge = 0, flags = 0;
    if (!o.StartEdgesEnumInPath(path, nullptr, &state)) continue;
    while (o.GetNextEdge(&state, &edge, &flags, nullptr, nullptr, nullptr, nullptr)) {
      // Keeps the writes inside the arrays and leaves slot 0 empty.
      if (edge == 0 || edge >= m_n) continue;
      const bool reversed = (flags & VX_EDGE_REVERSED) != 0;
      // Direction 2 runs along the path and 3 against it; a reversed edge swaps the two. Direction
      // 2 on a reversed edge thus opens backward only, and direction 1 opens both.
      const bool forward = road.direction == 1 || (road.direction == 2) != reversed;
      const bool backward = road.direction == 1 || (road.direction == 3) != reversed;
      // Both bytes carry the speed; only the way bit says which may be driven.
      m_calc[edge].forward = uint8_t(speed | (forward ? 1 : 0));
      m_calc[edge].backward = uint8_t(speed | (backward ? 1 : 0));
      m_calc[edge].flags = 0;
      jRgNdxCacheEdgeExtra& x = m_extra[edge];
      // Object 5 with marker 2 gives 0x100005, stored as 05 00 10, from which Marker() reads 0x10
      // >> 3 = 2.
      const uint32_t word = fe | marker << 19;
      x.b[0] = uint8_t(word);
      x.b[1] = uint8_t(word >> 8);
      x.b[2] = uint8_t(word >> 16);
      x.b[3] = 0;
      // Cleared so that this edge's reversed bit can't carry over into the next one.
      flags = 0;
    }
  }
}

uint32_t jRgNdxCacheMakerRouChart::TurnLength() { return RgNdxTurnlengthFromChart(m_chart); }

jRgNdxCacheEdgeCalc jRgNdxCacheMakerRouChart::EdgeCalc(unsigned edge) {
  // An edge beyond the count reads as closed.
  return edge < m_n ? m_calc[edge] : jRgNdxCacheEdgeCalc();
}

jRgNdxCacheEdgeExtra jRgNdxCacheMakerRouChart::EdgeExtra(unsigned edge) {
  return edge < m_n ? m_extra[edge] : jRgNdxCacheEdgeExtra();
}
