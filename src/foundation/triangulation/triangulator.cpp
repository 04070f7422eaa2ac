// Constrained Delaunay triangulation: pools, grid, location, splits, flips,
// restoration, constrained edges and tracing.
#include "foundation/triangulation/triangulator.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/memory/memory_boundary.h"
#include "foundation/triangulation/exact_predicates.h"

namespace {

// This bit pattern is a float NaN, which compares unequal even to itself, so a box corner has to
// be recognised by its bits, as is_box_corner does, and not by comparing z.
const uint32_t kCornerBits = 0x7FFFFFFF;
// Nesting of the Delaunay restoration beyond this depth goes to a heap list
// drained afterwards, so no input can exhaust the call stack.
const int kMaxDepth = 8;
// Turns the low three bits of a position code into a place: 0 to 2 a corner, 3 to 5 an edge, 6 the
// interior, 7 none. Edge i lies opposite corner i, so a point on edges 0 and 1 (code 3) is at
// corner 2, and one on edge 1 alone (code 2) gives 4.
const uint8_t kWhere[8] = {6, 3, 4, 2, 5, 1, 0, 7};

inline unsigned nx(unsigned i) { return i == 2 ? 0 : i + 1; }
inline unsigned pv(unsigned i) { return i == 0 ? 2 : i - 1; }

float corner_height() {
  float z;
  std::memcpy(&z, &kCornerBits, sizeof z);
  return z;
}

// Tests the point against the edges of a clockwise triangle, where left of an edge means outside.
// Bit i is set when the point is on or outside edge i, bit i + 4 only when it is strictly outside.
// Code 0 is therefore the interior, and a point beyond edge 1 only gives 2 + 32 = 34.
template <class W>
unsigned position_code(const triangle_t* t, vxlong x, vxlong y) {
  unsigned code = 0;
  for (unsigned i = 0; i < 3; ++i) {
    const vertex_t* a = t->v[nx(i)];
    const vertex_t* b = t->v[pv(i)];
    int s = vx_exact::orient<W>(a->x, a->y, b->x, b->y, x, y);
    if (s >= 0) code |= 1u << i;
    if (s > 0) code |= 16u << i;
  }
  return code;
}

uint32_t chebyshev(const vertex_t* a, const vertex_t* b) {
  int64_t dx = std::llabs(int64_t(a->x) - b->x), dy = std::llabs(int64_t(a->y) - b->y);
  return uint32_t(dx > dy ? dx : dy);
}

// Number of items the pools may still hand out; negative means no limit.
long g_take_limit = -1;

}  // namespace

// ---- triangle_t ----------------------------------------------------------

unsigned triangle_t::position_16(vxlong x, vxlong y) const {
  return position_code<vx_exact::width_16>(this, x, y);
}
unsigned triangle_t::position_32(vxlong x, vxlong y) const {
  return position_code<vx_exact::width_32>(this, x, y);
}
unsigned triangle_t::position_64(vxlong x, vxlong y) const {
  return position_code<vx_exact::width_64>(this, x, y);
}

unsigned triangle_t::position(double x, double y) const {
  unsigned code = 0;
  for (unsigned i = 0; i < 3; ++i) {
    const vertex_t* a = v[nx(i)];
    const vertex_t* b = v[pv(i)];
    double s = (double(b->x) - a->x) * (y - b->y) - (double(b->y) - a->y) * (x - b->x);
    if (s >= 0) code |= 1u << i;
    if (s > 0) code |= 16u << i;
  }
  return code;
}

unsigned triangle_t::includes(vxlong x, vxlong y) const {
  unsigned code = position_64(x, y);
  return (code & 0x70) ? 7 : kWhere[code];
}

void triangle_t::calc_box(rect_t& r) const {
  r.x1 = r.x2 = v[0]->x;
  r.y1 = r.y2 = v[0]->y;
  for (int i = 1; i < 3; ++i) {
    if (v[i]->x < r.x1) r.x1 = v[i]->x;
    if (v[i]->x > r.x2) r.x2 = v[i]->x;
    if (v[i]->y < r.y1) r.y1 = v[i]->y;
    if (v[i]->y > r.y2) r.y2 = v[i]->y;
  }
}

void triangle_t::mark_rib(unsigned i, unsigned flags) {
  unsigned bits = kConstrained | (flags & 0x7C);
  edge[i] = uint8_t((edge[i] & kBackIndex) | bits);
  if (n[i]) n[i]->edge[edge[i] & kBackIndex] = uint8_t(i | (bits ^ kLeft));
}

// As mark_rib, but the neighbour's kLeft is set outright, and the corners facing the edge are
// labelled 2 on this side and 1 on the other. A corner labelled 3 keeps it, the label add_edge and
// edge_from give to vertices of an inserted edge.
void triangle_t::mark_rib_fwd(unsigned i, unsigned flags) {
  unsigned bits = kConstrained | (flags & kFlags);
  edge[i] = uint8_t((edge[i] & kBackIndex) | bits);
  if (v[i]->side != 3) v[i]->side = 2;
  if (triangle_t* o = n[i]) {
    unsigned j = edge[i] & kBackIndex;
    o->edge[j] = uint8_t(i | bits | kLeft);
    if (o->v[j]->side != 3) o->v[j]->side = 1;
  }
}

// ---- pools ---------------------------------------------------------------

