// VxRoads: pieces of an edge cut at the route's split points, the polyline
// collection through the clipper, and the thinning and width factors of a
// finished polyline.
#include <cfloat>
#include <cmath>

#include "device/scene3d/view_settings.h"
#include "foundation/geometry/direction_tool.h"
#include "foundation/geometry/point_filter.h"
#include "mapdata/enumerators/cell_enumerators.h"
#include "mapview/layers/roads/road_edges.h"
#include "projection/map_projection.h"

namespace {

// Exact comparison: a gap of any size between two pieces starts a new polyline.
bool SamePoint(const FLT_POINT& a, const FLT_POINT& b) { return a.x == b.x && a.y == b.y; }

constexpr unsigned kMarkerExit = 3, kMarkerExit2 = 21;

}  // namespace

// Appends the point and, if the piece has heights, its height, so the two lists stay the same
// length. m_pieceHasHeights must therefore be set before the first point is added.
void VxRoads::addPoint(unsigned i) {
  FLT_POINT p;
  m_enum->UnitsToScreenFltPoint(&m_edge.points[i], &p);
  m_piece.push_back(p);
  if (m_pieceHasHeights) m_pieceHeights.push_back(m_edge.heights[i]);
}

void VxRoads::addSplit(const VX_ROUTE_START_STOP& record) {
  FLT_POINT p;
  m_enum->UnitsToScreenFltPoint(&record.split, &p);
  m_piece.push_back(p);
  if (m_pieceHasHeights) m_pieceHeights.push_back(CalcZValue(m_edge.points, m_edge.heights, record));
}

// Height at a split point, interpolated along its segment. The fraction runs over the full 32-bit
// range: heights 100 and 200 with a fraction of 2147483648 give 150. The segment must have a
// following point.
short VxRoads::CalcZValue(const tagPOINT* points, const short* heights, const VX_ROUTE_START_STOP& record) {
  const unsigned i = record.segment;
  const tagPOINT &a = points[i], &b = points[i + 1];
  const short h0 = heights[i];
  // Both ends coincide, so there is no length to interpolate over and the first height stands.
  if (a.x == b.x && a.y == b.y) return h0;
  const double t = record.fraction / 4294967295.0;
  return short(int(h0 + (heights[i + 1] - h0) * t));
}

static void StartPiece(vx_vector<FLT_POINT>& points, vx_vector<short>& heights) {
  points.clear();
  heights.clear();
}

// Cuts the edge at one split S and keeps the part before it (head) or after it, in the direction
// of travel. With 5 points and a split on segment 1, the head is 0, 1, S or backward S, 1, 0; the
// tail is S, 2, 3, 4 or backward 4, 3, 2, S.
void VxRoads::CopyPoints_(int head, int forward, const VX_ROUTE_START_STOP& record) {
  StartPiece(m_piece, m_pieceHeights);
  m_pieceHasHeights = m_edge.heights != nullptr;
  const unsigned i = record.segment, n = m_edge.count;
  if (head) {
    if (forward) {
      for (unsigned k = 0; k <= i; ++k) addPoint(k);
      addSplit(record);
    } else {
      addSplit(record);
      // The decrement sits in the condition so that the unsigned index visits 0 and then stops.
      for (unsigned k = i + 1; k-- > 0;) addPoint(k);
    }
  } else if (forward) {
    addSplit(record);
    for (unsigned k = i + 1; k < n; ++k) addPoint(k);
  } else {
    for (unsigned k = n; k-- > i + 1;) addPoint(k);
    addSplit(record);
  }
}

// Piece between two splits on the same edge. Direction follows from the order of the segments:
// from segment 1 to 3 it is a, 2, 3, b, and from 3 to 1 it is a, 3, 2, b. Splits on one segment
// give just the two split points.
void VxRoads::CopyPoints(int /*forward*/, const VX_ROUTE_START_STOP& a, const VX_ROUTE_START_STOP& b) {
  StartPiece(m_piece, m_pieceHeights);
  m_pieceHasHeights = m_edge.heights != nullptr;
  addSplit(a);
  if (b.segment > a.segment) {
    for (unsigned k = a.segment + 1; k <= b.segment; ++k) addPoint(k);
  } else {
    for (unsigned k = a.segment; k > b.segment; --k) addPoint(k);
  }
  addSplit(b);
}

void VxRoads::CopyWhole(int forward) {
  StartPiece(m_piece, m_pieceHeights);
  m_pieceHasHeights = m_edge.heights != nullptr;
  const unsigned n = m_edge.count;
  m_piece.resize(n);
  if (n) m_enum->UnitsToScreenFltPoints(n, m_edge.points, m_piece.data(), forward);
  if (!m_pieceHasHeights) return;
  m_pieceHeights.resize(n);
  // The heights are turned round here for a backward edge and must match the order in which the
  // points were converted above.
  for (unsigned k = 0; k < n; ++k) m_pieceHeights[k] = m_edge.heights[forward ? k : n - 1 - k];
}

