// Ring state machine and triangle hand-out over the triangulator.
#include "foundation/triangulation/polygon_triangulation.h"

#include <cstring>
#include <new>

#include "foundation/memory/memory_boundary.h"

namespace {

bool is_box_corner(const vertex_t* v) {
  uint32_t bits;
  std::memcpy(&bits, &v->z, sizeof bits);
  return bits == 0x7FFFFFFF;
}

}  // namespace

cPoliPoligTriang::cPoliPoligTriang()
    : triangulator_t(1), state_(kFaceStart), scale_(1.0), ready_(0), x1_(0), y1_(0), x2_(0),
      y2_(0), next_(nullptr), traced_(0), failed_(false) {}

void cPoliPoligTriang::forget_hand_out() {
  next_ = nullptr;
  traced_ = 0;
}

// The previous polygon's triangles go too: handing them out after a new Init
// would describe a shape that is no longer there.
bool cPoliPoligTriang::Init(const tagPOINT& lo, const tagPOINT& hi) {
  ready_ = 0;
  rings_.clear();
  forget_hand_out();
  scale_ = 1.0;
  state_ = kFaceStart;
  x1_ = lo.x, y1_ = lo.y, x2_ = hi.x, y2_ = hi.y;
  failed_ = false;
  reset_out_of_memory();
  if (!(lo.x < hi.x && lo.y < hi.y)) return false;
  clear();
  if (!init(lo.x, lo.y, hi.x, hi.y)) return false;
  ready_ = 1;
  return true;
}

bool cPoliPoligTriang::inside(const tagPOINT& p) const {
  return ready_ && p.x >= x1_ && p.x <= x2_ && p.y >= y1_ && p.y <= y2_;
}

void cPoliPoligTriang::SetNewFace() { state_ = kFaceStart; }

void cPoliPoligTriang::SetNewRing() {
  if (state_ != kRejected && TestLastRing()) state_ = kHoleStart;
}

vertex_t* cPoliPoligTriang::join(vertex_t* from, const tagPOINT& p, float z, vxlong id) {
  return add_edge(from, p.x, p.y, z, 0, id, nullptr, nullptr);
}

// A point the triangulator refuses is skipped: the ring goes on from the
// last vertex it has, so nothing is ever joined to a missing vertex. A point
// repeating the one before it is skipped too, so the first side of a ring is
// never a single vertex.
void cPoliPoligTriang::AddPointToRing(const tagPOINT& p, float z, vxlong id) {
  if (!inside(p) || failed_) return;
  try {
    ring_t* ring = rings_.empty() ? nullptr : &rings_.back();
    vertex_t* v = nullptr;
    switch (state_) {
      case kFaceStart:
        if (!(v = add_vertex(p.x, p.y, z, 0, 0, id))) break;
        rings_.push_back(ring_t{v, nullptr, nullptr, nullptr, 1, 1});
        state_ = kSecond;
        break;
      case kSecond:
        if (!(v = join(ring->first, p, z, id)) || v == ring->first) break;
        ring->second = v, ++ring->count, state_ = kThird;
        break;
      case kThird:
        if (!(v = join(ring->second, p, z, id)) || v == ring->second) break;
        ring->third = ring->last = v, ++ring->count, state_ = kInRing;
        break;
      case kInRing:
        if (!(v = join(ring->last, p, z, id)) || v == ring->last) break;
        ring->last = v, ++ring->count;
        break;
      case kHoleStart:
        if (!ring) {
          state_ = kRejected;
          break;
        }
        if (!(v = add_vertex(p.x, p.y, z, 0, 0, id))) break;
        ++ring->count, ring->face = 0, ring->last = v, state_ = kInRing;
        break;
      case kIsolated:
        add_vertex(p.x, p.y, z, 0, 0, id);
        break;
      default:
        break;
    }
  } catch (...) {
    VxRethrowUnlessNoMemory();
    failed_ = true;
  }
  if (out_of_memory()) failed_ = true;
}

// The point that switches a ring over to isolated points is kept as well.
void cPoliPoligTriang::AddIsolatedPoint(const tagPOINT& p, float z, vxlong id) {
  if (!inside(p) || failed_) return;
  if (state_ == kInRing) state_ = kIsolated;
  if (state_ == kIsolated && !add_vertex(p.x, p.y, z, 0, 0, id) && out_of_memory()) failed_ = true;
}

bool cPoliPoligTriang::TestLastRing() {
  if (rings_.empty() || rings_.back().face == 0) return true;
  const ring_t& r = rings_.back();
  if (r.count > 3 && r.first->x == r.last->x && r.first->y == r.last->y) return true;
  rings_.pop_back();
  state_ = kRejected;
  return false;
}

// The tracer calls back in list order, so the hand-out walks the list from
// its head and stops at the marked triangles.
bool cPoliPoligTriang::TriangleTraceFace(void*, triangle_t* t, unsigned) {
  if (!is_box_corner(t->v[0]) && !is_box_corner(t->v[1]) && !is_box_corner(t->v[2])) t->mark = triangle_t::kHandOut;
  return true;
}

bool cPoliPoligTriang::GetFirstTriang(vxulong, _tag_POINT3F* tri, int* ids) {
  forget_hand_out();
  if (!ready_ || failed_ || !TestLastRing() || rings_.empty()) return false;
  bool traced = true;
  try {
    // A vertex of a later ring on the first side splits it: the face is then
    // traced from the piece that starts at the first vertex.
    const ring_t& outer = rings_.front();
    vertex_t* end = first_piece(outer.first, outer.second);
    trace_edge(end ? end : outer.second, outer.first, TriangleTraceFace, this);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    traced = false;
  }
  if (out_of_memory()) traced = false;
  ready_ = 0;
  if (!traced) {
    clear();
    return false;
  }
  next_ = first_triangle();
  traced_ = changes();
  return GetNextTriang(tri, ids);
}

// Stored clockwise, handed out counter-clockwise.
bool cPoliPoligTriang::GetNextTriang(_tag_POINT3F* tri, int* ids) {
  if (changes() != traced_) next_ = nullptr;
  while (next_ && !(next_->mark & triangle_t::kHandOut)) next_ = next_->next;
  if (!next_) return false;
  for (int i = 0; i < 3; ++i) {
    const vertex_t* v = next_->v[2 - i];
    if (tri) tri[i] = _tag_POINT3F{v->x, v->y, v->z};
    if (ids) ids[i] = v->id;
  }
  next_ = next_->next;
  return true;
}

vxulong cPoliPoligTriang::getVertsNumber(vxulong) const {
  return ready_ && !rings_.empty() ? rings_.front().count : 0;
}

void cPoliPoligTriang::Reset() {
  clear();
  forget_hand_out();
  ready_ = 0;
}
