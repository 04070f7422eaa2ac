#include "mapdata/clipping/edge_clipper.h"

int __clipper_t::getMoreMemory() {
  uint32_t cap = capacity ? capacity : 8;
  while (cap <= count) {
    if (cap > (UINT32_MAX / 12) / 2) return 0;
    cap *= 2;
  }
  void* p = owner->Realloc(block, cap * 12);
  if (!p) return 0;
  block = static_cast<int32_t*>(p);
  capacity = cap;
  return 1;
}

int __clipper_t::reserve(uint32_t n) {
  if (n <= capacity) return 1;
  if (n > UINT32_MAX / 12) return 0;
  void* p = owner->Realloc(block, n * 12);
  if (!p) return 0;
  block = static_cast<int32_t*>(p);
  capacity = n;
  return 1;
}

int __clipper_t::fit() {
  if (count == capacity) return 1;
  void* p = owner->Realloc(block, count * 12);
  if (!p && count) return 0;
  block = static_cast<int32_t*>(p);
  capacity = count;
  return 1;
}

int VxWindingStep(int za, int zb, int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy) {
  if (za < 0 || zb < 0) return 0;
  int d = zb - za;
  if (d < -4) d += 8;
  if (d > 4) d -= 8;
  if (d != 4 && d != -4) return d;
  // Differences of 32-bit coordinates need 33 bits, their products 66.
  const __int128 cross = static_cast<__int128>(by - ay) * (cx - ax) - static_cast<__int128>(bx - ax) * (cy - ay);
  return cross < 0 ? -4 : (cross > 0 ? 4 : 0);
}

namespace {

struct Pt {
  int32_t x, y, h;
};

enum State { kStart, kInside, kOutside };

// The visible part of one segment after Cohen-Sutherland clipping.
struct Visible {
  Pt a, b;
  bool entered, left;
};

// An end of a segment on its way to the frame, kept in doubles until the
// clipping is done: a crossing truncated early could land on the boundary
// while the true one lies outside, and a sliver along the frame would stay.
struct DPt {
  double x, y, h;
};

// Moves one end of a-b onto the frame line `code` names first (left, right,
// top, bottom). Crossings are taken on the original segment with one
// division each, so each moved end lies within one unit of the true one.
DPt MoveTo(const cFrame& f, uint32_t code, const Pt& a, const Pt& b) {
  const bool heights = a.h != 0 || b.h != 0;
  DPt p;
  double t;
  if (code & 3) {
    p.x = (code & 1) ? f.x1 : f.x2;
    t = (p.x - a.x) / (double(b.x) - a.x);
    p.y = a.y + (double(b.y) - a.y) * t;
  } else {
    p.y = (code & 4) ? f.y1 : f.y2;
    t = (p.y - a.y) / (double(b.y) - a.y);
    p.x = a.x + (double(b.x) - a.x) * t;
  }
  p.h = heights ? a.h + (double(b.h) - a.h) * t : 0;
  return p;
}

uint32_t OutBits(const cFrame& f, const DPt& p) {
  return uint32_t(p.x < f.x1) | uint32_t(p.x > f.x2) << 1 | uint32_t(p.y < f.y1) << 2 | uint32_t(p.y > f.y2) << 3;
}

Pt Truncated(const DPt& p) {
  return {static_cast<int32_t>(p.x), static_cast<int32_t>(p.y), static_cast<int32_t>(p.h)};
}

bool ClipSegment(const cFrame& f, const Pt& a, uint32_t ca, const Pt& b, uint32_t cb, Visible* v) {
  DPt da = {double(a.x), double(a.y), double(a.h)}, db = {double(b.x), double(b.y), double(b.h)};
  v->entered = v->left = false;
  for (int step = 0; step < 20; ++step) {
    if (!(ca | cb)) {
      v->a = v->entered ? Truncated(da) : a;
      v->b = v->left ? Truncated(db) : b;
      return true;
    }
    if (ca & cb) return false;
    if (ca) {
      da = MoveTo(f, ca, a, b);
      ca = OutBits(f, da);
      v->entered = true;
    } else {
      db = MoveTo(f, cb, a, b);
      cb = OutBits(f, db);
      v->left = true;
    }
  }
  return false;
}

// The points of the edge to cut: read in place when the source holds them
// as one array, else one by one.
class Points {
 public:
  explicit Points(VxEdgeClipper* src) : m_src(src), m_all(src->InPoints()) {}
  Pt operator[](unsigned i) const {
    _tag_POINT3 p;
    if (m_all)
      p = m_all[i];
    else
      m_src->InPoint(i, &p);
    return {p.x, p.y, p.z};
  }
  void CopyTo(unsigned n, int32_t* slots) const {
    if (m_all) {
      std::memcpy(slots, m_all, size_t(n) * 12);
      return;
    }
    for (unsigned i = 0; i < n; ++i, slots += 3) m_src->InPoint(i, reinterpret_cast<_tag_POINT3*>(slots));
  }

