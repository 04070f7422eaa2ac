#include "mapdata/clipping/edge_assembler.h"

#include <initializer_list>

namespace {

struct Part {
  uint32_t count, edge, flags;
};

// Calls f(item) for every item of a clipped edge, backwards for an edge used
// in reverse. The walk is bounded by the item count, whatever the links say.
template <class F>
int ForEachItem(const void* edge, bool reverse, F f) {
  const VxClipItems items(edge);
  const uint32_t n = items.items();
  uint32_t off = reverse ? items.last : items.first;
  for (uint32_t k = 0; k < n; ++k) {
    if (!f(items.item(off))) return 0;
    if (off == (reverse ? items.first : items.last)) break;
    off = reverse ? items.prev(off) : items.next(off);
  }
  return 1;
}

// Appends the points of a run item, reversed for an edge used in reverse.
int AppendRun(__clipper_t* pts, const int32_t* it, bool reverse) {
  const uint32_t n = VxClipItems::count(it);
  const int32_t* p = VxClipItems::points(it);
  if (!pts->ensure(n)) return 0;
  int32_t* s = pts->slot(pts->count);
  pts->count += n;
  if (!reverse) {
    std::memcpy(s, p, 12 * static_cast<size_t>(n));
    return 1;
  }
  for (uint32_t i = 0; i < n; ++i, s += 3) {
    const int32_t* q = p + 3 * static_cast<size_t>(n - 1 - i);
    s[0] = q[0];
    s[1] = q[1];
    s[2] = q[2];
  }
  return 1;
}

void PutU32(int32_t* at, uint32_t v) { *at = static_cast<int32_t>(v); }

// The first room a record's points take: most objects of a frame fit in it,
// so their block is sized once instead of growing by doubling from 8.
const uint32_t kFirstRoom = 64;
// Position of a point along the frame's boundary, counter-clockwise on the
// screen from corner 0: the side (0 left, 1 bottom, 2 right, 3 top; corner k
// starts side k) and the distance along it. A point off the boundary takes
// the nearest side's position.
struct BoundaryPos {
  int side;
  int64_t along;
};

// A boundary position as one number increasing counter-clockwise.
const int64_t kPerimeter = int64_t(4) << 34;
int64_t Key(const BoundaryPos& p) { return int64_t(p.side) << 34 | p.along; }
int KeySide(int64_t key) { return static_cast<int>(key >> 34); }

BoundaryPos PosOf(const cFrame& f, int32_t x, int32_t y) {
  const int64_t dl = int64_t(x) - f.x1, db = int64_t(f.y2) - y, dr = int64_t(f.x2) - x, dt = int64_t(y) - f.y1;
  switch (VxZoneOf(VxZoneCode(f, x, y))) {
    case 0: return {0, 0};
    case 1: return {0, dt};
    case 2: return {1, 0};
    case 3: return {1, dl};
    case 4: return {2, 0};
    case 5: return {2, db};
    case 6: return {3, 0};
    case 7: return {3, dr};
    default: break;
  }
  int64_t best = dl;
  BoundaryPos pos = {0, dt};
  if (db < best) best = db, pos = {1, dl};
  if (dr < best) best = dr, pos = {2, db};
  if (dt < best) pos = {3, dr};
  return pos;
}

class AreaBuilder {
 public:
  AreaBuilder(VxEdgeAssembler* owner, const cFrame& f) : m_pts(owner), m_f(f) {}

  int Run();

 private:
  int Edge(const void* edge, uint32_t number, uint32_t flags);
  int Item(const int32_t* it, uint32_t number, uint32_t flags, bool reverse);
  int CloseRing();
  int FrameRing(int winding);
  int Walk(uint32_t from, const int32_t* q, int w);
  int Corner(int k);
  int AddPart(uint32_t count, uint32_t edge, uint32_t flags);
  // Drops the ring under construction and ends the record: it would not fit.
  void Full() {
    m_pts.count = m_ringStart;
    m_parts = m_ringParts;
    m_full = true;
  }
  void StartRing() {
    m_ringStart = m_pts.count;
    m_ringParts = m_parts;
    m_w = m_before = 0;
  }
  int Write();

