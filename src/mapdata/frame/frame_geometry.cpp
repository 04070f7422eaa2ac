#include "mapdata/frame/frame_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/geometry/coord_codec.h"
#include "foundation/geometry/direction_tool.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/triangulation/polygon_triangulation.h"
#include "mapdata/cells/block_cell.h"
#include "mapdata/cells/data_cell.h"

namespace {

constexpr uint32_t kRecordHead = 16;  // kind, points, parts, reserved
constexpr uint32_t kStoredPoint = 12;  // x, y, h

int32_t I32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

uint32_t U32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

using Stored = VxFrameGeometry::Stored;

Stored StoredAt(const uint8_t* pts, uint32_t i) {
  const uint8_t* p = pts + size_t(i) * kStoredPoint;
  return {I32(p), I32(p + 4), I32(p + 8)};
}

bool Same(const tagPOINT& a, const tagPOINT& b) { return a.x == b.x && a.y == b.y; }
bool Same(const FLT_POINT& a, const FLT_POINT& b) { return a.x == b.x && a.y == b.y; }
bool TriangleOutside(const cFrame& f, const FLT_POINT* t) { return f.isTriangleOutsideFlt(t); }
bool TriangleOutside(const cFrame& f, const tagPOINT* t) { return f.isTriangleOutsideLng(t); }

// Appends the points of one part, dropping a point equal to the one before
// it; End keeps the part only with at least `least` points.
template <class Pt>
class PartWriter {
 public:
  PartWriter(vx_vector<Pt>* pts, vx_vector<int>* heights, vx_vector<DBL_SIZE>* scales)
      : m_pts(pts), m_heights(heights), m_scales(scales) {}

  void Begin() { m_start = m_pts->size(); }
  void Put(const Pt& p, int h, const DBL_SIZE& k) {
    if (m_pts->size() > m_start && Same(m_pts->back(), p)) return;
    m_pts->push_back(p);
    if (m_heights) m_heights->push_back(h);
    if (m_scales) m_scales->push_back(k);
  }
  uint32_t End(uint32_t least) {
    const uint32_t n = uint32_t(m_pts->size() - m_start);
    if (n >= least) return n;
    m_pts->resize(m_start);
    if (m_heights) m_heights->resize(m_start);
    if (m_scales) m_scales->resize(m_start);
    return 0;
  }

 private:
  vx_vector<Pt>* m_pts;
  vx_vector<int>* m_heights;
  vx_vector<DBL_SIZE>* m_scales;
  size_t m_start = 0;
};

// Of a run of points outside on one side only its first (unless the run
// opens the line) and its last are kept; side 0 is inside.
template <class Pt>
class SideFilter {
 public:
  explicit SideFilter(PartWriter<Pt>* w) : m_w(w) {}

  void Put(const Pt& p, int h, const DBL_SIZE& k, int side) {
    if (side != 0 && side == m_last) {
      Hold(p, h, k);
      return;
    }
    Flush();
    if (side != 0 && m_last == kNone)
      Hold(p, h, k);
    else
      m_w->Put(p, h, k);
    m_last = side;
  }
  void Flush() {
    if (m_pending) m_w->Put(m_p, m_h, m_k);
    m_pending = false;
  }

