#include "mapdata/clipping/cell_clipper.h"

#include <algorithm>
#include <cstdlib>

#include "mapdata/cells/point_code.h"
#include "projection/map_projection.h"

namespace {

const int32_t kNoClipLow = static_cast<int32_t>(0x80000001u), kNoClipHigh = 0x7FFFFFFF;
const uint32_t kNotClipped = 0xFFFFFFFFu;
// Segments longer than this (eighths of a pixel) are split so the tilted
// projection of their inner points stays accurate; closer points are dropped.
const int64_t kLongSegment = 8000, kNearPoint = 40;
const int32_t kHeightStep = 5;
using VxPointCode::kEmptyFrame;

int32_t Scaled(int64_t v) { return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(v * 8, kNoClipLow), kNoClipHigh)); }

int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The thinning by the view's gaps, one point at a time: the first and last
// point always, a point that moved past the gap from the last kept one
// (flat: |dx| + |dy| beyond it; tilted: dx or dy beyond its band's, which
// bandGap(y) gives for screen y), and before a jump of more than twice the
// gap the point passed over last. Each kind has its own loop.
template <bool Flat, class BandGap, class KeepPoint>
class Thinning {
 public:
  // The gaps at hand: the point stores could be taken to change them.
  Thinning(int64_t gap, int64_t gap2, BandGap bandGap, KeepPoint keep)
      : m_bandGap(bandGap), m_keep(keep), m_gap(gap), m_gap2(gap2) {}

  int First(const _tag_POINT3& p) {
    m_last = p;
    return m_keep(p, false);
  }
  int Middle(const _tag_POINT3& p) {
    const int64_t dx = std::llabs(int64_t(p.x) - m_last.x), dy = std::llabs(int64_t(p.y) - m_last.y);
    int step;  // 2: a jump, 1: retained, 0: pending
    if (m_jump) {
      step = 1;
    } else if (Flat) {
      step = dx + dy > m_gap2 ? 2 : (dx + dy > m_gap ? 1 : 0);
    } else {
      const tagSIZE g = m_bandGap(p.y);
      step = dx + dy > 2 * (int64_t(g.cx) + g.cy) ? 2 : (dx > g.cx || dy > g.cy ? 1 : 0);
    }
    if (step == 0) {
      m_pending = p;
      m_hasPending = true;
      return 1;
    }
    if (step == 2 && m_hasPending && !m_keep(m_pending, false)) return 0;
    if (!m_keep(p, false)) return 0;
    m_last = p;
    m_hasPending = false;
    m_jump = step == 2;
    return 1;
  }
  int Last(const _tag_POINT3& q) {
    if (m_hasPending) {
      int64_t reach = m_gap2;
      if (!Flat) {
        const tagSIZE g = m_bandGap(m_pending.y);
        reach = 2 * (int64_t(g.cx) + g.cy);
      }
      if (std::llabs(int64_t(q.x) - m_last.x) + std::llabs(int64_t(q.y) - m_last.y) > reach &&
          !m_keep(m_pending, false))
        return 0;
    }
    return m_keep(q, true);
  }

 private:
  BandGap m_bandGap;
  KeepPoint m_keep;
  const int64_t m_gap, m_gap2;
  _tag_POINT3 m_last{0, 0, 0}, m_pending{0, 0, 0};
  bool m_hasPending = false, m_jump = false;
};

}  // namespace

CCellClipper::CCellClipper()
    : m_out(1, 8192),
      m_edgeMap(4, 4096),
      m_clipped(4, 1024),
      m_pieces(sizeof(VX_CLIP_PIECE), 2048),
      m_points(12, 2048),
      m_screen(sizeof(tagPOINT), 2048),
      m_units(sizeof(tagPOINT), 2048) {
  for (tagSIZE& g : m_gaps) g = {1, 1};
}