bool VxRoads::joins(const Attrs& a, JoinRule rule, int zFlag, bool edgeHeights) const {
  // With zFlag set, a piece with heights never shares a polyline. Its height list thus stays
  // either empty or parallel to the points.
  if (zFlag && (m_polyHasHeights || edgeHeights)) return false;
  // Outside a route all attributes must agree. On a route only those named by the rule count, and
  // a rule with neither byClass nor bySpeed joins everything.
  if (!rule.route) return a == m_last;
  if (rule.byClass && (a.roadClass != m_last.roadClass || a.flags != m_last.flags)) return false;
  return !rule.bySpeed || (a.forward == m_last.forward && a.reverse == m_last.reverse);
}

// Builds the next polyline from the pieces of the source; returns 0 when the source is exhausted
// and nothing is pending. The buffered piece, its index, m_last and the clipper's zone carry over
// between calls, so a piece cut by the clipper is resumed where it stopped.
int VxRoads::nextClip(PieceSource source, JoinRule rule, int zFlag) {
  m_polyPoints.clear();
  m_polyHeights.clear();
  m_polyWidths.clear();
  m_polyFlags.clear();
  for (;;) {
    if (!m_pieceBuffered) {
      Attrs a;
      if (!(this->*source)(&a)) {
        if (m_polyPoints.empty()) return 0;
        FilterEdgeClip(rule.route, zFlag);
        return 1;
      }
      // A piece of fewer than two points has no segment and is dropped before its attributes can
      // affect the joining.
      if (m_piece.size() < 2) continue;
      m_pieceBuffered = true;
      m_pieceIndex = 0;
      if (!m_polyPoints.empty()) {
        if (SamePoint(m_polyPoints.back(), m_piece[0]) && joins(a, rule, zFlag, m_pieceHasHeights)) {
          m_pieceIndex = 1;  // the joint is in the polyline already
        } else {
          // Finish the old polyline first: FilterEdgeClip reads m_last and m_polyHasHeights, which
          // then take the values of the new piece. That piece stays buffered at index 0 for the
          // next call.
          FilterEdgeClip(rule.route, zFlag);
          m_last = a;
          m_polyHasHeights = m_pieceHasHeights;
          m_clipper.zone = kClipZoneNone;
          return 1;
        }
      } else {
        m_last = a;
        m_polyHasHeights = m_pieceHasHeights;
        // Forgets the previous point's zone, so the clipper does not draw a connecting segment
        // from the last piece to this one.
        m_clipper.zone = kClipZoneNone;
      }
    }
    const bool withHeights = zFlag && m_pieceHasHeights;
    while (m_pieceIndex < m_piece.size()) {
      const unsigned k = m_pieceIndex++;
      if (m_clipper.TakeInside(m_piece[k], withHeights ? &m_pieceHeights[k] : nullptr)) {
        m_polyPoints.push_back(m_piece[k]);
        if (withHeights) m_polyHeights.push_back(m_pieceHeights[k]);
        continue;
      }
      FLT_POINT out[3];
      short zs[3] = {0, 0, 0};
      unsigned n = 0;
      const int left = withHeights ? m_clipper.Clip(m_piece[k], m_pieceHeights[k], &n, out, zs)
                                   : m_clipper.Clip(m_piece[k], &n, out);
      for (unsigned j = 0; j < n; ++j) {
        m_polyPoints.push_back(out[j]);
        if (withHeights) m_polyHeights.push_back(zs[j]);
      }
      // The line has left the clip area, so the polyline ends here. If the piece has points left
      // it stays buffered, and the next call goes on with them.
      if (left && !m_polyPoints.empty()) {
        if (m_pieceIndex >= m_piece.size()) m_pieceBuffered = false;
        FilterEdgeClip(rule.route, zFlag);
        return 1;
      }
    }
    // The piece is used up but the polyline stays open, so the next piece may join it.
    m_pieceBuffered = false;
  }
}

