/*
 * Turns a road's stored polyline and graph data into one attribute record. The record builder
 * gathers ids, lengths and cached road data, then hands over the chart's points with the driving
 * direction taken from the sign of the edge. Each end of the line is walked inwards to pick a
 * direction point, and the bearing between the two gives that end's direction. No state outlives a
 * call, and an absent source leaves its fields at a fallback or at what the record already held.
 */
#include "guidance/route_info/edge_attr_maker.h"

#include <cstdlib>

#include "foundation/geometry/direction_tool.h"
#include "foundation/memory/memory_manager.h"
#include "routing/graph/router_graph.h"
#include "routing/index/ndx_base.h"
#include "routing/index/way_types.h"

vx_unit::c_angle RsSegmentDir(const jXY& a, const jXY& b) {
  cDirectTool tool;
  const unsigned fix = tool.setDirFix(a.x - b.x, a.y - b.y);
  // The angle has 16 fraction bits, so 65536 is one degree. It is negated before wrapping: 270 *
  // 65536 becomes -270 and wraps to 90.
  return vx_unit::c_angle(vx_unit::correct_deg(-double(fix) / 65536.0, 180));
}

unsigned RsDirPointIndex(const jXY* pts, unsigned n, uint32_t measure) {
  const double limit = measure;
  unsigned b = 0;
  double walked = 0;
  vx_unit::c_angle previous;
  for (unsigned p = 1; p < n; ++p) {
    const vx_unit::c_angle d = RsSegmentDir(pts[b], pts[p]);
    cDirectTool tool;
    tool.setDirFix(pts[b].x - pts[p].x, pts[b].y - pts[p].y);
    const double s = tool.GetLengthFix64();
    if (p > 1) {
      // A bend stops the walk once enough of the measuring length lies
      // before it: the sharper the bend, the less is needed.
      const double t = vx_unit::abs(d - previous).deg();
      // With a limit of 30 and 10 walked, an 80 degree bend stops the walk (40 > 30), while a 60
      // degree one does not (20 < 30).
      if ((t > 75 && 4 * walked > limit) || (t > 55 && 2 * walked > limit) || (t > 35 && 1.5 * walked > limit)) break;
    }
    b = p;
    walked += s;
    previous = d;
    if (walked > limit) break;
  }
  return b;
}

namespace {

// The points of a polyline end in travel order, walked from that end.
class EndWalk {
 public:
  EndWalk(const jXY* pts, unsigned n, bool fromLast) : m_pts(pts), m_n(n), m_fromLast(fromLast) {}
  unsigned Stored(unsigned i) const { return m_fromLast ? m_n - 1 - i : i; }
  // The stored index of the direction point of this end.
  unsigned DirPoint(uint32_t measure, vx_vector<jXY>& scratch) const {
    if (!m_fromLast) return RsDirPointIndex(m_pts, m_n, measure);
    // The walk reads forwards only, so the line is copied, reversed and the answer mapped back: of
    // 5 points, index 1 becomes stored index 3.
    scratch.assign(m_pts, m_pts + m_n);
    for (unsigned i = 0; i < m_n / 2; ++i) std::swap(scratch[i], scratch[m_n - 1 - i]);
    return Stored(RsDirPointIndex(scratch.data(), m_n, measure));
  }

 private:
  const jXY* m_pts;
  unsigned m_n;
  bool m_fromLast;
};

int16_t HeightAt(const short* heights, unsigned i) { return heights ? int16_t(heights[i]) : int16_t(0); }

}  // namespace

void RsSetEdgeDirections(const jXY* pts, const short* heights, unsigned n, bool reverse, uint32_t measure,
                         CRsEdgeAttr& out) {
  if (n < 2 || !pts) return;
  vx_vector<jXY> scratch;
  const EndWalk start(pts, n, reverse), end(pts, n, !reverse);
  const unsigned a = start.Stored(0);
  const unsigned b = n == 2 ? start.Stored(1) : start.DirPoint(measure, scratch);
  out.start_pt = pts[a], out.start_dir_pt = pts[b];
  out.start_pt_h = HeightAt(heights, a), out.start_dir_pt_h = HeightAt(heights, b);
  out.start_dir = RsSegmentDir(pts[a], pts[b]);
  if (n == 2) {
    // Two points: the end is the second, seen from the first.
    out.end_pt = pts[b], out.end_dir_pt = pts[a];
    out.end_pt_h = HeightAt(heights, b), out.end_dir_pt_h = HeightAt(heights, a);
    out.end_dir = out.start_dir;
    return;
  }
  const unsigned c = end.Stored(0), d = end.DirPoint(measure, scratch);
  out.end_pt = pts[c], out.end_dir_pt = pts[d];
  out.end_pt_h = HeightAt(heights, c), out.end_dir_pt_h = HeightAt(heights, d);
  // This bearing runs from the end point back into the line, so half a turn makes it the travel
  // direction: an eastbound end reads -90 and is kept as 90.
  out.end_dir = RsSegmentDir(pts[c], pts[d]).plus_pi();
}

void RsMakeEdgeAttr(jRouterGraph& graph, uint32_t measure, int edge, const jRouResData* rec, int nameIndex,
                    CRsEdgeAttr& out) {
  const unsigned absEdge = unsigned(std::abs(edge));
  out.edge = edge;
  out.name_index = nameIndex;
  jRgNdxBase* index = graph.RgNdx();
  jRgNdxCache* cache = graph.NdxCache();
  // The negated edge is the opposite direction, so its open lane means two-way; with no index the
  // road counts as two-way.
  out.two_way = index ? index->isLaneOpen(index->edge2lane(-edge)) : 1;
  if (rec)
    out.fe = rec->fe;
  else if (cache)
    out.fe = cache->edge2fe(absEdge);
  if (jCtxChartBase* chart = graph.GetRouterChart()) {
    const jCcPnts pts(*chart, absEdge, true);
    RsSetEdgeDirections(pts.points(), pts.heights(), pts.count(), edge < 0, measure, out);
  }
  out.index_length = index ? index->getEdgeLength(absEdge) : 0;
  // A branch has no search record and so takes its full index length.
  out.length = rec ? rec->covered : out.index_length;
  // Without the cache, speed, marker, way type, priority and both flags stay as the record had
  // them.
  if (!cache) return;
  out.speed = uint8_t(cache->getEdgeSpeed(edge));
  if (const jRgNdxCacheEdgeExtra* x = cache->getExtra(absEdge)) {
    out.marker = x->Marker();
    out.way_type = x->WayType();
    out.priority = uint32_t(WayType2Priority(out.way_type));
    out.flag5 = (x->b[3] >> 5) & 1;
    out.flag6 = (x->b[3] >> 6) & 1;
  }
}