namespace QuickHeap {

namespace {
const size_t kHeader = 16;  // keeps items 8-byte aligned behind the link
// Every extent holds this many items (more only when one reservation asks
// for more), so a large mesh leaves at most one extent partly unused;
// doubling extents left up to half of the last, most of a mesh's waste.
const unsigned kExtentItems = 1024;
}

void set_take_limit(long count) { g_take_limit = count; }

Pool::Pool(unsigned item_size)
    : size_((item_size + 7u) & ~7u), extents_(nullptr), next_(nullptr), left_(0), free_(nullptr),
      free_count_(0) {
  AddExtent(kExtentItems);
}

Pool::~Pool() {
  while (extents_) {
    void* prev = *static_cast<void**>(extents_);
    vx_free(extents_);
    extents_ = prev;
  }
}

bool Pool::AddExtent(unsigned count) {
  void* block = vx_malloc(kHeader + size_t(count) * size_);
  if (!block) return false;
  while (left_) release(next_ -= size_), --left_;  // keep what the old extent still had
  *static_cast<void**>(block) = extents_;
  extents_ = block;
  next_ = static_cast<char*>(block) + kHeader + size_t(count) * size_;
  left_ = count;
  return true;
}

// Must succeed before take is called that many times, because take itself does not check for an
// empty pool. Free and unused items count together: 3 free and 2 left satisfy a request for 5
// without a new extent.
bool Pool::reserve(unsigned count) {
  if (g_take_limit >= 0 && g_take_limit < long(count)) return false;
  if (free_count_ + left_ >= count) return true;
  unsigned want = kExtentItems;
  while (want < count) want *= 2;
  return AddExtent(want);
}

void* Pool::take() {
  if (g_take_limit > 0) --g_take_limit;
  if (free_) {
    void* item = free_;
    free_ = *static_cast<void**>(item);
    --free_count_;
    return item;
  }
  --left_;
  next_ -= size_;
  return next_;
}

void Pool::release(void* item) {
  *static_cast<void**>(item) = free_;
  free_ = item;
  ++free_count_;
}

}  // namespace QuickHeap

// ---- start-point grid ----------------------------------------------------

template <class T>
lattice_t<T>::lattice_t()
    : ox_(0), oy_(0), fx_(0), fy_(0), cw_(1), ch_(1), threshold_(3), shift_(0), side_(1),
      count_(0), capacity_(0), cells_(static_cast<T*>(vx_malloc(sizeof(T) * kInitialCells))) {
  if (cells_) {
    capacity_ = kInitialCells;
    cells_[0] = T();
  }
}

template <class T>
lattice_t<T>::~lattice_t() {
  vx_free(cells_);
}

template <class T>
void lattice_t<T>::reset(vxlong x1, vxlong y1, vxlong x2, vxlong y2) {
  ox_ = x1, oy_ = y1, fx_ = x2, fy_ = y2;
  int64_t w = int64_t(x2) - x1, h = int64_t(y2) - y1;
  cw_ = w < 1 ? 1 : w;
  ch_ = h < 1 ? 1 : h;
  threshold_ = 3, shift_ = 0, side_ = 1, count_ = 0;
  if (cells_) cells_[0] = T();
}

// Clamping covers points outside the box and the remainder lost when cell sizes are halved: with
// width 5 and two cells of 2, an x offset of 5 gives column 2, which is brought back to 1.
template <class T>
size_t lattice_t<T>::index(vxlong x, vxlong y) const {
  if (!cells_) return 0;
  int64_t c = (int64_t(x) - ox_) / cw_, r = (int64_t(y) - oy_) / ch_;
  int64_t last = int64_t(side_) - 1;
  c = c < 0 ? 0 : c > last ? last : c;
  r = r < 0 ? 0 : r > last ? last : r;
  return (size_t(r) << shift_) + size_t(c);
}

// The latest vertex in a cell replaces the earlier one. Growth comes first, because it changes the
// index of x, y. If expand fails, the value goes into the coarser grid and the next call tries
// again.
template <class T>
void lattice_t<T>::setAt(vxlong x, vxlong y, T value) {
  if (!cells_) return;
  if (++count_ >= threshold_) expand();
  cells_[index(x, y)] = value;
}

// Doubles the side and copies each cell into the four that replace it, so a new cell starts with
// its parent's vertex. With 1, 2 and 4 cells per side the thresholds are 3, 12 and 48.
template <class T>
bool lattice_t<T>::expand() {
  size_t side = side_, wide = side * 2;
  if (wide * wide > capacity_) {
    T* bigger = static_cast<T*>(vx_malloc(sizeof(T) * wide * wide));
    if (!bigger) return false;
    std::memcpy(bigger, cells_, sizeof(T) * side * side);
    vx_free(cells_);
    cells_ = bigger;
    capacity_ = vxulong(wide * wide);
  }
  // One block is both source and target, so the copy runs from the last cell to the first and does
  // not overwrite a cell still to be read. From side 2, cell 3 goes to 10, 11, 14 and 15.
  for (size_t r = side; r-- > 0;) {
    for (size_t c = side; c-- > 0;) {
      T value = cells_[(r << shift_) + c];
      size_t base = (2 * r) * wide + 2 * c;
      cells_[base] = cells_[base + 1] = cells_[base + wide] = cells_[base + wide + 1] = value;
    }
  }
  threshold_ *= 4;
  ++shift_;
  side_ = vxulong(wide);
  cw_ = cw_ / 2 < 1 ? 1 : cw_ / 2;
  ch_ = ch_ / 2 < 1 ? 1 : ch_ / 2;
  return true;
}

template class lattice_t<vertex_t*>;

// ---- the triangulator: storage -------------------------------------------

triangulator_t::triangulator_t(int delaunay)
    : x1_(0), y1_(0), x2_(0), y2_(0), vertex_pool_(sizeof(vertex_t)), vert_head_(nullptr),
      vert_tail_(nullptr), vert_count_(0), triangle_pool_(sizeof(triangle_t)), tri_head_(nullptr),
      tri_tail_(nullptr), tri_count_(0), delaunay_(delaunay), position_(&triangle_t::position_64),
      width_(kWidth64), depth_(0), out_of_memory_(false), changes_(0) {}

triangulator_t::triangulator_t(vxlong x1, vxlong y1, vxlong x2, vxlong y2, int delaunay)
    : triangulator_t(delaunay) {
  init(x1, y1, x2, y2);
}

triangulator_t::~triangulator_t() = default;  // the pools free their extents

// Call this before changing the mesh, with the number of items the change will take. A split then
// cannot run out half way, and out_of_memory_ stays set for the caller to find.
bool triangulator_t::reserve(unsigned vertices, unsigned triangles) {
  if (vertex_pool_.reserve(vertices) && triangle_pool_.reserve(triangles)) return true;
  out_of_memory_ = true;
  return false;
}