// Thins the points outside the tilted view field, compacting in place. States 1, 1, 1, 0, 0, 2, 2,
// 2 keep the points at 2, 3, 4 and 5: those inside and one neighbour on each side. If all points
// share one outside state, none remain, so nextClip can return 1 with a count of 0.
void VxRoads::thinByViewField(bool heights) {
  const VxProjection::VxLean* lean = proj()->GetLean();
  const size_t n = m_polyPoints.size();
  size_t out = 0;
  long held = -1;
  int before = -1;  // the predecessor's state; none for the first point
  for (size_t j = 0; j < n; ++j) {
    const int s = lean->GetStateInViewFieldFlt(&m_polyPoints[j]);
    // A change between two outside states is kept as well, since the segment between them may
    // cross the view field.
    const bool keep = s == 0 || (before >= 0 && (before == 0 || s != before));
    before = s;
    if (!keep) {
      held = long(j);
      continue;
    }
    // The last dropped point comes back before a kept one, so the segment leading into the view
    // keeps its true direction.
    if (held >= 0) {
      m_polyPoints[out] = m_polyPoints[size_t(held)];
      if (heights) m_polyHeights[out] = m_polyHeights[size_t(held)];
      ++out;
      held = -1;
    }
    m_polyPoints[out] = m_polyPoints[j];
    if (heights) m_polyHeights[out] = m_polyHeights[j];
    ++out;
  }
  m_polyPoints.resize(out);
  if (heights) m_polyHeights.resize(out);
}

// Gives each segment a width factor for its start and its end, plus one flag byte: 4 points make 6
// factors and 3 flags. Needs at least two points, as n - 1 is unsigned, and m_out already set for
// the marker test.
void VxRoads::segmentWidths(int exitMarks) {
  const VxProjection::VxLean* lean = proj()->GetLean();
  const double mipped = m_view->RoadsMippedYCoeff();
  const bool exit = exitMarks && (m_out.marker == kMarkerExit || m_out.marker == kMarkerExit2);
  const size_t n = m_polyPoints.size();
  m_polyWidths.resize(2 * (n - 1));
  m_polyFlags.resize(n - 1);
  cDirectTool dir;
  for (size_t j = 1; j < n; ++j) {
    const FLT_POINT &a = m_polyPoints[j - 1], &b = m_polyPoints[j];
    DBL_SIZE k0, k1;
    lean->GetHorVerCoeffOnPlane(vxlong(a.y), &k0);
    lean->GetHorVerCoeffOnPlane(vxlong(b.y), &k1);
    dir.setDirFix(int(b.x - a.x), int(b.y - a.y));
    // The cosine is fixed point with 65536 as one, so 32768 means 0.5.
    const double c = dir.fixCosine / 65536.0;
    m_polyWidths[2 * (j - 1)] = float(lean->GetAdjustWidthCoeff(&k0, c));
    m_polyWidths[2 * (j - 1) + 1] = float(lean->GetAdjustWidthCoeff(&k1, c));
    // Bit 1 is set when both ends have a vertical factor below the mipped limit; bit 2 marks an
    // exit, so 3 means both.
    unsigned char f = k0.cy < mipped && k1.cy < mipped ? 1 : 0;
    if (exit) f += 2;
    m_polyFlags[j - 1] = f;
  }
}

// Finishes a polyline in a fixed order: metric filter, view field thinning, attributes, widths.
// The widths come last because their number depends on the points that are left.
void VxRoads::FilterEdgeClip(int exitMarks, int zFlag) {
  const bool heights = zFlag && m_polyHasHeights && m_polyHeights.size() == m_polyPoints.size();
  if (cFilter* filter = m_view->RoadsMetricFilter()) {
    const unsigned n = unsigned(m_polyPoints.size());
    const unsigned kept = heights ? filter->filterFltXYZZone(m_polyPoints.data(), m_polyHeights.data(), n)
                                  : filter->filterFltXYZone(m_polyPoints.data(), n);
    m_polyPoints.resize(kept);
    if (heights) m_polyHeights.resize(kept);
  }
  const bool tilted = proj()->GetLean()->m_tilted != 0;
  if (tilted) thinByViewField(heights);
  // Emptied so that hand passes null instead of heights that no longer match the points.
  if (!heights) m_polyHeights.clear();
  m_out = m_last;
  if (tilted && m_polyPoints.size() > 1) segmentWidths(exitMarks);
}

// Hands out pointers into the member lists; they hold only until the next nextClip call, which
// clears and refills them. Widths and flags are null in the flat view, where none are computed.
void VxRoads::hand(int zFlag, unsigned* count, FLT_POINT** points, short** heights, float** widths,
                   unsigned char** segmentFlags) {
  *count = unsigned(m_polyPoints.size());
  *points = m_polyPoints.data();
  if (heights) *heights = zFlag && !m_polyHeights.empty() ? m_polyHeights.data() : nullptr;
  if (widths) *widths = m_polyWidths.empty() ? nullptr : m_polyWidths.data();
  if (segmentFlags) *segmentFlags = m_polyFlags.empty() ? nullptr : m_polyFlags.data();
}