int CCellClipper::InitByCell(VxProjection* proj, const cFrame* clip, const cFrame* band, uint32_t edges, long lowest,
                             long highest) {
  m_proj = proj;
  if (proj) m_acc = proj->UnitsToScreenAccMatrix();
  m_clipping = clip && clip->x1 != kNoClipLow && clip->y1 != kNoClipLow && clip->x2 != kNoClipHigh &&
               clip->y2 != kNoClipHigh;
  // A frame too far out for eighths of a pixel is clipped at the last
  // representable line instead of wrapping round.
  m_clip = m_clipping ? cFrame(Scaled(clip->x1), Scaled(clip->y1), Scaled(clip->x2), Scaled(clip->y2))
                      : cFrame(kNoClipLow, kNoClipLow, kNoClipHigh, kNoClipHigh);
  m_band = band ? *band : (clip ? *clip : cFrame());
  m_edges = edges;
  m_out.erase();
  m_pieces.erase();
  if (!SizeEdgeMap(edges)) {
    m_edges = 0;
    return 0;
  }
  m_lowest = static_cast<int32_t>(lowest);
  m_highest = static_cast<int32_t>(highest);
  m_heightStep = lowest < highest ? kHeightStep : 0;
  return 1;
}

// The edge map of a new cell, every entry "not yet clipped". The map keeps
// its largest size from cell to cell (entries past the cell's edges stay
// "not yet clipped", and no edge past them is clipped): only the entries the
// last cell clipped are put back, and only what it grows by is filled.
int CCellClipper::SizeEdgeMap(uint32_t edges) {
  unsigned have = 0;
  uint32_t* map = reinterpret_cast<uint32_t*>(m_edgeMap.getAll(&have));
  unsigned n = 0;
  const uint32_t* clipped = reinterpret_cast<const uint32_t*>(m_clipped.getAll(&n));
  for (unsigned i = 0; i < n; ++i)
    if (clipped[i] < have) map[clipped[i]] = kNotClipped;
  m_clipped.erase();
  if (edges <= have) return 1;
  if (!m_edgeMap.add(edges - have, nullptr, nullptr)) {
    m_edgeMap.erase();
    return 0;
  }
  uint32_t* grown = reinterpret_cast<uint32_t*>(m_edgeMap.getAll(nullptr));
  std::fill(grown + have, grown + edges, kNotClipped);
  return 1;
}

void CCellClipper::SetFilteringGap(uint32_t g) {
  m_gap = static_cast<int32_t>(std::min<uint32_t>(g, 0x3FFFFFFF));
  m_gap2 = 2 * m_gap;
}

void CCellClipper::SetFilteringGaps(const tagSIZE* gaps) {
  if (gaps) std::copy(gaps, gaps + 8, m_gaps);
}

void* CCellClipper::Realloc(void*, unsigned int bytes) {
  const uint64_t need = uint64_t(m_outOffset) + bytes;
  const uint32_t have = m_out.getCount();
  if (need > UINT32_MAX) return nullptr;
  if (need > have) {
    const uint32_t extra = static_cast<uint32_t>(need - have);
    // Doubling keeps the growth of a large cell's output linear in time.
    if (need > m_out.getCapacity() && !m_out.expand(std::max(extra, m_out.getCapacity()), nullptr)) return nullptr;
    if (!m_out.addEx(extra)) return nullptr;
  } else {
    m_out.truncate(static_cast<unsigned>(need));
  }
  unsigned char* data = m_out.getAll(nullptr);
  return data ? data + m_outOffset : nullptr;
}

void CCellClipper::InPoint(unsigned int i, _tag_POINT3* p) {
  *p = m_workCount ? m_work[std::min(i, m_workCount - 1)] : _tag_POINT3{0, 0, 0};
}

int CCellClipper::ClipEdge(uint32_t edge, uint16_t flags, const cFrame* frame, uint32_t count,
                           const tagPOINT* points) {
  return Clip(kFlat, edge, flags, frame, count, points, nullptr);
}

int CCellClipper::ClipEdge3d(uint32_t edge, uint16_t flags, const cFrame* frame, uint32_t count,
                             const tagPOINT* points) {
  return Clip(kTilted, edge, flags, frame, count, points, nullptr);
}

int CCellClipper::ClipEdge3dZ(uint32_t edge, uint16_t flags, const cFrame* frame, uint32_t count,
                              const tagPOINT* points, const short* heights) {
  return Clip(kTiltedZ, edge, flags, frame, count, points, heights);
}