vertex_t* triangulator_t::new_Vertex(vxlong x, vxlong y, float z, vxlong id) {
  vertex_t* v = static_cast<vertex_t*>(vertex_pool_.take());
  v->x = x, v->y = y, v->z = z, v->id = id;
  v->triangle = nullptr, v->side = 0, v->uses = 0;
  v->next = nullptr, v->prev = vert_tail_;
  (vert_tail_ ? vert_tail_->next : vert_head_) = v;
  vert_tail_ = v;
  ++vert_count_;
  grid_.setAt(x, y, v);
  return v;
}

void triangulator_t::list_add(triangle_t* t) {
  t->next = nullptr, t->prev = tri_tail_;
  (tri_tail_ ? tri_tail_->next : tri_head_) = t;
  tri_tail_ = t;
  ++tri_count_;
}

void triangulator_t::list_del(triangle_t* t) {
  (t->prev ? t->prev->next : tri_head_) = t->next;
  (t->next ? t->next->prev : tri_tail_) = t->prev;
  --tri_count_;
}

// The zeroed memory gives null neighbours, back index 0 and no marks. changes_ counts mesh
// changes, by which cPoliPoligTriang notices that a hand-out in progress is out of date.
triangle_t* triangulator_t::new_Triangle() {
  ++changes_;
  triangle_t* t = static_cast<triangle_t*>(triangle_pool_.take());
  std::memset(t, 0, sizeof *t);
  list_add(t);
  return t;
}

void triangulator_t::del_Triangle(triangle_t* t) {
  ++changes_;
  list_del(t);
  triangle_pool_.release(t);
}

// Returns the items to the pools, which keep their extents. The grid still holds the old vertices
// afterwards: find_triangle must therefore test tri_head_ before it looks there, and init resets
// the grid.
void triangulator_t::clear() {
  ++changes_;
  // Everything goes back at once: no unlinking item by item.
  for (triangle_t *t = tri_head_, *next; t; t = next) next = t->next, triangle_pool_.release(t);
  for (vertex_t *v = vert_head_, *next; v; v = next) next = v->next, vertex_pool_.release(v);
  tri_head_ = tri_tail_ = nullptr;
  vert_head_ = vert_tail_ = nullptr;
  tri_count_ = vert_count_ = 0;
  overflow_.clear();
}

bool triangulator_t::init(vxlong x1, vxlong y1, vxlong x2, vxlong y2) {
  clear();
  x1_ = x1, y1_ = y1, x2_ = x2, y2_ = y2;
  grid_.reset(x1, y1, x2, y2);
  // Subtracting unsigned is defined for any coordinates; a span too wide for vxlong wraps
  // negative, fails both tests below and gets the widest predicates.
  vxlong w = vxlong(vxulong(x2) - vxulong(x1)), h = vxlong(vxulong(y2) - vxulong(y1));
  // Spans up to 32767 keep even a sum of two products within 32 bits: 2 * 32767 * 32767 =
  // 2147352578, just under 2147483647. Longer positive spans fit 64 bits in the same way.
  if (w >= 1 && h >= 1 && w < 32768 && h < 32768) {
    width_ = kWidth16, position_ = &triangle_t::position_16;
  } else if (w >= 1 && h >= 1) {
    width_ = kWidth32, position_ = &triangle_t::position_32;
  } else {
    width_ = kWidth64, position_ = &triangle_t::position_64;
  }
  if (!reserve(4, 2)) return false;
  float z = corner_height();
  vertex_t* k1 = new_Vertex(x1, y2, z, 0);
  vertex_t* k2 = new_Vertex(x2, y1, z, 0);
  vertex_t* k3 = new_Vertex(x1, y1, z, 0);
  vertex_t* k4 = new_Vertex(x2, y2, z, 0);
  // Both triangles are stored clockwise with the shared diagonal as edge 0, so the zero back index
  // left by new_Triangle is already right on both sides. The diagonal's ends k1 and k2 belong to
  // two triangles each, hence their uses of 2.
  triangle_t* a = new_Triangle();
  triangle_t* b = new_Triangle();
  a->v[0] = k3, a->v[1] = k1, a->v[2] = k2, a->n[0] = b;
  b->v[0] = k4, b->v[1] = k2, b->v[2] = k1, b->n[0] = a;
  k1->uses = k2->uses = 2;
  k3->uses = k4->uses = 1;
  k1->triangle = k2->triangle = k3->triangle = a;
  k4->triangle = b;
  return true;
}

// ---- predicates ----------------------------------------------------------

int triangulator_t::orient_at(const vertex_t* a, const vertex_t* b, vxlong px, vxlong py) const {
  switch (width_) {
    case kWidth16: return vx_exact::orient<vx_exact::width_16>(a->x, a->y, b->x, b->y, px, py);
    case kWidth32: return vx_exact::orient<vx_exact::width_32>(a->x, a->y, b->x, b->y, px, py);
    default: return vx_exact::orient<vx_exact::width_64>(a->x, a->y, b->x, b->y, px, py);
  }
}

int triangulator_t::orient(const vertex_t* a, const vertex_t* b, const vertex_t* p) const {
  return orient_at(a, b, p->x, p->y);
}

int triangulator_t::incircle(const vertex_t* a, const vertex_t* b, const vertex_t* d,
                             const vertex_t* g) const {
  switch (width_) {
    case kWidth16:
      return vx_exact::skvortsov<vx_exact::width_16>(a->x, a->y, b->x, b->y, d->x, d->y, g->x, g->y);
    case kWidth32:
      return vx_exact::skvortsov<vx_exact::width_32>(a->x, a->y, b->x, b->y, d->x, d->y, g->x, g->y);
    default:
      return vx_exact::skvortsov<vx_exact::width_64>(a->x, a->y, b->x, b->y, d->x, d->y, g->x, g->y);
  }
}

// ---- point location ------------------------------------------------------

triangle_t* triangulator_t::find_triangle(vxlong x, vxlong y, unsigned& where) {
  if (x < x1_ || x > x2_ || y < y1_ || y > y2_ || !tri_head_) return nullptr;
  vertex_t* s = grid_.getAt(x, y);
  if (!s || !s->triangle) return find_triangle(tri_head_, 0, x, y, where);
  return find_triangle(s->triangle, unsigned(s->triangle->index_of(s)), x, y, where);
}