  __clipper_t m_pts;
  const cFrame m_f;
  Part m_part[VX_MAX_RECORD_PARTS];
  uint32_t m_ring[VX_MAX_RECORD_RINGS];
  uint32_t m_parts = 0, m_rings = 0;
  uint32_t m_ringStart = 1, m_ringParts = 0;
  uint32_t m_ringFlags = 0;
  int m_w = 0, m_before = 0;
  bool m_open = false, m_full = false;
};

int AreaBuilder::AddPart(uint32_t count, uint32_t edge, uint32_t flags) {
  if (m_parts == VX_MAX_RECORD_PARTS) {
    Full();
    return 1;
  }
  m_part[m_parts++] = {count, edge, flags};
  return 1;
}

int AreaBuilder::Corner(int k) {
  int32_t* s = m_pts.addSlot();
  if (!s) return 0;
  s[0] = (k == 0 || k == 1) ? m_f.x1 : m_f.x2;
  s[1] = (k == 0 || k == 3) ? m_f.y1 : m_f.y2;
  s[2] = 0;
  return 1;
}

// Walks the boundary from the point in slot `from` to q with winding w and
// records the points added as a boundary part.
int AreaBuilder::Walk(uint32_t from, const int32_t* q, int w) {
  const int32_t px = m_pts.slot(from)[0], py = m_pts.slot(from)[1];
  if (w == 0 && px == q[0] && py == q[1]) return 1;
  const uint32_t before = m_pts.count;
  int32_t* s = m_pts.addSlot();
  if (!s) return 0;
  std::memcpy(s, m_pts.slot(from), 12);
  if (w != 0) {
    // Corners strictly between P and Q in the walking direction; Q at P
    // means once round the frame.
    const int64_t kp = Key(PosOf(m_f, px, py)), kq = Key(PosOf(m_f, q[0], q[1]));
    const auto ahead = [&](int64_t k) {
      const int64_t d = ((w > 0 ? k - kp : kp - k) % kPerimeter + kPerimeter) % kPerimeter;
      return d;
    };
    int64_t reach = ahead(kq);
    if (reach == 0) reach = kPerimeter;
    int64_t dist[4];
    for (int c = 0; c < 4; ++c) dist[c] = ahead(Key({c, 0}));
    for (int k = 0; k < 4; ++k) {
      const int c = w > 0 ? (KeySide(kp) + 1 + k) % 4 : (KeySide(kp) + 4 - k) % 4;
      if (dist[c] > 0 && dist[c] < reach && !Corner(c)) return 0;
    }
  }
  s = m_pts.addSlot();
  if (!s) return 0;
  std::memcpy(s, q, 12);
  return AddPart(m_pts.count - before, VX_FRAME_PART, (m_ringFlags & 2) | VX_PART_BOUNDARY);
}

int AreaBuilder::FrameRing(int winding) {
  const int order[2][5] = {{0, 1, 2, 3, 0}, {0, 3, 2, 1, 0}};
  for (int c : order[winding > 0 ? 0 : 1])
    if (!Corner(c)) return 0;
  return AddPart(5, VX_FRAME_PART, (m_ringFlags & 2) | VX_PART_FRAME);
}

int AreaBuilder::CloseRing() {
  const int total = m_w + m_before;
  const bool points = m_pts.count > m_ringStart;
  if (points) {
    int32_t first[3];
    std::memcpy(first, m_pts.slot(m_ringStart), 12);
    if (!Walk(m_pts.count - 1, first, total)) return 0;
  } else if (total != 0) {
    if (!FrameRing(total)) return 0;
  }
  if (m_full || m_pts.count == m_ringStart) return 1;
  if (m_rings == VX_MAX_RECORD_RINGS) {
    Full();
    return 1;
  }
  m_ring[m_rings++] = m_pts.count - m_ringStart;
  return 1;
}

int AreaBuilder::Item(const int32_t* it, uint32_t number, uint32_t flags, bool reverse) {
  if (VxClipItems::isGap(it)) {
    const int w = VxClipItems::gap(it).winding;
    m_w += reverse ? -w : w;
    return 1;
  }
  const uint32_t n = VxClipItems::count(it);
  if (n == 0) return 1;
  const bool first = m_pts.count == m_ringStart;
  if (first) {
    m_before = m_w;
  } else {
    const int32_t* q = VxClipItems::points(it) + (reverse ? 3 * static_cast<size_t>(n - 1) : 0);
    int32_t start[3];
    std::memcpy(start, q, 12);
    if (!Walk(m_pts.count - 1, start, m_w)) return 0;
    if (m_full) return 1;
  }
  if (!AppendRun(&m_pts, it, reverse)) return 0;
  m_w = 0;
  return AddPart(n, number, first ? (flags | 1) : (flags & ~1u));
}

int AreaBuilder::Edge(const void* edge, uint32_t number, uint32_t flags) {
  if (m_open && (flags & 1)) {
    if (!CloseRing()) return 0;
    if (m_full) return 1;
    StartRing();
  }
  m_open = true;
  m_ringFlags = flags;
  const bool reverse = (flags & 8) != 0;
  return ForEachItem(edge, reverse, [&](const int32_t* it) { return m_full || Item(it, number, flags, reverse); });
}

int AreaBuilder::Write() {
  const uint32_t points = m_pts.count - 1;
  if (points == 0) {
    m_pts.owner->Realloc(m_pts.block, 0);
    return 1;
  }
  const uint64_t words = 3 + 3 * uint64_t(points) + m_rings + 1 + 3 * uint64_t(m_parts);
  void* p = m_pts.owner->Realloc(m_pts.block, static_cast<unsigned>(words * 4));
  if (!p) return 0;
  int32_t* w = static_cast<int32_t*>(p);
  PutU32(w, points);
  PutU32(w + 1, m_rings);
  PutU32(w + 2, 0);
  int32_t* t = w + 3 + 3 * static_cast<size_t>(points);
  for (uint32_t i = 0; i < m_rings; ++i) PutU32(t++, m_ring[i]);
  PutU32(t++, m_parts);
  for (uint32_t i = 0; i < m_parts; ++i) PutU32(t++, m_part[i].count);
  for (uint32_t i = 0; i < m_parts; ++i) PutU32(t++, m_part[i].edge);
  for (uint32_t i = 0; i < m_parts; ++i) PutU32(t++, m_part[i].flags);
  return 1;
}

int AreaBuilder::Run() {
  VxEdgeAssembler* owner = static_cast<VxEdgeAssembler*>(m_pts.owner);
  if (!m_pts.reserve(kFirstRoom) || !m_pts.addSlot()) return 0;
  long number = -1;
  unsigned int flags = 0;
  StartRing();
  for (void* e = owner->GetFirstEdge(&number, &flags); e && !m_full; e = owner->GetNextEdge(number, &number, &flags))
    if (!Edge(e, static_cast<uint32_t>(number), flags)) return 0;
  if (m_open && !m_full && !CloseRing()) return 0;
  return Write();
}

// The run of an object that is one clipped edge of one run (wholly inside
// the frame: most objects of a frame), and that edge's number and flags;
// null for any other object.
const int32_t* OneRun(VxEdgeAssembler* owner, long* number, unsigned int* flags) {
  const void* e = owner->GetFirstEdge(number, flags);
  if (!e) return nullptr;
  const VxClipItems items(e);
  if (items.items() != 1) return nullptr;
  const int32_t* it = items.item((*flags & 8) ? items.last : items.first);
  long next = 0;
  unsigned int nextFlags = 0;
  if (VxClipItems::isGap(it) || owner->GetNextEdge(*number, &next, &nextFlags)) return nullptr;
  return it;
}

// The record of such a one-run object, written at once into a block sized
// once: what the general walk gives for it, without its growing room. A
// line is the run; an area's ring is the run, closed along the boundary
// (one boundary part of two points) when its ends differ. Fewer than two
// points make no line, none no ring: the block is released.
int WriteOneRun(VxEdgeAssembler* owner, const int32_t* it, uint32_t number, uint32_t flags, bool area) {
  const uint32_t n = VxClipItems::count(it);
  if (n < (area ? 1u : 2u)) {
    owner->Realloc(nullptr, 0);
    return 1;
  }
  const int32_t* p = VxClipItems::points(it);
  const bool reverse = (flags & 8) != 0;
  const int32_t* first = reverse ? p + 3 * static_cast<size_t>(n - 1) : p;
  const int32_t* last = reverse ? p : p + 3 * static_cast<size_t>(n - 1);
  const bool open = area && (first[0] != last[0] || first[1] != last[1]);
  const uint32_t points = n + (open ? 2 : 0), parts = open ? 2 : 1;
  const uint64_t words = 3 + 3 * uint64_t(points) + (area ? 2 : 0) + 3 * uint64_t(parts);
  if (words * 4 > UINT32_MAX) return 0;
  int32_t* w = static_cast<int32_t*>(owner->Realloc(nullptr, static_cast<unsigned>(words * 4)));
  if (!w) return 0;
  __clipper_t run(owner);
  run.block = w;
  run.capacity = points + 1;
  run.count = 1;
  AppendRun(&run, it, reverse);  // within the room: cannot fail
  int32_t* t = run.slot(run.count);
  if (open) {
    std::memcpy(t, last, 12);
    std::memcpy(t + 3, first, 12);
    t += 6;
  }
  PutU32(w, points);
  PutU32(w + 1, 1);
  PutU32(w + 2, 0);
  if (area) {
    PutU32(t++, points);
    PutU32(t++, parts);
  }
  const uint32_t counts[2] = {n, 2}, edges[2] = {number, VX_FRAME_PART};
  const uint32_t partFlags[2] = {area ? (flags | 1) : flags, (flags & 2) | VX_PART_BOUNDARY};
  for (const uint32_t* column : {counts, edges, partFlags})
    for (uint32_t i = 0; i < parts; ++i) PutU32(t++, column[i]);
  return 1;
}

}  // namespace

