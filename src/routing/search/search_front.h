// The search front of the route searches: one candidate lane (c_front_item)
// and the binary min-heap of candidates on their weight word, without
// decrease-key (a lane is pushed again, stale copies are dropped on pop).
// Routing.
#pragma once

#include <cstdint>
#include <queue>

#include "foundation/memory/memory_manager.h"

struct c_front_item {
  uint32_t lane = 0;
  uint32_t from = 0;    // the lane it is reached from; 0 for a start lane
  uint32_t weight = 0;  // up to the entry of `lane`
  uint32_t spare = 0;
};

typedef vx_vector<c_front_item> c_front_item_vec;

struct c_front_item_greater {
  bool operator()(const c_front_item& a, const c_front_item& b) const { return a.weight > b.weight; }
};

// Items of equal weight leave in the order the standard heap operations
// give; nothing else breaks ties, so results stay those of the stored
// searches.
class c_front_on_priority_queue : public std::priority_queue<c_front_item, c_front_item_vec, c_front_item_greater> {
 public:
  static constexpr unsigned kReserved = 10000;
  c_front_on_priority_queue() { c.reserve(kReserved); }
  size_t capacity() const { return c.capacity(); }
};

template <class Queue>
class t_front : public Queue {
 public:
  // Copies the lightest item out and removes it; false on an empty front.
  bool GetFrontItem(c_front_item& out) {
    if (this->empty()) return false;
    out = this->top();
    this->pop();
    return true;
  }
};
