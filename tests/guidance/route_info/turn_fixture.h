// Hand-made route pieces for the turn classification tests: roads given by
// their directions, the junction angles worked out by the rule (turn = next
// start direction - this end direction, branches mirrored to the route's
// side), one map unit per metre.
#pragma once

#include <cmath>
#include <initializer_list>
#include <vector>

#include "guidance/route_info/route_edge_records.h"

namespace turn_fixture {

struct Road {
  double start = 0, end = 0;  // compass directions of travel
  int edge = 0;
  uint32_t length = 100;  // map units = metres
  uint32_t wayType = 4, priority = 5;
  uint8_t speed = 60, twoWay = 1, enterable = 1;
  uint32_t marker = 0;
  int name = -1;
  uint32_t fe = 0;
};

inline CRsEdgeAttr Attr(const Road& r, int serial) {
  CRsEdgeAttr a;
  a.edge = r.edge ? r.edge : serial;
  a.fe = r.fe ? r.fe : 1000 + serial;
  a.start_dir = vx_unit::c_angle(r.start);
  a.end_dir = vx_unit::c_angle(r.end);
  a.length = a.index_length = r.length;
  a.way_type = r.wayType;
  a.priority = r.priority;
  a.speed = r.speed;
  a.two_way = r.twoWay;
  a.enterable = r.enterable;
  a.branch_enterable = r.enterable;
  a.marker = r.marker;
  a.name_index = r.name;
  return a;
}

// A piece of route edges with the branches at the end of each.
class Piece {
 public:
  Piece(std::initializer_list<Road> roads) {
    for (const Road& r : roads) Add(r);
    Relink();
  }
  // A route edge more; Relink() before use.
  void Add(const Road& r) {
    CRsEdgeInfo e;
    e.index = uint32_t(m_edges.size());
    e.attr = Attr(r, int(m_edges.size()) + 1);
    e.attr.branch_enterable = 0;
    e.attr.enterable = 1;
    e.length = vx_unit::c_dist(r.length);
    m_edges.push_back(e);
  }
  // Branch b at the end of edge i.
  Piece& Branch(unsigned i, const Road& b) {
    m_edges[i].branches.push_back(Attr(b, 500 + int(m_edges[i].branches.size())));
    return *this;
  }
  // The junction angles as the route information makes them.
  Piece& Angles() {
    for (size_t i = 0; i + 1 < m_edges.size(); ++i) {
      CRsEdgeInfo& p = m_edges[i];
      CRsEdgeAttr& q = m_edges[i + 1].attr;
      const double t = vx_unit::correct_deg(q.start_dir.deg() - p.attr.end_dir.deg(), 180);
      q.signed_turn_angle = vx_unit::c_angle(t);
      q.turn_angle = vx_unit::c_angle(std::fabs(t));
      p.turn.left = t < 0;
      for (CRsEdgeAttr& b : p.branches) {
        const double s = vx_unit::correct_deg(b.start_dir.deg() - p.attr.end_dir.deg(), 180);
        b.signed_turn_angle = vx_unit::c_angle(s);
        b.turn_angle = vx_unit::c_angle(p.turn.left ? -s : s);
      }
    }
    return *this;
  }
  Piece(const Piece&) = delete;
  Piece& operator=(const Piece&) = delete;
  void Relink() { RsLinkEdges(m_edges); }
  CRsEdgeInfo& operator[](size_t i) { return m_edges[i]; }
  size_t size() const { return m_edges.size(); }

 private:
  vx_vector<CRsEdgeInfo> m_edges;
};

}  // namespace turn_fixture
