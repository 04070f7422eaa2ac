// c_nasty_edges_man: for the duration of one search, makes the nasty
// directions (those closed for the user's road preferences) drivable around
// the route's ends, so a route may start or end on, say, a parking area or
// a toll road at its normal cost while the search still shuns passing
// through one. Routing.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "routing/index/lane_bits.h"
#include "routing/index/lane_graph.h"
#include "routing/search/search_results.h"

class c_nasty_edges_man {
 public:
  c_nasty_edges_man(jRgNdxDataXi& xi, jRgNdxCache& cache) : m_xi(xi), m_cache(cache) {}
  // Every direction opened goes back to no-way.
  ~c_nasty_edges_man() { Restore(); }
  c_nasty_edges_man(const c_nasty_edges_man&) = delete;
  c_nasty_edges_man& operator=(const c_nasty_edges_man&) = delete;

  // Floods from both directions of each point's edge over the nasty lanes
  // next to it: forward along the turns (start points), else against them
  // (finish points). False when room for the flood could not be had (the
  // directions opened so far are still restored).
  bool Process(unsigned count, const jRgPoint* points, bool forward);
  void Restore();
  unsigned OpenedCount() const { return unsigned(m_opened.size()); }

 private:
  // Marks the lane seen, opens it and its reverse when nasty, and queues it.
  void visit(unsigned lane);
  void open(unsigned lane);
  // Nasty, or opened by this flood.
  bool joins(unsigned lane) const;
  void flood(unsigned lane, bool forward);

  jRgNdxDataXi& m_xi;
  jRgNdxCache& m_cache;
  vx_vector<int> m_opened;    // signed edges made drivable
  vx_bool_array m_openedLanes;
  vx_vector<unsigned> m_queue;
  vx_bool_array m_seen;       // per flood
};