 private:
  static constexpr int kNone = -1;
  void Hold(const Pt& p, int h, const DBL_SIZE& k) {
    m_pending = true;
    m_p = p;
    m_h = h;
    m_k = k;
  }
  PartWriter<Pt>* m_w;
  int m_last = kNone;
  bool m_pending = false;
  Pt m_p{};
  int m_h = 0;
  DBL_SIZE m_k{1, 1};
};

const DBL_SIZE kFlat{1, 1};

tagPOINT Scaled(const Stored& s, bool pixels) {
  return pixels ? tagPOINT{s.x >> 3, s.y >> 3} : tagPOINT{s.x, s.y};
}

FLT_POINT ScaledFlt(const Stored& s) { return {float(s.x) * 0.125f, float(s.y) * 0.125f}; }

// Appends an edge's points in its walking direction.
void AppendEdge(const tagPOINT* pts, uint32_t count, uint32_t flags, vx_vector<tagPOINT>* out) {
  if (flags & VX_EDGE_REVERSED)
    for (uint32_t i = count; i-- > 0;) out->push_back(pts[i]);
  else
    out->insert(out->end(), pts, pts + count);
}

// Limits of a footprint: its rings, and the edge numbers a cell may hold.
constexpr uint32_t kMaxFootprintRings = 1024;
constexpr uint32_t kMaxEdgeNumber = 1u << 20;
constexpr int64_t kWideWall = int64_t(1) << 30;  // units
constexpr double kLongestWall = 4e8;             // metres: its decimetres fit 32 bits

// Whether a footprint point is far enough from the last kept one to start
// a wall: a whole plane pixel on the float plane, any step on the integer one.
bool Apart(const FLT_POINT& a, const FLT_POINT& b) { return std::fabs(a.x - b.x) >= 1.0f || std::fabs(a.y - b.y) >= 1.0f; }
bool Apart(const tagPOINT& a, const tagPOINT& b) { return !Same(a, b); }

// A 16.16 cosine or sine in one signed byte: 1.0 (128 after the shift) is
// kept at 127 so a wall facing straight along an axis keeps its sign.
char DirectionByte(int32_t fix) {
  const int32_t v = fix >> 9;
  return char(v > 127 ? 127 : v);
}

}  // namespace

VxFrameGeometry::~VxFrameGeometry() { delete m_triangulator; }

void VxFrameGeometry::SetCurrentRecord(const void* record, uint32_t size, bool heights) {
  m_record = static_cast<const uint8_t*>(record);
  m_recordSize = record ? size : 0;
  m_heights = heights;
}

bool VxFrameGeometry::ReadRecord(uint32_t kind, uint32_t maxParts, Record* r) const {
  if (!m_record || m_recordSize < kRecordHead || U32(m_record) != kind) return false;
  r->points = U32(m_record + 4);
  r->parts = U32(m_record + 8);
  if (r->parts >= maxParts) return false;
  const uint64_t need = kRecordHead + uint64_t(r->points) * kStoredPoint + uint64_t(r->parts) * 4;
  if (need > m_recordSize) return false;
  r->pts = m_record + kRecordHead;
  r->counts = r->pts + size_t(r->points) * kStoredPoint;
  uint64_t sum = 0;
  for (uint32_t i = 0; i < r->parts; ++i) sum += U32(r->counts + 4 * i);
  return sum <= r->points;
}

int VxFrameGeometry::GetPoint3D(tagPOINT* out) {
  if (!m_record || m_recordSize < 12 || U32(m_record) != VX_RECORD_POINT || !m_lean) return 0;
  const tagPOINT plane{I32(m_record + 4), I32(m_record + 8)};
  return m_lean->PlaneToScreen(&plane, out, nullptr);
}

// The line walk shared by the line forms; convert gives a stored point's
// output point, its side of the view (0 inside) and its scale factors.
template <class Pt, class Convert>
int VxFrameGeometry::Lines(const Record& r, vx_vector<Pt>* pts, bool withHeights, bool withScales,
                           Convert convert) {
  pts->clear();
  m_pointHeights.clear();
  m_scales.clear();
  m_counts.clear();
  pts->reserve(r.points);
  if (withHeights) m_pointHeights.reserve(r.points);
  if (withScales) m_scales.reserve(r.points);
  m_counts.reserve(r.parts);
  PartWriter<Pt> w(pts, withHeights ? &m_pointHeights : nullptr, withScales ? &m_scales : nullptr);
  uint32_t at = 0;
  for (uint32_t line = 0; line < r.parts; ++line) {
    const uint32_t n = U32(r.counts + 4 * line);
    w.Begin();
    SideFilter<Pt> f(&w);
    for (uint32_t i = at; i < at + n; ++i) {
      const Stored s = StoredAt(r.pts, i);
      int side = 0;
      DBL_SIZE k = kFlat;
      const Pt p = convert(s, &side, &k);
      f.Put(p, s.h, k, side);
    }
    f.Flush();
    at += n;
    if (const uint32_t kept = w.End(2)) m_counts.push_back(kept);
  }
  return m_counts.empty() ? 0 : 1;
}

