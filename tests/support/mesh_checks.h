// Test helpers that inspect a triangulator's mesh: finding points and edges,
// and checking the Delaunay property of every free interior edge.
#pragma once

#include <cstdint>

#include "foundation/triangulation/triangulator.h"

namespace vxtest {

inline vertex_t* vertex_at(const triangulator_t& tr, vxlong x, vxlong y) {
  for (vertex_t* v = tr.first_vertex(); v; v = v->next)
    if (v->x == x && v->y == y) return v;
  return nullptr;
}

// The edge byte of a-b as seen from any triangle holding it; -1 when absent.
inline int rib_byte(const triangulator_t& tr, const vertex_t* a, const vertex_t* b) {
  for (triangle_t* t = tr.first_triangle(); t; t = t->next)
    for (int i = 0; i < 3; ++i) {
      const vertex_t* p = t->v[(i + 1) % 3];
      const vertex_t* q = t->v[(i + 2) % 3];
      if ((p == a && q == b) || (p == b && q == a)) return t->edge[i];
    }
  return -1;
}

inline bool constrained(const triangulator_t& tr, vxlong ax, vxlong ay, vxlong bx, vxlong by) {
  vertex_t* a = vertex_at(tr, ax, ay);
  vertex_t* b = vertex_at(tr, bx, by);
  int byte = a && b ? rib_byte(tr, a, b) : -1;
  return byte >= 0 && (byte & triangle_t::kConstrained);
}

// True when the segment a-b is covered by a chain of constrained mesh edges
// lying on it.
inline bool covered(const triangulator_t& tr, vertex_t* a, vertex_t* b) {
  vertex_t* cur = a;
  for (int guard = 0; cur != b && guard < 100000; ++guard) {
    vertex_t* best = nullptr;
    for (vertex_t* w = tr.first_vertex(); w; w = w->next) {
      if (w == cur || tr.orient(a, b, w) != 0) continue;
      int64_t along = (int64_t(w->x) - cur->x) * (int64_t(b->x) - a->x) +
                      (int64_t(w->y) - cur->y) * (int64_t(b->y) - a->y);
      int64_t left = (int64_t(b->x) - w->x) * (int64_t(b->x) - a->x) +
                     (int64_t(b->y) - w->y) * (int64_t(b->y) - a->y);
      int byte = along > 0 && left >= 0 ? rib_byte(tr, cur, w) : -1;
      if (byte >= 0 && (byte & triangle_t::kConstrained)) best = w;
    }
    if (!best) return false;
    cur = best;
  }
  return cur == b;
}

// Every edge that is neither constrained nor on the border passes the
// angle-sum test from both sides.
inline bool delaunay_holds(const triangulator_t& tr) {
  for (triangle_t* t = tr.first_triangle(); t; t = t->next)
    for (int e = 0; e < 3; ++e) {
      triangle_t* u = t->n[e];
      if (!u || (t->edge[e] & triangle_t::kConstrained)) continue;
      const vertex_t* g = u->v[t->edge[e] & triangle_t::kBackIndex];
      if (!tr.incircle(t->v[e], t->v[(e + 1) % 3], t->v[(e + 2) % 3], g)) return false;
    }
  return true;
}

// Neighbour links agree both ways and every triangle turns clockwise.
inline bool mesh_consistent(const triangulator_t& tr) {
  for (triangle_t* t = tr.first_triangle(); t; t = t->next) {
    if (tr.orient(t->v[0], t->v[1], t->v[2]) >= 0) return false;
    for (int e = 0; e < 3; ++e) {
      triangle_t* u = t->n[e];
      if (u && u->n[t->edge[e] & triangle_t::kBackIndex] != t) return false;
    }
  }
  return true;
}

}  // namespace vxtest