 private:
  VxEdgeClipper* m_src;
  const _tag_POINT3* m_all;
};

// The walk of Cut over one edge, writing items into the owner's block.
class Cutter {
 public:
  Cutter(VxEdgeClipper* owner, const cFrame& f)
      : m_out(owner), m_f(f), m_cx((int64_t(f.x1) + f.x2 + 1) / 2), m_cy((int64_t(f.y1) + f.y2 + 1) / 2) {}

  int Whole(unsigned n, const Points& src, bool outside);
  // at(i) gives point i: a walk over an array the source holds reads it in
  // place, with nothing between the loop and the points.
  template <class At>
  int Walk(unsigned n, At at);

 private:
  int Step(const Pt& a, uint32_t za, const Pt& b, uint32_t zb, bool last);
  int Header() {
    int32_t* h = m_out.addSlot();
    if (!h) return 0;
    h[0] = 12;
    h[1] = 12;
    h[2] = 0;
    return 1;
  }
  int Open(uint32_t kind) {
    const int32_t link = m_item ? m_out.slot(m_item)[1] : 0;
    int32_t* it = m_out.addSlot();
    if (!it) return 0;
    m_item = m_out.count - 1;
    it[0] = link;
    it[1] = 0;
    it[2] = static_cast<int32_t>(kind);
    ++m_items;
    return 1;
  }
  int OpenGap(int exitZone) {
    if (!Open(VX_CLIP_GAP)) return 0;
    int32_t* g = m_out.addSlot();
    if (!g) return 0;
    m_out.slot(m_item)[1] = 1;
    m_gap = m_out.count - 1;
    SetGap(exitZone, exitZone, 0);
    return 1;
  }
  VxClipGap Gap() const {
    VxClipGap g;
    std::memcpy(&g, m_out.slot(m_gap), sizeof g);
    return g;
  }
  void SetGap(int exitZone, int entryZone, int32_t winding) {
    const VxClipGap g = {static_cast<int16_t>(exitZone), static_cast<int16_t>(entryZone), winding};
    int32_t* s = m_out.slot(m_gap);
    std::memcpy(s, &g, sizeof g);
    s[2] = 0;
  }
  // Ends the open gap where the edge comes back at zone `entry` from the
  // outside point `from`.
  void CloseGap(const Pt& from, int fromZone, const Pt& at, int entry) {
    const VxClipGap g = Gap();
    SetGap(g.exitZone, entry, g.winding + Winding(fromZone, from, entry, at));
  }
  int Winding(int za, const Pt& a, int zb, const Pt& b) const {
    return VxWindingStep(za, zb, a.x, a.y, b.x, b.y, m_cx, m_cy);
  }
  // A point of the open run; a repeat of the run's last point is skipped.
  int Append(const Pt& p) {
    int32_t* it = m_out.slot(m_item);
    if (it[1] > 0) {
      const int32_t* q = m_out.slot(m_out.count - 1);
      if (q[0] == p.x && q[1] == p.y) return 1;
    }
    int32_t* s = m_out.addSlot();
    if (!s) return 0;
    s[0] = p.x;
    s[1] = p.y;
    s[2] = p.h;
    ++m_out.slot(m_item)[1];
    return 1;
  }
  int Finish() {
    if (!m_item && !Open(VX_CLIP_RUN)) return 0;
    int32_t* h = m_out.slot(0);
    h[1] = static_cast<int32_t>(m_item * 12);
    m_out.slot(1)[0] = static_cast<int32_t>(m_items);
    return m_out.fit();
  }