// The side of the view field of a stored point, 0 in a flat view.
int VxFrameGeometry::FieldSide(int32_t x, int32_t y) const {
  if (!Tilted()) return 0;
  const tagPOINT px{x >> 3, y >> 3};
  return m_lean->GetStateInViewField(&px);
}

template <class Pt>
int VxFrameGeometry::Hand(int ok, vx_vector<Pt>& pts, vxulong* points, vxulong* parts, Pt** out,
                          vxulong** counts) {
  *points = vxulong(pts.size());
  *parts = vxulong(m_counts.size());
  *out = pts.data();
  *counts = m_counts.data();
  return ok;
}

int VxFrameGeometry::GetPolyPolyline2D(vxulong* points, vxulong* lines, tagPOINT** out, vxulong** counts,
                                       bool pixels, int** heights) {
  Record r;
  if (!ReadRecord(VX_RECORD_LINE, kVxMaxFormLines, &r)) return 0;
  return VxFailOnNoMemory("read a line", [&] {
    const int ok = Lines(r, &m_points, m_heights, false, [&](const Stored& s, int* side, DBL_SIZE*) {
      *side = FieldSide(s.x, s.y);
      return Scaled(s, pixels);
    });
    if (heights) *heights = m_heights ? m_pointHeights.data() : nullptr;
    return Hand(ok, m_points, points, lines, out, counts);
  });
}

int VxFrameGeometry::GetPolyPolyline2DFlt(vxulong* points, vxulong* lines, FLT_POINT** out, vxulong** counts,
                                          int** heights) {
  Record r;
  if (!ReadRecord(VX_RECORD_LINE, kVxMaxFormLines, &r)) return 0;
  return VxFailOnNoMemory("read a line", [&] {
    const int ok = Lines(r, &m_fltPoints, m_heights, false, [&](const Stored& s, int* side, DBL_SIZE*) {
      *side = FieldSide(s.x, s.y);
      return ScaledFlt(s);
    });
    if (heights) *heights = m_heights ? m_pointHeights.data() : nullptr;
    return Hand(ok, m_fltPoints, points, lines, out, counts);
  });
}

// A stored point of the tilted perspective polyline projected with its
// scale factors (a point that fails is (0, 0)); the screen frame's left and
// right play the view field's sides.
tagPOINT VxFrameGeometry::Perspective(const Stored& s, bool pixels, int* side, DBL_SIZE* k) const {
  DBL_POINT d{0, 0};
  if (!m_lean->PlaneToScreen(s.x / 8.0, s.y / 8.0, &d, nullptr, k)) {
    d = {0, 0};
    *k = {0, 0};
  }
  *side = d.x < m_screen.x1 ? 1 : d.x > m_screen.x2 ? 2 : 0;
  return pixels ? tagPOINT{vxlong(d.x), vxlong(d.y)} : tagPOINT{vxlong(d.x * 8), vxlong(d.y * 8)};
}

int VxFrameGeometry::GetPolyPolyline3D(vxulong* points, vxulong* lines, tagPOINT** out, vxulong** counts, bool,
                                       bool pixels, int** heights, DBL_SIZE** scales) {
  Record r;
  if (!ReadRecord(VX_RECORD_LINE, kVxMaxFormLines, &r)) return 0;
  return VxFailOnNoMemory("read a line", [&] {
    const bool tilted = Tilted();
    const int ok = Lines(r, &m_points, true, true, [&](const Stored& s, int* side, DBL_SIZE* k) {
      return tilted ? Perspective(s, pixels, side, k) : Scaled(s, pixels);
    });
    if (heights) *heights = m_pointHeights.data();
    if (scales) *scales = m_scales.data();
    return Hand(ok, m_points, points, lines, out, counts);
  });
}