// Steps from triangle to triangle across an edge that has the point strictly on its far side,
// until no such edge is left. A missing neighbour means the point is outside the mesh; the walk
// then returns null and leaves where untouched.
template <class Pos>
triangle_t* triangulator_t::walk(triangle_t* t, unsigned c, Pos pos, unsigned& where) const {
  unsigned order[3] = {pv(c), nx(c), c};
  // A walk can circle in a mesh that is not Delaunay; past this many steps
  // the location falls back to a scan of every triangle.
  for (vxulong steps = 0; steps <= tri_count_ + 8; ++steps) {
    unsigned code = pos(t);
    if (!(code & 0x70)) {
      where = kWhere[code];
      return where == 7 ? nullptr : t;
    }
    // When the point is beyond two edges, order decides which is crossed. It is rebuilt from j,
    // the crossed edge's number in the next triangle, because corner numbers do not carry over.
    unsigned k = 0;
    while (!(code & (16u << order[k]))) ++k;
    unsigned e = order[k];
    triangle_t* next = t->n[e];
    if (!next) return nullptr;
    unsigned j = t->edge[e] & triangle_t::kBackIndex;
    if (k == 0) order[0] = nx(j), order[1] = j, order[2] = pv(j);
    else if (k == 1) order[0] = j, order[1] = pv(j), order[2] = nx(j);
    else order[0] = pv(j), order[1] = nx(j), order[2] = j;
    t = next;
  }
  for (t = tri_head_; t; t = t->next) {
    unsigned code = pos(t);
    if (!(code & 0x70) && code != 7) {
      where = kWhere[code];
      return t;
    }
  }
  return nullptr;
}

triangle_t* triangulator_t::find_triangle(triangle_t* t, unsigned c, vxlong x, vxlong y,
                                          unsigned& where) {
  return walk(t, c, [&](const triangle_t* at) { return position(at, x, y); }, where);
}

triangle_t* triangulator_t::find_triangle(triangle_t* t, unsigned c, double x, double y,
                                          unsigned& where) {
  return walk(t, c, [&](const triangle_t* at) { return at->position(x, y); }, where);
}

// ---- splits and flips ----------------------------------------------------

vertex_t* triangulator_t::add_vertex(vxlong x, vxlong y, float z, vxlong minEdge, vxlong,
                                     vxlong id) {
  unsigned where = 7;
  triangle_t* t = find_triangle(x, y, where);
  if (!t) return nullptr;
  // A point on an existing vertex makes no new one: the vertex takes the new height and id and is
  // returned, so a caller may get back a vertex it already holds.
  if (where < 3) {
    vertex_t* v = t->v[where];
    v->z = z, v->id = id;
    return v;
  }
  if (minEdge) {
    for (unsigned i = 0; i < 3; ++i)
      if (chebyshev(t->v[nx(i)], t->v[pv(i)]) <= uint32_t(minEdge)) return nullptr;
  }
  // Four triangles cover the worse case: add_diamond makes four halves before it releases the two
  // triangles they replace, while an inner point needs two.
  if (!reserve(1, 4)) return nullptr;
  vertex_t* v = new_Vertex(x, y, z, id);
  if (where == 6) add_vertex(v, t, nullptr);
  else add_diamond(v, t, where - 3, nullptr);
  if (delaunay_) delaunay(v);
  return v;
}

// Splits t around an inner point. t itself becomes (v, b, e), t1 is (a, v, e) and t2 is (a, b, v),
// so each outer edge keeps its number and the neighbours' back indices stay valid; just two
// neighbour pointers need changing.
void triangulator_t::add_vertex(vertex_t* v, triangle_t* t, triangle_t** out) {
  vertex_t *a = t->v[0], *b = t->v[1], *e = t->v[2];
  triangle_t *na = t->n[0], *nb = t->n[1], *ne = t->n[2];
  uint8_t ba = t->edge[0], bb = t->edge[1], be = t->edge[2];
  list_del(t);
  list_add(t);
  triangle_t* t1 = new_Triangle();
  triangle_t* t2 = new_Triangle();
  t->v[0] = v;
  t->n[1] = t1, t->n[2] = t2;
  t->edge[1] = 0, t->edge[2] = 0;
  t1->v[0] = a, t1->v[1] = v, t1->v[2] = e;
  t1->n[0] = t, t1->n[1] = nb, t1->n[2] = t2;
  t1->edge[0] = 1, t1->edge[1] = bb, t1->edge[2] = 1;
  t2->v[0] = a, t2->v[1] = b, t2->v[2] = v;
  t2->n[0] = t, t2->n[1] = t1, t2->n[2] = ne;
  t2->edge[0] = 2, t2->edge[1] = 2, t2->edge[2] = be;
  t1->mark = t2->mark = t->mark;
  (void)na, (void)ba;  // edge 0 and its neighbour stay with t
  if (nb) nb->n[bb & triangle_t::kBackIndex] = t1;
  if (ne) ne->n[be & triangle_t::kBackIndex] = t2;
  v->uses = 3;
  ++a->uses, ++b->uses, ++e->uses;
  v->triangle = t;
  a->triangle = t1;
  if (out) out[0] = t, out[1] = t1, out[2] = t2;
}

// Replaces x by (apex, x.v[k+1], v) and (apex, v, x.v[k+2]) at the same
// corner positions; edge k of both halves keeps x's byte, its neighbour is
// linked by the caller.
void triangulator_t::halve(triangle_t* x, unsigned k, vertex_t* v, triangle_t*& a, triangle_t*& b) {
  const unsigned k1 = nx(k), k2 = pv(k);
  vertex_t *r = x->v[k], *p = x->v[k1], *q = x->v[k2];
  a = new_Triangle();
  b = new_Triangle();
  a->v[k] = r, a->v[k1] = p, a->v[k2] = v;
  b->v[k] = r, b->v[k1] = v, b->v[k2] = q;
  a->edge[k] = b->edge[k] = x->edge[k];
  a->n[k1] = b, a->edge[k1] = uint8_t(k2);
  b->n[k2] = a, b->edge[k2] = uint8_t(k1);
  a->n[k2] = x->n[k2], a->edge[k2] = x->edge[k2];
  b->n[k1] = x->n[k1], b->edge[k1] = x->edge[k1];
  if (a->n[k2]) a->n[k2]->n[a->edge[k2] & triangle_t::kBackIndex] = a;
  if (b->n[k1]) b->n[k1]->n[b->edge[k1] & triangle_t::kBackIndex] = b;
  a->mark = b->mark = x->mark;
  ++r->uses;
  // p, q and r may have pointed to x, which the caller deletes, so all three get a half that
  // contains them. p and q swap x for one half, so r alone gains a use.
  r->triangle = p->triangle = a;
  q->triangle = b;
}