int CCellClipper::Clip(Kind kind, uint32_t edge, uint16_t flags, const cFrame* frame, uint32_t count,
                       const tagPOINT* points, const short* heights) {
  return ClipOnce(edge, flags, count, [&] {
    m_proj->UnitsToScreenAccFrameRotate(frame, &m_edgeFrame);
    return kind != kTiltedZ && WhollyInside() ? CutInside(kind, count, points)
                                              : Convert(kind, count, points, heights) && CutWorking();
  });
}

int CCellClipper::ClipStoredEdge(uint32_t edge, uint16_t flags, const VxStoredEdge& stored) {
  return ClipOnce(edge, flags, stored.count, [&] { return CutStored(kFlat, stored); });
}

int CCellClipper::ClipStoredEdge3d(uint32_t edge, uint16_t flags, const VxStoredEdge& stored) {
  return ClipOnce(edge, flags, stored.count, [&] { return CutStored(kTilted, stored); });
}

template <class CutEdge>
int CCellClipper::ClipOnce(uint32_t edge, uint16_t flags, uint32_t count, CutEdge cut) {
  if (count < 2) return 1;
  if (edge >= m_edges) return 0;
  unsigned char* piece = m_pieces.addOneFast();
  if (!piece) return 0;
  const VX_CLIP_PIECE p = {edge, flags, 0};
  std::memcpy(piece, &p, sizeof p);
  uint32_t* map = reinterpret_cast<uint32_t*>(m_edgeMap.getAll(nullptr));
  if (map[edge] != kNotClipped) return 1;
  // The edge's index goes before its record; Cut's first Realloc makes the
  // room for both.
  const uint32_t start = m_out.getCount();
  m_outOffset = start + 4;
  const int done = cut();
  if (done >= 0) m_inputPoints += count;
  // A failed edge leaves nothing behind: a later object sharing it must not
  // find a half-written record.
  unsigned char* clipped = done == 1 ? m_clipped.addOneFast() : nullptr;
  if (!clipped) {
    m_out.truncate(start);
    m_pieces.cut(1);
    return done < 0 ? -1 : 0;
  }
  std::memcpy(clipped, &edge, 4);
  std::memcpy(m_out.getAll(nullptr) + start, &edge, 4);
  reinterpret_cast<uint32_t*>(m_edgeMap.getAll(nullptr))[edge] = m_outOffset;
  return 1;
}

// An edge with its frame stored and wholly inside the clip frame, and any
// edge without a stored frame, is thinned straight into its record room in
// one pass (the frame found on the way when not stored); the latter is
// then a whole run after all, or its points move to the working points. An
// edge whose stored frame is not wholly inside is thinned into the working
// points. Those are cut: from their ends alone when the edge lies wholly
// outside. Edges of other views (no clipping, or a map too large for the
// narrow products) are decoded and cut.
int CCellClipper::CutStored(Kind kind, const VxStoredEdge& stored) {
  if (!m_clipping || !m_acc.narrow) return CutDecoded(kind, stored);
  if (!stored.framed) return CutStoredInside(kind, stored);
  m_edgeFrame = m_acc.Bounds(stored.frame);
  if (WhollyInside()) return CutStoredInside(kind, stored);
  _tag_POINT3* room = WorkingRoom(stored.count);
  if (!room) return 0;
  const int64_t kept = ThinStoredInto(kind, stored, nullptr, room);
  return kept < 0 ? -1 : CutThinned(uint32_t(kept));
}

_tag_POINT3* CCellClipper::WorkingRoom(uint32_t count) {
  m_points.truncate(0);
  return reinterpret_cast<_tag_POINT3*>(m_points.expand(count, nullptr));
}

int CCellClipper::CutThinned(uint32_t kept) {
  _tag_POINT3* room = reinterpret_cast<_tag_POINT3*>(m_points.getFree());
  // Thinning keeps both ends.
  if (WhollyOutside()) room[1] = room[kept - 1];
  m_points.addEx(WhollyOutside() ? 2 : kept);  // within the room: counts only
  return CutWorking();
}