template <class Pt, class Convert>
int VxFrameGeometry::Rings(const Record& r, vx_vector<Pt>* pts, Convert convert) {
  pts->clear();
  m_counts.clear();
  pts->reserve(r.points);
  m_counts.reserve(r.parts);
  PartWriter<Pt> w(pts, nullptr, nullptr);
  uint32_t at = 0;
  for (uint32_t ring = 0; ring < r.parts; ++ring) {
    const uint32_t n = U32(r.counts + 4 * ring);
    w.Begin();
    for (uint32_t i = at; i < at + n; ++i) w.Put(convert(StoredAt(r.pts, i)), 0, kFlat);
    at += n;
    if (const uint32_t kept = w.End(4)) m_counts.push_back(kept);
  }
  return m_counts.empty() ? 0 : 1;
}

int VxFrameGeometry::GetPolyPolygone2D(vxulong* points, vxulong* rings, tagPOINT** out, vxulong** counts,
                                       bool pixels) {
  Record r;
  if (!ReadRecord(VX_RECORD_AREA, UINT32_MAX, &r)) return 0;
  return VxFailOnNoMemory("read an area", [&] {
    const int ok = Rings(r, &m_points, [&](const Stored& s) { return Scaled(s, pixels); });
    return Hand(ok, m_points, points, rings, out, counts);
  });
}

int VxFrameGeometry::GetPolyPolygone2DFlt(vxulong* points, vxulong* rings, FLT_POINT** out, vxulong** counts) {
  Record r;
  if (!ReadRecord(VX_RECORD_AREA, kVxMaxFormRings + 1, &r)) return 0;
  return VxFailOnNoMemory("read an area", [&] {
    const int ok = Rings(r, &m_fltPoints, [&](const Stored& s) { return ScaledFlt(s); });
    return Hand(ok, m_fltPoints, points, rings, out, counts);
  });
}

int VxFrameGeometry::GetPolyPolygone3D(vxulong* points, vxulong* rings, tagPOINT** out, vxulong** counts,
                                       bool pixels) {
  if (!Tilted()) return GetPolyPolygone2D(points, rings, out, counts, pixels);
  Record r;
  if (!ReadRecord(VX_RECORD_AREA, UINT32_MAX, &r)) return 0;
  return VxFailOnNoMemory("read an area", [&] {
    const int ok = Rings(r, &m_points, [&](const Stored& s) {
      tagPOINT p{0, 0};
      if (pixels) {
        m_lean->PlaneToScreenFast(s.x / 8.0, s.y / 8.0, &p);
        return p;
      }
      DBL_POINT d{0, 0};
      if (m_lean->PlaneToScreen(s.x / 8.0, s.y / 8.0, &d)) p = {vxlong(d.x * 8), vxlong(d.y * 8)};
      return p;
    });
    return Hand(ok, m_points, points, rings, out, counts);
  });
}

// The points of one path of the cell object in cell units, each edge in its
// walking direction.
bool VxFrameGeometry::PathPoints(uint32_t path, vx_vector<tagPOINT>* out) const {
  out->clear();
  uint32_t state = 0;
  if (!m_cell->StartEdgesEnumeration(m_obj, path, nullptr, &state)) return true;
  uint32_t edge = 0, flags = 0, count = 0;
  tagPOINT* pts = nullptr;
  cFrame frame;
  while (m_cell->GetNextEdge(m_obj, path, &state, &edge, &flags, &frame, &count, &pts)) {
    if (!pts) return false;
    AppendEdge(pts, count, flags, out);
  }
  return true;
}

int VxFrameGeometry::IsClockwise(unsigned paths) {
  if (!m_cell) return 0;
  return VxFailOnNoMemory("read an object's paths", [&] {
    for (unsigned i = 0; i < paths; ++i) {
      if (!PathPoints(i, &m_pathPoints)) return 0;
      const bool clockwise = cCoordTool::isClockwise(unsigned(m_pathPoints.size()), m_pathPoints.data()) != 0;
      if (clockwise != (i > 0)) return 0;
    }
    return 1;
  });
}