// Splits edge k of t at v. The halves across it pair up crosswise, ta with ub and tb with ua,
// because both triangles are stored clockwise and so run along the shared edge in opposite
// directions. Without a neighbour v lies on the border and has two triangles instead of four.
void triangulator_t::add_diamond(vertex_t* v, triangle_t* t, unsigned k, triangle_t** out) {
  triangle_t* u = t->n[k];
  triangle_t *ta, *tb;
  halve(t, k, v, ta, tb);
  v->uses = 2;
  v->triangle = ta;
  if (out) out[0] = ta, out[1] = tb;
  if (u) {
    triangle_t *ua, *ub;
    halve(u, t->edge[k] & triangle_t::kBackIndex, v, ua, ub);
    ta->n[k] = ub, tb->n[k] = ua;
    ua->n[tb->edge[k] & triangle_t::kBackIndex] = tb;
    ub->n[ta->edge[k] & triangle_t::kBackIndex] = ta;
    v->uses = 4;
    if (out) out[2] = ua, out[3] = ub;
    del_Triangle(u);
  }
  del_Triangle(t);
}

// Replaces the diagonal b-c by a-g inside the same two triangles, so it allocates nothing. t
// becomes (a, b, g) and u becomes (g, c, a). The edge needs a neighbour, and the quadrilateral
// must be strictly convex, or a result would turn the wrong way or have no area.
void triangulator_t::flip(triangle_t* t, unsigned e) {
  ++changes_;
  const unsigned e1 = nx(e), e2 = pv(e);
  triangle_t* u = t->n[e];
  const unsigned k = t->edge[e] & triangle_t::kBackIndex, k1 = nx(k), k2 = pv(k);
  vertex_t *a = t->v[e], *b = t->v[e1], *c = t->v[e2], *g = u->v[k];
  triangle_t* x1 = t->n[e1];
  triangle_t* y1 = u->n[k1];
  uint8_t bx1 = t->edge[e1], by1 = u->edge[k1];
  uint8_t dt = t->edge[e] & ~triangle_t::kBackIndex, du = u->edge[k] & ~triangle_t::kBackIndex;
  // Replacing one corner in each triangle leaves edges a-b and c-g at their numbers. b-g moves
  // from u to t and a-c from t to u, so the neighbours there need both a new pointer and a new
  // back index.
  t->v[e2] = g;
  u->v[k2] = a;
  t->n[e] = y1, t->edge[e] = by1;
  if (y1) {
    unsigned j = by1 & triangle_t::kBackIndex;
    y1->n[j] = t, y1->edge[j] = uint8_t((y1->edge[j] & ~triangle_t::kBackIndex) | e);
  }
  u->n[k] = x1, u->edge[k] = bx1;
  if (x1) {
    unsigned j = bx1 & triangle_t::kBackIndex;
    x1->n[j] = u, x1->edge[j] = uint8_t((x1->edge[j] & ~triangle_t::kBackIndex) | k);
  }
  t->n[e1] = u, t->edge[e1] = uint8_t(dt | k1);
  u->n[k1] = t, u->edge[k1] = uint8_t(du | e1);
  ++a->uses, ++g->uses, --b->uses, --c->uses;
  a->triangle = b->triangle = t;
  c->triangle = g->triangle = u;
}

// ---- Delaunay restoration ------------------------------------------------

void triangulator_t::queue(stack_t& s, triangle_t* t, unsigned i) {
  // The low three bits of mark name the edges waiting and kQueued says the triangle is already
  // listed, so it is pushed once however many edges wait. If the neighbour is listed, the bit goes
  // there instead, and the edge is not queued from both sides. Constrained and border edges may
  // not be flipped and are left out.
  if (t->edge[i] & triangle_t::kConstrained) return;
  triangle_t* o = t->n[i];
  if (!o) return;
  if (o->mark & triangle_t::kQueued) {
    o->mark |= uint8_t(1u << (t->edge[i] & triangle_t::kBackIndex));
    return;
  }
  if (!(t->mark & triangle_t::kQueued)) {
    if (s.top + 1 >= stack_t::kSize) {
      s.recursive(t, i, this);
      return;
    }
    s.items[++s.top] = t;
  }
  t->mark |= uint8_t(triangle_t::kQueued | (1u << i));
}

// Takes a triangle for which the caller's stack has no room. Below kMaxDepth a fresh stack is
// worked off at once in a nested call; at that depth the triangle goes on overflow_. If the list
// cannot grow, the mark is cleared so that the triangle can be queued again later.
void triangulator_t::stack_t::recursive(triangle_t* t, unsigned edge, triangulator_t* owner) {
  t->mark |= uint8_t(triangle_t::kQueued | (1u << edge));
  if (owner->depth_ >= kMaxDepth) {
    try {
      owner->overflow_.push_back(t);
    } catch (...) {
      VxRethrowUnlessNoMemory();
      t->mark = 0;
      owner->out_of_memory_ = true;
    }
    return;
  }
  stack_t fresh;
  fresh.items[++fresh.top] = t;
  ++owner->depth_;
  owner->delaunay(fresh);
  --owner->depth_;
}

