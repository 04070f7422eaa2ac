// On-road position: the nearest segment of the road graphs' edges.
#include "mapview/navi/on_road_position.h"

#include <algorithm>
#include <cmath>

#include "foundation/geometry/direction_tool.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/enumerators/cell_enumerators.h"
#include "mapdata/road_graph/router_graph.h"

namespace {

// This equals 2^32 / 360, so a full circle spans the 32-bit range: 90 degrees becomes 1073741824.
constexpr double kUnitsPerDegree = 11930464.711111112;

int32_t LengthOf(int64_t dx, int64_t dy) {
  cDirectTool t;
  t.setDirFix(int(dx), int(dy));
  return t.GetLengthFix();
}

// Frames that only touch count as meeting, since the bounds are compared inclusively.
bool Meets(const cFrame& f, const cFrame& square) {
  return f.x1 <= square.x2 && f.x2 >= square.x1 && f.y1 <= square.y2 && f.y2 >= square.y1;
}

// A segment that only reaches a corner of the square lies beyond the radius
// and is no result.
bool WithinRadius(const tagPOINT& q, const tagPOINT& p, int32_t r) {
  // Squares are compared in 64 bits, which spares a root. With r = 100, a nearest point 80 off on
  // both axes is inside the square, but 12800 > 10000 rejects it.
  const int64_t dx = int64_t(q.x) - p.x, dy = int64_t(q.y) - p.y;
  return dx * dx + dy * dy <= int64_t(r) * r;
}

}  // namespace

static_assert(sizeof(VxNaviView::_tag_VX_ON_EDGE_INFO) == 80, "the result record is 80 bytes");

// The foot of p on the line is kept on the segment: past either end the
// end itself is the nearest point.
int32_t VxOnRoadSegmentScore(const tagPOINT& a, const tagPOINT& b, const tagPOINT& p, tagPOINT* nearest) {
  // The score is the detour through p, not a distance: 0 on the segment and growing away from it.
  // A p lying 50 off the middle scores about 41 on a segment 100 long, but about 5 on one 1000
  // long.
  const int64_t s = int64_t(LengthOf(int64_t(a.x) - p.x, int64_t(a.y) - p.y)) +
                    LengthOf(int64_t(b.x) - p.x, int64_t(b.y) - p.y) -
                    LengthOf(int64_t(b.x) - a.x, int64_t(b.y) - a.y);
  if (nearest) {
    cDirectTool t;
    t.setDirFix(b.x - a.x, b.y - a.y);
    const int32_t length = t.GetLengthFix();
    const tagPOINT offset{p.x - a.x, p.y - a.y};
    tagPOINT r{0, 0}, back{0, 0};
    t.rotateFix(&offset, &r);
    // After the rotation y runs along the segment from a and x is the sideways offset. For a =
    // (0,0), b = (100,0), p = (130,40), y is 130 and is cut to 100, which rotates back to b.
    r.y = std::min(std::max(r.y, 0), length);
    r.x = 0;
    t.rotateBackFix(&r, &back);
    *nearest = {a.x + back.x, a.y + back.y};
    // A segment of zero length has no direction to rotate by, so its one point is the answer.
    if (length == 0) *nearest = a;
  }
  // Rounding of the three lengths can push the sum below 0. The upper bound keeps a real score
  // distinct from kNoScore, which means nothing was found.
  return int32_t(std::min<int64_t>(std::max<int64_t>(s, 0), VxNaviView::VxOnRoadPosition::kNoScore - 1));
}

VxNaviView::VxOnRoadPosition::VxOnRoadPosition() : m_candidates(sizeof(_tag_VX_ON_EDGE_INFO), 256) {}

int VxNaviView::VxOnRoadPosition::MakePositionOnGraph(const VX_LOCATION_DATA* location, _tag_VX_ON_EDGE_INFO* out) {
  // In mode 1 neither the caller's record nor the last result is touched.
  if (m_mode == 1) return 0;
  return FindNearestEdge(location, out);
}