// The cell object's rings in cell units: a ring starts at the first edge and
// at every edge flagged first of its path.
bool VxFrameGeometry::Footprint(cFrame* frame) {
  m_cellPoints.clear();
  m_ringCounts.clear();
  uint32_t paths = 0;
  tagPOINT point{0, 0};
  cFrame* objFrame = nullptr;
  int has3d = 0;
  if (m_cell->GetObjMetricInfo(m_obj, &paths, &point, &objFrame, &has3d) == VX_LOCATION_NONE) return false;
  *frame = objFrame ? *objFrame : cFrame();
  for (uint32_t path = 0; path < paths; ++path) {
    uint32_t state = 0;
    if (!m_cell->StartEdgesEnumeration(m_obj, path, nullptr, &state)) continue;
    uint32_t edge = 0, flags = 0, count = 0;
    tagPOINT* pts = nullptr;
    cFrame edgeFrame;
    while (m_cell->GetNextEdge(m_obj, path, &state, &edge, &flags, &edgeFrame, &count, &pts)) {
      if (edge >= kMaxEdgeNumber || (count && !pts)) return false;
      if (m_ringCounts.empty() || (flags & VX_EDGE_FIRST)) {
        if (m_ringCounts.size() == kMaxFootprintRings) return false;
        m_ringCounts.push_back(0);
      }
      AppendEdge(pts, count, flags, &m_cellPoints);
      m_ringCounts.back() += count;
    }
  }
  return true;
}

bool VxFrameGeometry::FootprintOnPlane(vx_vector<FLT_POINT>* out) const {
  out->resize(m_cellPoints.size());
  return out->empty() || m_units->UnitsToScreenFltPoints(unsigned(out->size()), m_cellPoints.data(), out->data(), 1);
}

bool VxFrameGeometry::FootprintOnPlane(vx_vector<tagPOINT>* out) const {
  out->resize(m_cellPoints.size());
  return out->empty() || m_units->UnitsToScreenPoints(unsigned(out->size()), m_cellPoints.data(), out->data(), 1);
}

template <class Pt>
int VxFrameGeometry::StoredTriangles(uint32_t n, const vx_vector<Pt>& plane, vx_vector<Pt>* out) {
  m_indexes.assign(size_t(n) * 3, 0);
  if (!m_cell->GetTrianglesIndexes(m_obj, m_indexes.data())) return 0;
  out->reserve(size_t(n) * 3);
  for (uint32_t t = 0; t < n; ++t) {
    const uint16_t* k = &m_indexes[size_t(t) * 3];
    if (k[0] >= plane.size() || k[1] >= plane.size() || k[2] >= plane.size()) return 0;
    const Pt v[3] = {plane[k[0]], plane[k[1]], plane[k[2]]};
    if (Same(v[0], v[1]) || Same(v[1], v[2]) || Same(v[0], v[2])) continue;
    if ((v[0].x == v[1].x && v[1].x == v[2].x) || (v[0].y == v[1].y && v[1].y == v[2].y)) continue;
    if (TriangleOutside(m_drawFrame, v)) continue;
    out->insert(out->end(), v, v + 3);
  }
  return 1;
}