// Takes the waiting edges one at a time until the stack is empty. Cocircular points count as
// settled in skvortsov; otherwise two equally good diagonals could be flipped back and forth
// without end.
template <class W>
void triangulator_t::restore(stack_t& s) {
  while (s.top >= 0) {
    triangle_t* t = s.items[s.top];
    if (!(t->mark & 7)) {
      t->mark = 0;
      --s.top;
      continue;
    }
    unsigned e = (t->mark & 1) ? 0 : (t->mark & 2) ? 1 : 2;
    t->mark &= uint8_t(~(1u << e));
    // Popped before the check, so that queue may push t again after a flip; kQueued must go with
    // it.
    if (!(t->mark & 7)) t->mark = 0, --s.top;
    triangle_t* u = t->n[e];
    if (!u || (t->edge[e] & triangle_t::kConstrained)) continue;
    unsigned k = t->edge[e] & triangle_t::kBackIndex;
    const vertex_t *a = t->v[e], *b = t->v[nx(e)], *d = t->v[pv(e)], *g = u->v[k];
    if (vx_exact::skvortsov<W>(a->x, a->y, b->x, b->y, d->x, d->y, g->x, g->y)) continue;
    // The flip renumbers edges, so the old bits no longer name the same ones. The four outer edges
    // are queued anew, the new diagonal is not.
    t->mark &= uint8_t(~7u);
    u->mark &= uint8_t(~7u);
    flip(t, e);
    queue(s, t, e);
    queue(s, t, pv(e));
    queue(s, u, k);
    queue(s, u, pv(k));
  }
}

void triangulator_t::delaunay(stack_t& s) {
  switch (width_) {
    case kWidth16: return restore<vx_exact::width_16>(s);
    case kWidth32: return restore<vx_exact::width_32>(s);
    default: return restore<vx_exact::width_64>(s);
  }
}

// An entry without kQueued was settled by an earlier pass. Checks started here may add entries,
// and the loop takes those as well.
void triangulator_t::drain_overflow() {
  while (!overflow_.empty()) {
    triangle_t* t = overflow_.back();
    overflow_.pop_back();
    if (!(t->mark & triangle_t::kQueued)) continue;
    stack_t s;
    s.items[++s.top] = t;
    delaunay(s);
  }
}

void triangulator_t::delaunay(vertex_t* v) {
  triangle_t* start = v->triangle;
  if (!start) return;
  stack_t s;
  // The star is queued before any flip so the walk sees a stable mesh; what
  // does not fit on the stack waits on the overflow list.
  int saved = depth_;
  depth_ = kMaxDepth;
  triangle_t* t = start;
  bool closed = false;
  for (vxulong guard = 0; guard <= tri_count_; ++guard) {
    unsigned c = unsigned(t->index_of(v));
    queue(s, t, c);
    t = t->n[nx(c)];
    if (!t || t == start) {
      closed = t != nullptr;
      break;
    }
  }
  t = closed ? nullptr : start;
  for (vxulong guard = 0; t && guard <= tri_count_; ++guard) {
    t = t->n[pv(unsigned(t->index_of(v)))];
    if (t) queue(s, t, unsigned(t->index_of(v)));
  }
  depth_ = saved;
  delaunay(s);
  drain_overflow();
}

// ---- constrained edges ---------------------------------------------------

namespace {

// Calls f(t, corner) for the triangles around v, one way and then, when the
// star is open, the other way, until f returns true.
template <class F>
triangle_t* around(const vertex_t* v, vxulong limit, F f) {
  triangle_t* start = v->triangle;
  if (!start) return nullptr;
  triangle_t* t = start;
  for (vxulong guard = 0; guard <= limit; ++guard) {
    unsigned c = unsigned(t->index_of(v));
    if (f(t, c)) return t;
    t = t->n[nx(c)];
    if (!t) break;
    if (t == start) return nullptr;
  }
  t = start;
  for (vxulong guard = 0; guard <= limit; ++guard) {
    t = t->n[pv(unsigned(t->index_of(v)))];
    if (!t) return nullptr;
    if (f(t, unsigned(t->index_of(v)))) return t;
  }
  return nullptr;
}

}  // namespace

bool triangulator_t::find_rib(vertex_t* a, vertex_t* b, triangle_t*& t, unsigned& edge) const {
  t = around(a, tri_count_, [&](triangle_t* x, unsigned c) {
    if (x->v[nx(c)] == b) edge = pv(c);
    else if (x->v[pv(c)] == b) edge = nx(c);
    else return false;
    return true;
  });
  return t != nullptr;
}

// The triangle at cur whose corner holds the direction towards target.
bool triangulator_t::find_wedge(vertex_t* cur, const vertex_t* target, triangle_t*& t,
                                unsigned& corner) const {
  t = around(cur, tri_count_, [&](triangle_t* x, unsigned c) {
    // With clockwise storage the wedge lies right of the line from cur to the next corner and left
    // of the one to the previous corner. Both bounds are included, so a target exactly along an
    // edge is found too, and edge_from tests for that case first.
    if (orient(cur, x->v[nx(c)], target) > 0 || orient(cur, x->v[pv(c)], target) < 0) return false;
    corner = c;
    return true;
  });
  return t != nullptr;
}

// Marks the piece from->to as constrained; t and edge return the triangle on
// its right and the piece's index there.
bool triangulator_t::mark_piece(vertex_t* from, vertex_t* to, unsigned flags, triangle_t*& t,
                                unsigned& e) {
  if (!find_rib(from, to, t, e)) return false;
  bool right = t->v[nx(e)] == from;  // stored clockwise: the edge runs from->to in t
  triangle_t* o = t->n[e];
  unsigned bits = triangle_t::kConstrained | (flags & triangle_t::kFlags);
  // find_rib returns whichever side it meets first, so the labels depend on right: the triangle
  // left of from->to gets kLeft and its far corner side 1, the other triangle's far corner side 2.
  t->edge[e] = uint8_t((t->edge[e] & triangle_t::kBackIndex) | bits | (right ? 0 : triangle_t::kLeft));
  if (t->v[e]->side != 3) t->v[e]->side = right ? 2 : 1;
  if (o) {
    unsigned j = t->edge[e] & triangle_t::kBackIndex;
    o->edge[j] = uint8_t(e | bits | (right ? triangle_t::kLeft : 0));
    if (o->v[j]->side != 3) o->v[j]->side = right ? 1 : 2;
  }
  return true;
}