int CCellClipper::CutDecoded(Kind kind, const VxStoredEdge& stored) {
  const unsigned have = m_units.getCount();
  if (stored.count > have && !m_units.add(stored.count - have, nullptr, nullptr)) return 0;
  tagPOINT* points = reinterpret_cast<tagPOINT*>(m_units.getAll(nullptr));
  if (!VxPointCode::ReadAll(stored, points)) return -1;
  const uint32_t count = stored.count;
  cFrame units = stored.frame;
  if (!stored.framed) {
    units = kEmptyFrame;
    for (uint32_t i = 0; i < count; ++i) VxPointCode::Widen(&units, points[i]);
  }
  m_edgeFrame = m_acc.Bounds(units);
  return WhollyInside() ? CutInside(kind, count, points) : Convert(kind, count, points, nullptr) && CutWorking();
}

int CCellClipper::CutStoredInside(Kind kind, const VxStoredEdge& stored) {
  const uint64_t most = VX_CLIP_WHOLE_HEAD + uint64_t(stored.count) * 12;
  int32_t* rec = most <= UINT32_MAX ? static_cast<int32_t*>(Realloc(nullptr, unsigned(most))) : nullptr;
  if (!rec) return 0;
  _tag_POINT3* room = reinterpret_cast<_tag_POINT3*>(rec + 6);
  cFrame units;
  const int64_t kept = ThinStoredInto(kind, stored, stored.framed ? nullptr : &units, room);
  if (kept < 0) return -1;
  if (!stored.framed) {
    m_edgeFrame = m_acc.Bounds(units);
    if (!WhollyInside()) {
      // Not inside after all: the points go to the working points, and the
      // cut writes the record from the edge's start again.
      _tag_POINT3* work = WorkingRoom(uint32_t(kept));
      if (!work) return 0;
      std::memcpy(work, room, size_t(kept) * 12);
      return CutThinned(uint32_t(kept));
    }
  }
  VxPutWholeRun(rec, uint32_t(kept));
  // Cut down in place: shrinking never moves the output.
  m_out.truncate(unsigned(m_outOffset + VX_CLIP_WHOLE_HEAD + size_t(kept) * 12));
  m_work = room;
  m_workCount = uint32_t(kept);
  return 1;
}

int64_t CCellClipper::ThinStoredInto(Kind kind, const VxStoredEdge& stored, cFrame* units, _tag_POINT3* room) const {
  const uint32_t count = stored.count;
  return VxPointCode::WithReader(stored, [&](auto& r) {
    if (kind == kFlat)
      return units ? ThinStored<kFlat, true>(r, count, units, room) : ThinStored<kFlat, false>(r, count, units, room);
    return units ? ThinStored<kTilted, true>(r, count, units, room) : ThinStored<kTilted, false>(r, count, units, room);
  });
}

// The per-point loop of a stored edge: each point decoded, converted by the
// projection's own map and thinned straight into room. Gives the points
// kept, -1 when the codes end early. Framing, it also finds the frame of the
// points in cell units.
template <CCellClipper::Kind K, bool Framing, class Reader>
int64_t CCellClipper::ThinStored(Reader& reader, uint32_t count, cFrame* units, _tag_POINT3* room) const {
  _tag_POINT3* to = room;
  const auto put = [&to](const _tag_POINT3& p, bool) {
    *to++ = p;
    return 1;
  };
  Thinning<K == kFlat, decltype(Gaps()), decltype(put)> thin(m_gap, m_gap2, Gaps(), put);
  const vxproj::Affine m = m_acc;
  int32_t x1 = kEmptyFrame.x1, y1 = kEmptyFrame.y1, x2 = kEmptyFrame.x2, y2 = kEmptyFrame.y2;
  const auto screen = [&](const tagPOINT& u) {
    if (Framing) {
      x1 = std::min(x1, u.x);
      y1 = std::min(y1, u.y);
      x2 = std::max(x2, u.x);
      y2 = std::max(y2, u.y);
    }
    const tagPOINT s = m.Apply<true>(u);
    return _tag_POINT3{s.x, s.y, 0};
  };
  tagPOINT u;
  if (!reader.First(&u)) return -1;
  thin.First(screen(u));
  for (uint32_t i = 1; i + 1 < count; ++i) {
    if (!reader.Middle(&u)) return -1;
    thin.Middle(screen(u));
  }
  if (!reader.Last(&u)) return -1;
  thin.Last(screen(u));
  if (Framing) *units = cFrame(x1, y1, x2, y2);
  return to - room;
}

