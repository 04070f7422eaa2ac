// What the route searches take and hand on: the end point jRgPoint, the raw
// path c_dijkstra_result_jmalloc (lanes as L0 − lane, finish first), the
// result records jDijkstraResult and jDijRes (edges as jRouResData), and the
// partial length of an end edge and the rounding every search uses.
// Routing.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "routing/chart/ndx_identity.h"

// An end point of a search (start, finish, via or target) on an edge.
struct jRgPoint {
  int32_t edge = 0;        // positive
  uint8_t position = 0;    // 255ths of the edge from its start
  uint8_t directional = 0;
  uint8_t heading = 0;     // set: along the edge
  uint8_t hasStartCost = 0;
  uint32_t startCost = 0;  // many-to-many searches, when hasStartCost and not 0
  uint32_t spare = 0;
};

// The raw path of one search.
class c_dijkstra_result_jmalloc {
 public:
  c_dijkstra_result_jmalloc() = default;
  ~c_dijkstra_result_jmalloc() { result_clear(); }
  c_dijkstra_result_jmalloc(const c_dijkstra_result_jmalloc&) = delete;
  c_dijkstra_result_jmalloc& operator=(const c_dijkstra_result_jmalloc&) = delete;
  // Moves hand the array over (paths are kept in vectors).
  c_dijkstra_result_jmalloc(c_dijkstra_result_jmalloc&& o) noexcept
      : capacity(o.capacity), count(o.count), items(o.release()) {}
  c_dijkstra_result_jmalloc& operator=(c_dijkstra_result_jmalloc&& o) noexcept {
    if (this != &o) {
      result_clear();
      capacity = o.capacity;
      count = o.count;
      items = o.release();
    }
    return *this;
  }

  void result_clear();
  // Room for n items, those there kept up to n; false (nothing changed)
  // when the room cannot be had.
  bool result_reserve(unsigned n);
  // Appends only while there is room; otherwise nothing happens.
  void result_pushback(int item) {
    if (items && count < capacity) items[count++] = item;
  }
  // Hands the array over: the caller frees it with chkFree.
  int32_t* release();

  uint32_t capacity = 0;
  uint32_t count = 0;
  int32_t* items = nullptr;
};

// The result of one search as handed on: count path items (the raw path's
// array, taken over) and as many edge records (zero-filled with the path).
struct jDijkstraResult {
  jDijkstraResult() = default;
  ~jDijkstraResult() { clear(); }
  jDijkstraResult(const jDijkstraResult&) = delete;
  jDijkstraResult& operator=(const jDijkstraResult&) = delete;
  // Moves hand the arrays over (results are kept in vectors).
  jDijkstraResult(jDijkstraResult&& o) noexcept { *this = static_cast<jDijkstraResult&&>(o); }
  jDijkstraResult& operator=(jDijkstraResult&& o) noexcept;
  // Frees both arrays; count and the indices become 0.
  void clear();

  uint32_t count = 0;
  int32_t* items = nullptr;
  jRouResData* records = nullptr;
  uint32_t startIndex = 0;   // into the caller's start points
  uint32_t finishIndex = 0;  // into the caller's finish points
};

// The result for one target of a one-to-many search.
struct jDijRes {
  vx_vector<jRouResData> edges;  // in the order of the path list
  uint32_t spare1 = 0;
  uint32_t spare2 = 0;
};

// Cuts the full length of an end edge to the part travelled: from start
// (when given; else the lane's entry end) to finish (when given; else the
// lane's far end), in 255ths, at least 1.
void calcdij_dist(unsigned& length, int edge, const jRgPoint* start, const jRgPoint* finish);

// Rounded to the nearest whole number; outside 0 .. 4294967295 traced
// ("MBe") and clamped (NaN gives 0).
unsigned double2uint(double d);