// Collects, as vertex pairs, the unconstrained edges crossed by cur->target
// starting with edge c of t. Returns 0 with end set to the first vertex met
// on the segment, 1 with (t, c) the first constrained edge crossed, -1 on a
// broken mesh.
int triangulator_t::walk_crossings(vertex_t* cur, vertex_t* target, triangle_t*& t, unsigned& c,
                                   vertex_t*& end) {
  crossings_.clear();
  for (vxulong guard = 0; guard <= tri_count_; ++guard) {
    if (t->edge[c] & triangle_t::kConstrained) return 1;
    // p stays left of the line cur-target and q right of it. The next vertex s replaces the one on
    // its own side, which is why a left s leads on through the edge opposite p, pv(k), and a right
    // s through nx(k).
    vertex_t *p = t->v[nx(c)], *q = t->v[pv(c)];
    crossings_.push_back(rib_t(p, q));
    triangle_t* u = t->n[c];
    if (!u) return -1;
    unsigned k = t->edge[c] & triangle_t::kBackIndex;
    vertex_t* s = u->v[k];
    int o = s == target ? 0 : orient(cur, target, s);
    if (o == 0) {
      end = s;
      return 0;
    }
    t = u;
    c = o > 0 ? pv(k) : nx(k);
  }
  return -1;
}

// Flips the collected crossings away until the edge cur-end exists; each
// new diagonal that no longer crosses is kept for the Delaunay check.
bool triangulator_t::flip_crossings(vertex_t* cur, vertex_t* end) {
  size_t head = 0;
  // Postponed edges go to the back of the list, so the loop needs a bound: 3 crossings allow 64 +
  // 4 * 9 = 100 attempts before it gives up with false.
  size_t budget = 64 + 4 * crossings_.size() * crossings_.size();
  while (head < crossings_.size()) {
    if (budget-- == 0) return false;
    rib_t rib = crossings_[head++];
    triangle_t* t;
    unsigned e;
    // Edges are kept as vertex pairs and looked up again here, because earlier flips may have
    // moved them to other triangles and numbers.
    if (!find_rib(rib.first, rib.second, t, e) || !t->n[e]) return false;
    triangle_t* u = t->n[e];
    vertex_t* r = t->v[e];
    vertex_t* s = u->v[t->edge[e] & triangle_t::kBackIndex];
    // The quadrilateral is strictly convex when the rib's ends lie on opposite sides of r-s; a
    // product of 0 means an end on that line, and a flip would make a triangle without area.
    int op = orient(r, s, rib.first), oq = orient(r, s, rib.second);
    if (op * oq >= 0) {
      crossings_.push_back(rib);  // not convex yet: later flips will make it so
    } else {
      flip(t, e);
      bool crosses = r != cur && s != cur && r != end && s != end &&
                     orient(cur, end, r) * orient(cur, end, s) < 0;
      if (crosses) crossings_.push_back(rib_t(r, s));
      else new_ribs_.push_back(rib_t(r, s));
    }
    if (head > 1024 && head * 2 > crossings_.size()) {
      crossings_.erase(crossings_.begin(), crossings_.begin() + long(head));
      head = 0;
    }
  }
  return true;
}

// Every triangle of the region re-made for a new piece has the piece or a
// flipped diagonal among its edges; their edges are checked.
void triangulator_t::restore_ribs(vertex_t* from, vertex_t* to) {
  if (delaunay_) {
    stack_t s;
    int saved = depth_;
    depth_ = kMaxDepth;  // queue only: the mesh must stay still while we look ribs up
    new_ribs_.push_back(rib_t(from, to));
    for (const rib_t& rib : new_ribs_) {
      triangle_t* t;
      unsigned e;
      if (!find_rib(rib.first, rib.second, t, e)) continue;
      triangle_t* sides[2] = {t, t->n[e]};
      for (triangle_t* x : sides)
        for (unsigned i = 0; x && i < 3; ++i) queue(s, x, i);
    }
    depth_ = saved;
    delaunay(s);
    drain_overflow();
  }
  new_ribs_.clear();
}

// A constraint crossed at edge c of t: returns the vertex the new edge heads
// for first, made at the rounded crossing point when it is not an end of the
// crossed edge.
vertex_t* triangulator_t::cut_constraint(vertex_t* cur, vertex_t* goal, triangle_t* t, unsigned c) {
  vertex_t *p = t->v[nx(c)], *q = t->v[pv(c)];
  triangle_t* u = t->n[c];
  if (!u) return nullptr;
  // c1 and c2 measure how far p and q lie from the line cur-goal, with opposite signs; f is the
  // crossing's share of the way from p to q. c1 = -6 and c2 = 2 give 0.75; for p (0, 0) and q (10,
  // 3) that is (7.5, 2.25), rounded to (8, 2).
  double c1 = (double(p->x) - cur->x) * (double(goal->y) - cur->y) -
              (double(p->y) - cur->y) * (double(goal->x) - cur->x);
  double c2 = (double(q->x) - cur->x) * (double(goal->y) - cur->y) -
              (double(q->y) - cur->y) * (double(goal->x) - cur->x);
  double f = c1 / (c1 - c2);
  vxlong wx = vxlong(std::round(p->x + (double(q->x) - p->x) * f));
  vxlong wy = vxlong(std::round(p->y + (double(q->y) - p->y) * f));
  if (wx == p->x && wy == p->y) return p;
  if (wx == q->x && wy == q->y) return q;
  vertex_t* r = t->v[c];
  vertex_t* s = u->v[t->edge[c] & triangle_t::kBackIndex];
  // The crossed constraint bends through W only when all four new triangles
  // keep their turn; otherwise the new edge bends through the nearer end.
  bool fits = orient_at(r, p, wx, wy) < 0 && orient_at(q, r, wx, wy) < 0 &&
              orient_at(s, q, wx, wy) < 0 && orient_at(p, s, wx, wy) < 0;
  if (!fits) {
    double dp = std::hypot(double(p->x) - goal->x, double(p->y) - goal->y);
    double dq = std::hypot(double(q->x) - goal->x, double(q->y) - goal->y);
    return dp <= dq ? p : q;
  }
  if (!reserve(1, 4)) return nullptr;
  vertex_t* w = new_Vertex(wx, wy, goal->z, goal->id);
  w->side = 3;
  // halve gives both parts the edge byte of the crossed constraint, so the constraint stays in
  // force on either side of w.
  add_diamond(w, t, c, nullptr);
  delaunay(w);
  return w;
}