tagSIZE CCellClipper::BandGap(int32_t y) const {
  // Bands are rows of the band frame in pixels; y is in eighths.
  const int64_t row = FloorDiv(y, 8);
  const int64_t height = std::max<int64_t>((int64_t(m_band.y2) - m_band.y1) >> 3, 1);
  const int64_t band = std::min<int64_t>(std::llabs(row - m_band.y1) / height, 7);
  return m_gaps[band];
}

bool CCellClipper::WhollyOutside() const {
  const cFrame& e = m_edgeFrame;
  return e.x1 > m_clip.x2 || e.x2 < m_clip.x1 || e.y1 > m_clip.y2 || e.y2 < m_clip.y1;
}

bool CCellClipper::WhollyInside() const {
  const cFrame& e = m_edgeFrame;
  return m_clip.x1 <= e.x1 && e.x2 <= m_clip.x2 && m_clip.y1 <= e.y1 && e.y2 <= m_clip.y2;
}

int CCellClipper::CutWorking() {
  m_work = reinterpret_cast<const _tag_POINT3*>(m_points.getAll(&m_workCount));
  return Cut();
}

// The screen buffer keeps its largest size: it only grows.
const tagPOINT* CCellClipper::Project(uint32_t count, const tagPOINT* points) {
  const unsigned have = m_screen.getCount();
  if (count > have && !m_screen.add(count - have, nullptr, nullptr)) return nullptr;
  tagPOINT* screen = reinterpret_cast<tagPOINT*>(m_screen.getAll(nullptr));
  m_proj->UnitsToScreenAccPoints(count, points, screen);
  return screen;
}

// An edge wholly inside the clip frame (flat or tilted, no heights) is one
// run: its points are thinned straight into the record, which is then cut
// down to the points kept. Only shrinking follows, so the run stays where
// it was written.
int CCellClipper::CutInside(Kind kind, uint32_t count, const tagPOINT* points) {
  const tagPOINT* screen = Project(count, points);
  const uint64_t most = VX_CLIP_WHOLE_HEAD + uint64_t(count) * 12;
  int32_t* rec = screen && most <= UINT32_MAX ? static_cast<int32_t*>(Realloc(nullptr, unsigned(most))) : nullptr;
  if (!rec) return 0;
  const auto at = [&](uint32_t i) { return _tag_POINT3{screen[i].x, screen[i].y, 0}; };
  const uint32_t kept = FillRoom(kind, count, at, reinterpret_cast<_tag_POINT3*>(rec + 6));
  VxPutWholeRun(rec, kept);
  // Cut down in place: shrinking never moves the output.
  m_out.truncate(unsigned(m_outOffset + VX_CLIP_WHOLE_HEAD + size_t(kept) * 12));
  // The run's points are the working points until the next clip.
  m_work = reinterpret_cast<const _tag_POINT3*>(rec + 6);
  m_workCount = kept;
  return 1;
}

int CCellClipper::Convert(Kind kind, uint32_t count, const tagPOINT* points, const short* heights) {
  m_points.truncate(0);
  // An edge wholly outside is cut from its ends alone.
  if (WhollyOutside()) {
    tagPOINT s[2];
    m_proj->UnitsToScreenAccPoint(points, &s[0]);
    m_proj->UnitsToScreenAccPoint(points + count - 1, &s[1]);
    return Keep(kind, {s[0].x, s[0].y, heights ? heights[0] : 0}, false) &&
           Keep(kind, {s[1].x, s[1].y, heights ? heights[count - 1] : 0}, true);
  }
  const tagPOINT* screen = Project(count, points);
  if (!screen) return 0;
  const auto at = [&](uint32_t i) { return _tag_POINT3{screen[i].x, screen[i].y, heights ? heights[i] : 0}; };
  if (kind == kTiltedZ)
    return Thin<kTiltedZ>(count, at, [&](const _tag_POINT3& p, bool end) { return Add3DPoint(p, end); });
  // Room for every point at once: the flat and tilted points go straight
  // into it; with heights they go through the level splits.
  _tag_POINT3* room = reinterpret_cast<_tag_POINT3*>(m_points.expand(count, nullptr));
  if (!room) return 0;
  m_points.addEx(FillRoom(kind, count, at, room));  // within the room: counts only
  return 1;
}

