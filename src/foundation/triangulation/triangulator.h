// Incremental constrained Delaunay triangulation inside an axis-aligned box:
// extent pools for vertices and triangles, the refining start-point grid,
// point insertion, constrained edges and face tracing. Foundation layer.
#pragma once

#include <cstdint>
#include <utility>

#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"

struct triangle_t;

// A point of the triangulation; box corners carry the height bits 0x7FFFFFFF.
struct vertex_t {
  vertex_t* next;
  vertex_t* prev;
  vxlong x, y;
  float z;
  triangle_t* triangle;
  vxlong id;
  vxulong side;
  vxulong uses;
};

// A triangle stored clockwise (x right, y up); edge i is opposite vertex i.
struct triangle_t {
  // Edge bytes: kBackIndex, kFlags, kLeft, kConstrained. Mark byte: queued
  // edges (bits 0-2), kQueued, and kHandOut for a traced triangle the
  // polygon front end still has to hand out.
  enum { kBackIndex = 0x03, kFlags = 0x3C, kLeft = 0x40, kConstrained = 0x80, kQueued = 0x08, kHandOut = 0x10 };
  struct rect_t {
    vxlong x1, y1, x2, y2;
  };

  triangle_t* next;
  triangle_t* prev;
  vertex_t* v[3];
  triangle_t* n[3];
  uint8_t edge[3];
  uint8_t mark;

  // Position codes: bit i when the side value of edge i is >= 0, bit 4+i when > 0.
  unsigned position_16(vxlong x, vxlong y) const;
  unsigned position_32(vxlong x, vxlong y) const;
  unsigned position_64(vxlong x, vxlong y) const;
  unsigned position(double x, double y) const;
  // 0..2 a vertex, 3..5 on edge 0..2, 6 inside, 7 outside or degenerate.
  unsigned includes(vxlong x, vxlong y) const;
  void calc_box(rect_t& r) const;
  void mark_rib(unsigned edge, unsigned flags);
  void mark_rib_fwd(unsigned edge, unsigned flags);
  int index_of(const vertex_t* p) const { return v[0] == p ? 0 : v[1] == p ? 1 : v[2] == p ? 2 : -1; }
};

namespace QuickHeap {

// Extent pool of fixed-size items with a free list. Extents of 1024 items
// are added as needed and freed only by the destructor. Callers reserve
// before they change the mesh, so a failure never leaves it half-built.
class Pool {
 public:
  explicit Pool(unsigned item_size);
  ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  bool reserve(unsigned count);
  void* take();  // only after a successful reserve
  void release(void* item);
  bool AddExtent(unsigned count);

 private:
  unsigned size_;
  void* extents_;
  char* next_;
  unsigned left_;
  void* free_;
  unsigned free_count_;
};

// Test seam: after `count` more items are taken from any pool, every further
// reservation fails; a negative count removes the limit.
void set_take_limit(long count);

}  // namespace QuickHeap

// Start-point grid: each cell holds the vertex last inserted in it; the grid
// refines 2 x 2 whenever the insertion count reaches its threshold.
template <class T>
class lattice_t {
 public:
  lattice_t();
  ~lattice_t();
  lattice_t(const lattice_t&) = delete;
  lattice_t& operator=(const lattice_t&) = delete;

  void reset(vxlong x1, vxlong y1, vxlong x2, vxlong y2);
  // Without its cells (their allocation failed) the grid knows no start.
  T getAt(vxlong x, vxlong y) const { return cells_ ? cells_[index(x, y)] : T(); }
  void setAt(vxlong x, vxlong y, T value);
  bool expand();
  vxulong cells_per_side() const { return side_; }

 private:
  // The first block of cells is 0x40000 bytes whatever the pointer size:
  // 65,536 cells with 4-byte pointers, 32,768 with 8-byte ones. The grid
  // takes a bigger block when it outgrows it.
  static constexpr size_t kInitialCells = 0x40000 / sizeof(T);
  size_t index(vxlong x, vxlong y) const;

  vxlong ox_, oy_, fx_, fy_;
  vxlong cw_, ch_;
  vxulong threshold_, shift_, side_, count_, capacity_;
  T* cells_;
};

class triangulator_t {
 public:
  typedef unsigned (triangle_t::*position_fn)(vxlong, vxlong) const;
  typedef int (*trace_cb)(void*, triangle_t*, unsigned);
  typedef bool (*face_cb)(void*, triangle_t*, unsigned);

  explicit triangulator_t(int delaunay);
  triangulator_t(vxlong x1, vxlong y1, vxlong x2, vxlong y2, int delaunay);
  ~triangulator_t();
  triangulator_t(const triangulator_t&) = delete;
  triangulator_t& operator=(const triangulator_t&) = delete;