// Works along the edge piece by piece. target is the vertex headed for now: goal, or a bend chosen
// by cut_constraint, after which goal becomes the target again. The budget ends the loop with null
// if goal is not reached.
vertex_t* triangulator_t::edge_from(vertex_t* cur, vertex_t* goal, unsigned flags, trace_cb cb,
                                    void* ctx) {
  vertex_t* target = goal;
  for (vxulong budget = 64 + 8 * vert_count_; budget > 0; --budget) {
    if (cur == target) {
      if (target == goal) return goal;
      target = goal;
      continue;
    }
    triangle_t* t;
    unsigned c;
    if (!find_wedge(cur, target, t, c)) return nullptr;
    vertex_t *p = t->v[nx(c)], *q = t->v[pv(c)];
    vertex_t* next;
    // An edge already lying on the line to target is used as it stands. Its other end may come
    // before target, in which case the loop goes on from there.
    if (p == target || orient(cur, p, target) == 0) {
      next = p;
    } else if (q == target || orient(cur, q, target) == 0) {
      next = q;
    } else {
      int found = walk_crossings(cur, target, t, c, next);
      if (found < 0) return nullptr;
      if (found > 0) {
        target = cut_constraint(cur, target, t, c);
        if (!target) return nullptr;
        continue;
      }
      if (!flip_crossings(cur, next)) return nullptr;
    }
    next->z = goal->z, next->id = goal->id;
    next->side = 3;
    triangle_t* at;
    unsigned e;
    if (!mark_piece(cur, next, flags, at, e)) return nullptr;
    if (cb && next != goal) cb(ctx, at, e);
    // Marking comes first, so that the Delaunay check cannot flip the new piece away.
    restore_ribs(cur, next);
    cur = next;
  }
  return nullptr;
}

// The point goes in first, so its vertex stays in the mesh even when the edge cannot be made and
// null is returned. A point that lands on from adds no edge.
vertex_t* triangulator_t::add_edge(vertex_t* from, vxlong x, vxlong y, float z, unsigned flags,
                                   vxlong id, trace_cb cb, void* ctx) {
  vertex_t* v = add_vertex(x, y, z, 0, 0, id);
  if (!v) return nullptr;
  v->side = 3;
  if (v == from) return v;
  if (!from || !from->triangle) return nullptr;
  try {
    return edge_from(from, v, (flags << 2) & triangle_t::kFlags, cb, ctx);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    // Every change made so far left a whole mesh; only this edge is missing.
    out_of_memory_ = true;
    crossings_.clear();
    new_ribs_.clear();
    return nullptr;
  }
}

// ---- face tracing --------------------------------------------------------

// Among the constrained edges at a, the one on the line towards b (exactly),
// else the one closest to that direction (a piece bent through a vertex).
vertex_t* triangulator_t::first_piece(vertex_t* a, const vertex_t* b) const {
  if (!a || !b) return nullptr;
  const double bx = double(b->x) - a->x, by = double(b->y) - a->y;
  vertex_t* best = nullptr;
  // Lies below any cosine, so the first constrained edge is taken whatever its direction; an edge
  // exactly on the line gets 2.0, above any cosine, and stops the search.
  double best_cos = -2.0;
  auto consider = [&](vertex_t* w) {
    const double wx = double(w->x) - a->x, wy = double(w->y) - a->y;
    const double dot = wx * bx + wy * by;
    if (orient(a, b, w) == 0 && dot > 0) {
      best = w, best_cos = 2.0;
      return true;
    }
    const double c = dot / (std::hypot(wx, wy) * std::hypot(bx, by));
    if (c > best_cos) best = w, best_cos = c;
    return false;
  };
  around(a, tri_count_, [&](triangle_t* x, unsigned c) {
    if ((x->edge[pv(c)] & triangle_t::kConstrained) && consider(x->v[nx(c)])) return true;
    return (x->edge[nx(c)] & triangle_t::kConstrained) && consider(x->v[pv(c)]);
  });
  return best;
}

// Visits the face lying right of a->b; GetFirstTriang passes the first side reversed and so gets
// the face on its left. Returns -1 for missing arguments, -2 without a triangle there, -3 when the
// side is neither constrained nor on the border, and -4 once the fill has started, even if memory
// ran out.
int triangulator_t::trace_edge(vertex_t* a, vertex_t* b, face_cb cb, void* ctx) {
  if (!a || !b || !cb) return -1;
  triangle_t* start = around(a, tri_count_, [&](triangle_t* x, unsigned c) { return x->v[nx(c)] == b; });
  if (!start) return -2;
  unsigned e = pv(unsigned(start->index_of(a)));
  if (start->n[e] && !(start->edge[e] & triangle_t::kConstrained)) return -3;
  for (triangle_t* t = tri_head_; t; t = t->next) t->mark = 0;
  // An explicit heap stack: a face of any size is filled without nesting.
  try {
    vx_vector<triangle_t*> todo;
    todo.reserve(256);
    auto visit = [&](triangle_t* t) {
      // Marking on entry puts a triangle on the list at most once. Bits 0 to 2 note the edges that
      // close the face, so edges 0 and 2 give bounds 5.
      t->mark = triangle_t::kQueued;
      for (unsigned i = 0; i < 3; ++i)
        if (!t->n[i] || (t->edge[i] & triangle_t::kConstrained)) t->mark |= uint8_t(1u << i);
      todo.push_back(t);
    };
    visit(start);
    while (!todo.empty()) {
      triangle_t* t = todo.back();
      todo.pop_back();
      for (unsigned i = 0; i < 3; ++i) {
        triangle_t* o = t->n[i];
        if (o && !(t->mark & (1u << i)) && !(o->mark & triangle_t::kQueued)) visit(o);
      }
    }
  } catch (...) {
    VxRethrowUnlessNoMemory();
    out_of_memory_ = true;
    for (triangle_t* t = tri_head_; t; t = t->next) t->mark = 0;
    return -4;
  }
  for (triangle_t* t = tri_head_; t; t = t->next) {
    if (t->mark & triangle_t::kQueued) {
      unsigned bounds = t->mark & 7u;
      // mark is cleared before the callback, because TriangleTraceFace stores kHandOut in it.
      t->mark = 0;
      cb(ctx, t, bounds);
    }
  }
  return -4;
}