template <class At>
uint32_t CCellClipper::FillRoom(Kind kind, uint32_t count, At at, _tag_POINT3* room) const {
  if (!m_clipping) {
    for (uint32_t i = 0; i < count; ++i) room[i] = at(i);
    return count;
  }
  // Written through a pointer of its own: a count kept in memory could be
  // changed by the point stores, as far as the compiler can tell.
  _tag_POINT3* to = room;
  const auto put = [&to](const _tag_POINT3& p, bool) {
    *to++ = p;
    return 1;
  };
  kind == kFlat ? Thin<kFlat>(count, at, put) : Thin<kTilted>(count, at, put);
  return uint32_t(to - room);
}

template <CCellClipper::Kind K, class At, class KeepPoint>
int CCellClipper::Thin(uint32_t count, At at, KeepPoint keep) const {
  Thinning<K == kFlat, decltype(Gaps()), KeepPoint> thin(m_gap, m_gap2, Gaps(), keep);
  if (!thin.First(at(0))) return 0;
  for (uint32_t i = 1; i + 1 < count; ++i)
    if (!thin.Middle(at(i))) return 0;
  return thin.Last(at(count - 1));
}

int CCellClipper::Add3DPoint(const _tag_POINT3& p, bool end) {
  unsigned n = 0;
  const unsigned char* all = m_points.getAll(&n);
  if (n && m_heightStep) {
    _tag_POINT3 prev;
    std::memcpy(&prev, all + 12 * static_cast<size_t>(n - 1), 12);
    if (prev.z != p.z) {
      // The levels lowest + k * step strictly between the two heights, in
      // walking order.
      const int64_t lo = m_lowest, step = m_heightStep, dz = int64_t(p.z) - prev.z;
      const int dir = dz > 0 ? 1 : -1;
      int64_t k = dir > 0 ? FloorDiv(prev.z - lo, step) + 1 : -FloorDiv(lo - prev.z, step) - 1;
      for (;; k += dir) {
        const int64_t level = lo + k * step;
        if (dir > 0 ? level >= p.z : level <= p.z) break;
        const int64_t dl = level - prev.z;
        const _tag_POINT3 at = {static_cast<int32_t>(prev.x + dl * (int64_t(p.x) - prev.x) / dz),
                                static_cast<int32_t>(prev.y + dl * (int64_t(p.y) - prev.y) / dz),
                                static_cast<int32_t>(level)};
        if (!Add3DPointByLenght(at, false)) return 0;
      }
    }
  }
  return Add3DPointByLenght(p, end);
}

int CCellClipper::Add3DPointByLenght(const _tag_POINT3& p, bool end) {
  unsigned n = 0;
  const unsigned char* all = m_points.getAll(&n);
  if (n) {
    _tag_POINT3 last;
    std::memcpy(&last, all + 12 * static_cast<size_t>(n - 1), 12);
    const int64_t dx = int64_t(p.x) - last.x, dy = int64_t(p.y) - last.y, dz = int64_t(p.z) - last.z;
    const int64_t d = std::llabs(dx) + std::llabs(dy);
    // The end of an edge is kept however near: it is the node the next edge
    // starts from.
    if (d <= kNearPoint && n >= 2 && !end) return 1;
    if (d > kLongSegment) {
      const int64_t parts = d / kLongSegment + 1;
      const int64_t sx = dx / parts, sy = dy / parts, sz16 = dz * 16 / parts;
      for (int64_t j = 1; j < parts; ++j) {
        const _tag_POINT3 at = {static_cast<int32_t>(last.x + j * sx), static_cast<int32_t>(last.y + j * sy),
                                static_cast<int32_t>((int64_t(last.z) * 16 + j * sz16) / 16)};
        if (!Append(at)) return 0;
      }
    }
  }
  return Append(p);
}

uint32_t CCellClipper::SplitCut3D(short lowest, short highest, const _tag_POINT3* a, const _tag_POINT3* b,
                                  _tag_POINT3** out) {
  m_lowest = lowest;
  m_highest = highest;
  m_heightStep = lowest < highest ? kHeightStep : 0;
  m_points.truncate(0);
  if (!Add3DPoint(*a, false) || !Add3DPoint(*b, true)) {
    *out = nullptr;
    return 0;
  }
  unsigned n = 0;
  *out = reinterpret_cast<_tag_POINT3*>(m_points.getAll(&n));
  return n;
}