// The footprint's triangles, in cell units, as the triangulator gives them
// for its rings (at most 2n - 1 for n points).
bool VxFrameGeometry::TriangulateUnits(const cFrame& frame, vx_vector<tagPOINT>* out) {
  if (!m_triangulator) m_triangulator = new cPoliPoligTriang();
  cPoliPoligTriang& tr = *m_triangulator;
  if (!tr.Init(tagPOINT{frame.x1, frame.y1}, tagPOINT{frame.x2, frame.y2})) return false;
  size_t at = 0;
  for (size_t ring = 0; ring < m_ringCounts.size(); ++ring) {
    const vxulong n = m_ringCounts[ring];
    if (ring == 0)
      tr.SetNewFace();
    else if (n)
      tr.SetNewRing();
    // The triangulator traces the face inside a counter-clockwise outline
    // (holes clockwise); stored rings may turn either way.
    const bool clockwise = n && cCoordTool::isClockwise(unsigned(n), &m_cellPoints[at]);
    const bool reverse = ring == 0 ? clockwise : !clockwise;
    for (size_t k = 0; k < n; ++k) {
      const size_t i = reverse ? at + n - 1 - k : at + k;
      const size_t prev = reverse ? i + 1 : i - 1;
      if (k == 0 || !Same(m_cellPoints[i], m_cellPoints[prev])) tr.AddPointToRing(m_cellPoints[i], 0, 0);
    }
    at += n;
  }
  const size_t most = m_cellPoints.empty() ? 0 : 2 * m_cellPoints.size() - 1;
  out->reserve(3 * most);
  _tag_POINT3F t[3];
  int ids[3];
  for (bool ok = tr.GetFirstTriang(0, t, ids); ok && out->size() < 3 * most; ok = tr.GetNextTriang(t, ids))
    for (int i = 0; i < 3; ++i) out->push_back(tagPOINT{t[i].x, t[i].y});
  return true;
}

// Triangulating is the dearest step of an area on the OpenGL path, and a
// footprint's triangles do not change from frame to frame: they are kept
// for the footprint and only projected anew.
template <class Pt>
int VxFrameGeometry::Triangulate(const cFrame& frame, vx_vector<Pt>* out) {
  const vx_vector<tagPOINT>* units = m_kept.Find(frame, m_ringCounts, m_cellPoints);
  if (!units) {
    vx_vector<tagPOINT> made;
    if (!TriangulateUnits(frame, &made)) return 0;
    units = m_kept.Keep(frame, m_ringCounts, m_cellPoints, std::move(made));
  }
  out->reserve(units->size());
  for (const tagPOINT& u : *units) {
    Pt v;
    if (!UnitsToPlane(u, &v)) return 0;
    out->push_back(v);
  }
  return 1;
}

template <class Pt>
int VxFrameGeometry::Triangles(vx_vector<Pt>* plane, vx_vector<Pt>* out) {
  out->clear();
  if (!m_cell || !m_units) return 0;
  const uint32_t n = m_cell->GetTrianglesNumber(m_obj);
  cFrame frame;
  if (n > 0) {
    if (!Footprint(&frame) || !FootprintOnPlane(plane)) return 0;
    return StoredTriangles(n, *plane, out);
  }
  // Without stored triangles the footprint is triangulated here, whatever
  // the cell: a classic cell, or a later block cell's area its writer could
  // not cut into triangles, would otherwise leave its area unfilled on the
  // OpenGL path where the software path fills it.
  if (!Footprint(&frame)) return 0;
  return Triangulate(frame, out);
}

int VxFrameGeometry::GetTriangles2DFlt(vxulong* count, FLT_POINT** out) {
  return VxFailOnNoMemory("triangulate an area", [&] {
    const int ok = Triangles(&m_planeFlt, &m_trianglesFlt);
    *count = ok ? vxulong(m_trianglesFlt.size() / 3) : 0;
    *out = m_trianglesFlt.data();
    return ok;
  });
}

int VxFrameGeometry::GetTriangles2DLng(vxulong* count, tagPOINT** out) {
  return VxFailOnNoMemory("triangulate an area", [&] {
    const int ok = Triangles(&m_planeLng, &m_trianglesLng);
    *count = ok ? vxulong(m_trianglesLng.size() / 3) : 0;
    *out = m_trianglesLng.data();
    return ok;
  });
}

