// The search front of the route searches: one candidate lane (c_front_item)
// and the binary min-heap of candidates on their weight word, without
// decrease-key (a lane is pushed again, stale copies are dropped on pop).
// Routing.
#pragma once

#include <cstddef>
#include <cstdint>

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
// give (push sifts up while the parent is strictly heavier; pop moves the
// hole from the top to a leaf by the lighter child, the right one on a
// tie, puts the last item there and sifts it up); nothing else breaks
// ties, so results stay those of the stored searches. The heap moves
// 8-byte keys (weight and the item's slot) rather than whole items: the
// sifts are the searches' hottest loop, and half the bytes keep more of
// the heap in cache. Slots are handed out in push order and never reused
// within one front (a search pushes at most once per turn it takes).
class c_front_on_priority_queue {
 public:
  static constexpr unsigned kReserved = 10000;
  c_front_on_priority_queue() {
    m_heap.reserve(kReserved);
    m_items.reserve(kReserved);
  }
  bool empty() const { return m_heap.empty(); }
  size_t size() const { return m_heap.size(); }
  size_t capacity() const { return m_heap.capacity(); }
  const c_front_item& top() const { return m_items[uint32_t(m_heap.front())]; }
  // Always inline: the searches' loops around them stay in registers.
  [[gnu::always_inline]] void push(const c_front_item& x) {
    const Key key = Key(x.weight) << 32 | uint32_t(m_items.size());
    m_items.push_back(x);
    m_heap.push_back(key);
    siftUp(m_heap.data(), m_heap.size() - 1, key);
  }
  [[gnu::always_inline]] void pop() {
    Key* h = m_heap.data();
    const size_t len = m_heap.size() - 1;
    if (len > 0) siftDownFromTop(h, len, h[len]);
    m_heap.pop_back();
    if (m_heap.empty()) m_items.clear();
  }

 private:
  // The weight in the high word, the slot in the low one. Only weights
  // are compared: a is heavier than b when a > (b | 0xFFFFFFFF).
  typedef uint64_t Key;
  static constexpr Key kSlots = 0xFFFFFFFF;
  static void siftUp(Key* h, size_t hole, Key value) {
    const Key bound = value | kSlots;
    while (hole > 0) {
      const size_t parent = (hole - 1) / 2;
      if (h[parent] <= bound) break;
      h[hole] = h[parent];
      hole = parent;
    }
    h[hole] = value;
  }
  // The top's place is taken over by `last` among the first len keys.
  static void siftDownFromTop(Key* h, size_t len, Key last) {
    size_t hole = 0;
    const size_t inner = (len - 1) / 2;  // holes below this have two children
    while (hole < inner) {
      size_t child = 2 * hole + 2;
      // Arithmetic, not a branch: which child is lighter is a coin toss.
      child -= size_t(h[child] > (h[child - 1] | kSlots));
      h[hole] = h[child];
      hole = child;
    }
    if ((len & 1) == 0 && hole == (len - 2) / 2) {
      h[hole] = h[2 * hole + 1];
      hole = 2 * hole + 1;
    }
    siftUp(h, hole, last);
  }

  vx_vector<Key> m_heap;
  c_front_item_vec m_items;
};

template <class Queue>
class t_front : public Queue {
 public:
  // Copies the lightest item out and removes it; false on an empty front.
  [[gnu::always_inline]] bool GetFrontItem(c_front_item& out) {
    if (this->empty()) return false;
    out = this->top();
    this->pop();
    return true;
  }
};