  __clipper_t m_out;
  const cFrame m_f;
  const int64_t m_cx, m_cy;
  uint32_t m_item = 0;   // slot of the open item (0: none yet)
  uint32_t m_gap = 0;    // slot of the open gap's data
  uint32_t m_items = 0;
  State m_state = kStart;
};

int Cutter::Whole(unsigned n, const Points& src, bool outside) {
  // Header, item and its slots: the size is known, so the block is sized once.
  if (!m_out.reserve(outside ? 3 : 2 + n)) return 0;
  if (outside) {
    if (!Header()) return 0;
    const Pt a = src[0], b = src[n - 1];
    const int za = VxZoneOf(VxZoneCode(m_f, a.x, a.y)), zb = VxZoneOf(VxZoneCode(m_f, b.x, b.y));
    if (!OpenGap(za)) return 0;
    SetGap(za, zb, Winding(za, a, zb, b));
    return Finish();
  }
  VxPutWholeRun(m_out.block, n);
  src.CopyTo(n, m_out.slot(2));
  m_out.count = 2 + n;  // reserved above
  return 1;
}

template <class At>
int Cutter::Walk(unsigned n, At at) {
  // Room for the header, a run and every point, and a gap with its way in
  // and out; a walk needing more grows it.
  if (!m_out.reserve(n + 6) || !Header()) return 0;
  // The frame held apart, and the segment's start read again where it is
  // needed: nothing of the loop's own lives where the output's stores go.
  const cFrame f = m_f;
  const auto zone = [&f](const Pt& p) { return VxZoneCode(f, p.x, p.y); };
  uint32_t za = n ? zone(at(0)) : 0;
  for (unsigned i = 1; i < n; ++i) {
    const Pt b = at(i);
    const uint32_t zb = zone(b);
    // Inside the frame a run only grows: the common case, taken directly.
    // Outside, a segment wholly beyond one side within one zone leaves the
    // open gap as it is: it already comes back at that zone, winding no
    // further.
    const bool grows = m_state == kInside && !((za | zb) & 0xF);
    const bool stays = m_state == kOutside && (za & zb & 0xF) && VxZoneOf(za) == VxZoneOf(zb);
    if (grows) {
      if (!Append(at(i - 1)) || (i + 1 == n && !Append(b))) return 0;
    } else if (!stays && !Step(at(i - 1), za, b, zb, i + 1 == n)) {
      return 0;
    }
    za = zb;
  }
  return Finish();
}

int Cutter::Step(const Pt& a, uint32_t za, const Pt& b, uint32_t zb, bool last) {
  const int zoneA = VxZoneOf(za), zoneB = VxZoneOf(zb);
  Visible v;
  if (ClipSegment(m_f, a, za & 0xF, b, zb & 0xF, &v)) {
    if (m_state == kStart && v.entered && !OpenGap(zoneA)) return 0;
    if (m_state == kOutside || (m_state == kStart && v.entered))
      CloseGap(a, zoneA, v.a, VxZoneOf(VxZoneCode(m_f, v.a.x, v.a.y)));
    if (m_state != kInside && !Open(VX_CLIP_RUN)) return 0;
    if (!Append(v.a)) return 0;
    if (v.left) {
      if (!Append(v.b)) return 0;
      const int zoneB2 = VxZoneOf(VxZoneCode(m_f, v.b.x, v.b.y));
      if (!OpenGap(zoneB2)) return 0;
      SetGap(zoneB2, zoneB, Winding(zoneB2, v.b, zoneB, b));
      m_state = kOutside;
    } else {
      m_state = kInside;
      if (last && !Append(b)) return 0;
    }
    return 1;
  }
  if (m_state == kStart && !OpenGap(zoneA)) return 0;
  if (m_state == kInside && (!Append(a) || !OpenGap(zoneA))) return 0;
  CloseGap(a, zoneA, b, zoneB);
  m_state = kOutside;
  return 1;
}

}  // namespace

int VxEdgeClipper::Cut() {
  const cFrame f = *GetFrameFrame();
  const cFrame e = *GetEdgeFrame();
  const unsigned n = GetPointsNumber();
  Cutter cut(this, f);
  const Points points(this);
  if (n && (e.x1 > f.x2 || e.x2 < f.x1 || e.y1 > f.y2 || e.y2 < f.y1)) return cut.Whole(n, points, true);
  if (n && f.x1 <= e.x1 && e.x2 <= f.x2 && f.y1 <= e.y1 && e.y2 <= f.y2) return cut.Whole(n, points, false);
  if (const _tag_POINT3* all = InPoints())
    return cut.Walk(n, [all](unsigned i) { return Pt{all[i].x, all[i].y, all[i].z}; });
  return cut.Walk(n, [&points](unsigned i) { return points[i]; });
}