int VxEdgeAssembler::AssemblLine() {
  long number = -1;
  unsigned int flags = 0;
  if (const int32_t* run = OneRun(this, &number, &flags))
    return WriteOneRun(this, run, static_cast<uint32_t>(number), flags, false);
  __clipper_t pts(this);
  if (!pts.reserve(kFirstRoom) || !pts.addSlot()) return 0;
  Part line[VX_MAX_RECORD_LINES];
  uint32_t lines = 0;
  for (void* e = GetFirstEdge(&number, &flags); e && lines < VX_MAX_RECORD_LINES;
       e = GetNextEdge(number, &number, &flags)) {
    const VxClipItems items(e);
    if (items.items() == 1 && VxClipItems::count(items.item(items.first)) < 2) continue;
    const bool reverse = (flags & 8) != 0;
    const int ok = ForEachItem(e, reverse, [&](const int32_t* it) {
      const uint32_t n = VxClipItems::count(it);
      if (VxClipItems::isGap(it) || n < 2 || lines == VX_MAX_RECORD_LINES) return 1;
      if (!AppendRun(&pts, it, reverse)) return 0;
      line[lines++] = {n, static_cast<uint32_t>(number), flags};
      return 1;
    });
    if (!ok) return 0;
  }
  const uint32_t points = pts.count - 1;
  if (points == 0) {
    Realloc(pts.block, 0);
    return 1;
  }
  void* p = Realloc(pts.block, 12 * (1 + points + lines));
  if (!p) return 0;
  int32_t* w = static_cast<int32_t*>(p);
  PutU32(w, points);
  PutU32(w + 1, lines);
  PutU32(w + 2, 0);
  int32_t* t = w + 3 + 3 * static_cast<size_t>(points);
  for (uint32_t i = 0; i < lines; ++i) PutU32(t + i, line[i].count);
  for (uint32_t i = 0; i < lines; ++i) PutU32(t + lines + i, line[i].edge);
  for (uint32_t i = 0; i < lines; ++i) PutU32(t + 2 * lines + i, line[i].flags);
  return 1;
}

int VxEdgeAssembler::AssemblArea() {
  long number = -1;
  unsigned int flags = 0;
  if (const int32_t* run = OneRun(this, &number, &flags))
    return WriteOneRun(this, run, static_cast<uint32_t>(number), flags, true);
  AreaBuilder b(this, *GetFrameFrame());
  return b.Run();
}