// Searches both graphs of the one map picked for the location and keeps the lower score. On
// failure *out and m_last keep their former values.
int VxNaviView::VxOnRoadPosition::FindNearestEdge(const VX_LOCATION_DATA* location, _tag_VX_ON_EDGE_INFO* out) {
  m_candidates.erase();
  if (!m_catalog || !location) return 0;
  const GEO_POINT p{location->latitude, location->longitude};
  const int map = m_catalog->PickUpProperCoverageForOnePoint(&p);
  if (map < 0) return 0;
  _tag_VX_ON_EDGE_INFO found[2];
  int32_t score[2] = {kNoScore, kNoScore};
  const int main = FindNearestEdgeOnGraph(uint32_t(map), 0, location, &found[0], &score[0]);
  const int yard = FindNearestEdgeOnGraph(uint32_t(map), 1, location, &found[1], &score[1]);
  if (!main && !yard) return 0;
  // Scores are compared only when both graphs gave a result; a tie, say 12 and 12, goes to graph
  // kind 1.
  const _tag_VX_ON_EDGE_INFO& best = !main ? found[1] : !yard ? found[0] : score[1] <= score[0] ? found[1] : found[0];
  m_last = best;
  if (out) *out = best;
  return 1;
}

// *score is reset at once, but *out is written only on success.
int VxNaviView::VxOnRoadPosition::FindNearestEdgeOnGraph(uint32_t map, uint32_t graphKind,
                                                        const VX_LOCATION_DATA* location,
                                                        _tag_VX_ON_EDGE_INFO* out, int32_t* score) {
  if (score) *score = kNoScore;
  VxRoadGraphBase* graph = m_catalog && location ? m_catalog->GetRoadGraph(map, graphKind, 1) : nullptr;
  VxEnumDataCell* cells = graph ? graph->CellEnum() : nullptr;
  // lround has no defined result for NaN or infinity, so such locations stop here.
  if (!cells || !std::isfinite(location->latitude) || !std::isfinite(location->longitude)) return 0;
  const tagPOINT geo{int32_t(std::lround(location->longitude * kUnitsPerDegree)),
                     int32_t(std::lround(location->latitude * kUnitsPerDegree))};
  tagPOINT p{0, 0};
  if (!cells->GeoToUnits(&geo, &p)) return 0;
  const int32_t r = int32_t(std::lround(cells->MetersToUnits(double(m_radius))));
  // The square is a coarse filter in the cells' own units; WithinRadius decides later on the
  // nearest point.
  const cFrame square(p.x - r, p.y - r, p.x + r, p.y + r);
  cells->SetEnumUnitsFrame(&square, 0xFFFFFFFF);
  int32_t best = kNoScore;
  _tag_VX_ON_EDGE_INFO result;
  CCellObject object;
  while (cells->GetNextObject(&object)) {
    VX_OBJECT_LOCATION kind = VX_LOCATION_NONE;
    uint32_t paths = 0;
    if (!object.GetMetricInfo(&kind, &paths, nullptr, nullptr) || kind != VX_LOCATION_LINE) continue;
    for (uint32_t path = 0; path < paths; ++path) {
      uint32_t state = 0;
      if (!object.StartEdgesEnumInPath(path, nullptr, &state)) continue;
      uint32_t edge = 0, flags = 0, count = 0;
      cFrame frame;
      tagPOINT* points = nullptr;
      while (object.GetNextEdge(&state, &edge, &flags, &frame, &count, &points, nullptr)) {
        if (count < 2 || !points || !Meets(frame, square)) continue;
        for (uint32_t i = 0; i + 1 < count; ++i) {
          tagPOINT nearest;
          const int32_t s = VxOnRoadSegmentScore(points[i], points[i + 1], p, &nearest);
          // The radius needs its own test because a low score does not mean a short distance.
          // Among equal scores the first segment met stays.
          if (s >= best || !WithinRadius(nearest, p, r)) continue;
          best = s;
          cDirectTool t;
          t.setDirFix(points[i + 1].x - points[i].x, points[i + 1].y - points[i].y);
          result.map = map, result.graphKind = graphKind, result.object = object.m_object, result.edge = edge;
          result.segment = i, result.points = count, result.start = points[i], result.end = points[i + 1];
          result.nearest = nearest;
          // The segment turned by 90 degrees and not normalised: (3,4) gives (-4,3).
          result.normal = {-(points[i + 1].y - points[i].y), points[i + 1].x - points[i].x};
          // The tool's values are 16.16 fixed point, so 65536 becomes 1.0.
          result.metric[0] = t.fixCosine / 65536.0;
          result.metric[1] = t.fixSine / 65536.0;
          result.metric[2] = double(t.fixAngle) / 65536.0;
        }
      }
    }
  }
  if (best == kNoScore) return 0;
  if (score) *score = best;
  if (out) *out = result;
  return 1;
}