  bool init(vxlong x1, vxlong y1, vxlong x2, vxlong y2);
  void clear();
  vertex_t* add_vertex(vxlong x, vxlong y, float z, vxlong minEdge, vxlong unused, vxlong id);
  vertex_t* add_edge(vertex_t* from, vxlong x, vxlong y, float z, unsigned flags, vxlong id,
                     trace_cb cb, void* ctx);
  int trace_edge(vertex_t* a, vertex_t* b, face_cb cb, void* ctx);
  // The far end of the first piece of the constrained edge inserted from a
  // towards b: b itself unless later points split or bent it. Null when no
  // constrained edge leaves a.
  vertex_t* first_piece(vertex_t* a, const vertex_t* b) const;
  triangle_t* find_triangle(vxlong x, vxlong y, unsigned& where);
  triangle_t* find_triangle(triangle_t* start, unsigned corner, vxlong x, vxlong y, unsigned& where);
  // Locates a point between the integer grid points (in double precision).
  triangle_t* find_triangle(triangle_t* start, unsigned corner, double x, double y, unsigned& where);

  // Inspection for callers and tests.
  position_fn position_test() const { return position_; }
  triangle_t* first_triangle() const { return tri_head_; }
  vertex_t* first_vertex() const { return vert_head_; }
  vxulong triangle_count() const { return tri_count_; }
  vxulong vertex_count() const { return vert_count_; }
  // Counts every triangle made, dropped or flipped and every clear: equal
  // values mean an unchanged mesh.
  vxulong changes() const { return changes_; }
  bool out_of_memory() const { return out_of_memory_; }
  void reset_out_of_memory() { out_of_memory_ = false; }
  int orient(const vertex_t* a, const vertex_t* b, const vertex_t* p) const;
  int orient_at(const vertex_t* a, const vertex_t* b, vxlong px, vxlong py) const;
  int incircle(const vertex_t* a, const vertex_t* b, const vertex_t* d, const vertex_t* g) const;

 private:
  // The Delaunay work stack: 16 triangles, nesting when it overflows.
  struct stack_t {
    enum { kSize = 16 };
    int top = -1;
    triangle_t* items[kSize];
    void recursive(triangle_t* t, unsigned edge, triangulator_t* owner);
  };
  enum width_t { kWidth16, kWidth32, kWidth64 };
  typedef std::pair<vertex_t*, vertex_t*> rib_t;

  vertex_t* new_Vertex(vxlong x, vxlong y, float z, vxlong id);
  triangle_t* new_Triangle();
  void del_Triangle(triangle_t* t);
  bool reserve(unsigned vertices, unsigned triangles);
  void list_add(triangle_t* t);
  void list_del(triangle_t* t);
  unsigned position(const triangle_t* t, vxlong x, vxlong y) const { return (t->*position_)(x, y); }
  template <class Pos>
  triangle_t* walk(triangle_t* start, unsigned corner, Pos pos, unsigned& where) const;

  void add_vertex(vertex_t* v, triangle_t* t, triangle_t** out);
  void add_diamond(vertex_t* v, triangle_t* t, unsigned edge, triangle_t** out);
  void halve(triangle_t* x, unsigned edge, vertex_t* v, triangle_t*& a, triangle_t*& b);
  void flip(triangle_t* t, unsigned edge);
  void delaunay(vertex_t* v);
  void delaunay(stack_t& stack);
  template <class W>
  void restore(stack_t& stack);
  void queue(stack_t& stack, triangle_t* t, unsigned edge);
  void drain_overflow();

  bool find_rib(vertex_t* a, vertex_t* b, triangle_t*& t, unsigned& edge) const;
  bool find_wedge(vertex_t* cur, const vertex_t* target, triangle_t*& t, unsigned& corner) const;
  bool mark_piece(vertex_t* from, vertex_t* to, unsigned flags, triangle_t*& t, unsigned& edge);
  int walk_crossings(vertex_t* cur, vertex_t* target, triangle_t*& t, unsigned& edge, vertex_t*& end);
  vertex_t* cut_constraint(vertex_t* cur, vertex_t* goal, triangle_t* t, unsigned edge);
  bool flip_crossings(vertex_t* cur, vertex_t* end);
  void restore_ribs(vertex_t* from, vertex_t* to);
  vertex_t* edge_from(vertex_t* from, vertex_t* goal, unsigned flags, trace_cb cb, void* ctx);

  vxlong x1_, y1_, x2_, y2_;
  lattice_t<vertex_t*> grid_;
  QuickHeap::Pool vertex_pool_;
  vertex_t* vert_head_;
  vertex_t* vert_tail_;
  vxulong vert_count_;
  QuickHeap::Pool triangle_pool_;
  triangle_t* tri_head_;
  triangle_t* tri_tail_;
  vxulong tri_count_;
  int delaunay_;
  position_fn position_;
  width_t width_;
  int depth_;
  bool out_of_memory_;
  vxulong changes_;
  vx_vector<triangle_t*> overflow_;
  vx_vector<rib_t> crossings_;
  vx_vector<rib_t> new_ribs_;
};