// Appends a kept footprint point, and the wall from the point before it
// (cell units) when there is one.
template <class Pt>
void VxFrameGeometry::Keep(const Pt& p, const tagPOINT& u, bool wall, vx_vector<Pt>* out) {
  if (wall) {
    // A wall wider than 2^30 units (only a damaged cell has one) is measured
    // at a halved scale, so its difference and length stay in 32 bits.
    int64_t dx = int64_t(u.x) - m_wallCells.back().x, dy = int64_t(u.y) - m_wallCells.back().y;
    double scale = 1;
    for (; std::max(std::llabs(dx), std::llabs(dy)) >= kWideWall; scale *= 2) dx /= 2, dy /= 2;
    cDirectTool dir;
    const tagPOINT v{vxlong(dx), vxlong(dy)};
    dir.setDirFix(v.x, v.y);
    m_directions.end()[-2] = DirectionByte(dir.fixCosine);
    m_directions.end()[-1] = DirectionByte(dir.fixSine);
    tagPOINT along;
    dir.rotateFix(&v, &along);
    const double metres = std::min(m_units->UnitsToMeters(double(along.y) * scale), kLongestWall);
    m_lengths.back() = metres > 0 ? vxulong(metres) * 10 : 0;
  }
  out->push_back(p);
  m_wallCells.push_back(u);
  m_directions.insert(m_directions.end(), 2, 0);
  m_lengths.push_back(0);
}

// Walls over the footprint rings (plane: the footprint's plane points).
template <class Pt>
void VxFrameGeometry::Walls(const vx_vector<Pt>& plane, vx_vector<Pt>* out) {
  out->clear();
  m_wallCells.clear();
  m_directions.clear();
  m_lengths.clear();
  out->reserve(plane.size() + m_ringCounts.size());
  size_t read = 0;
  for (vxulong& count : m_ringCounts) {
    const size_t first = read, end = read + count, start = out->size();
    read = end;
    if (count <= 3) {
      count = 0;
      continue;
    }
    Keep(plane[first], m_cellPoints[first], false, out);
    for (size_t i = first + 1; i < end; ++i)
      if (Apart(plane[i], out->back())) Keep(plane[i], m_cellPoints[i], true, out);
    // Closed on its first point, which starts no wall.
    if (!Same(m_wallCells.back(), m_cellPoints[first])) Keep(plane[first], m_cellPoints[first], true, out);
    count = vxulong(out->size() - start);
    if (count < 4) {
      out->resize(start);
      m_wallCells.resize(start);
      m_directions.resize(2 * start);
      m_lengths.resize(start);
      count = 0;
    }
  }
}

template <class Pt>
int VxFrameGeometry::HeightObject(vx_vector<Pt>* plane, vx_vector<Pt>* triangles, vx_vector<Pt>* walls,
                                  vxulong* roofCount, Pt** roof, vxulong* wallPoints, vxulong* rings,
                                  vxulong** ringCounts, Pt** points, char** directions, vxulong** lengths) {
  return VxFailOnNoMemory("build a building's shell", [&] {
    if (!Triangles(plane, triangles) || !FootprintOnPlane(plane)) return 0;
    Walls(*plane, walls);
    *roofCount = vxulong(triangles->size() / 3);
    *roof = triangles->data();
    *wallPoints = vxulong(walls->size());
    *rings = vxulong(m_ringCounts.size());
    *ringCounts = m_ringCounts.data();
    *points = walls->data();
    *directions = m_directions.data();
    *lengths = m_lengths.data();
    return 1;
  });
}

int VxFrameGeometry::GetHeightObj2DFlt(vxulong* roofCount, FLT_POINT** roof, vxulong* wallPoints, vxulong* rings,
                                       vxulong** ringCounts, FLT_POINT** points, char** directions,
                                       vxulong** lengths) {
  return HeightObject(&m_planeFlt, &m_trianglesFlt, &m_wallsFlt, roofCount, roof, wallPoints, rings, ringCounts,
                      points, directions, lengths);
}

int VxFrameGeometry::GetHeightObj2DLng(vxulong* roofCount, tagPOINT** roof, vxulong* wallPoints, vxulong* rings,
                                       vxulong** ringCounts, tagPOINT** points, char** directions,
                                       vxulong** lengths) {
  return HeightObject(&m_planeLng, &m_trianglesLng, &m_wallsLng, roofCount, roof, wallPoints, rings, ringCounts,
                      points, directions, lengths);
}
