// The search front of the route searches: one candidate lane (c_front_item)
// and the binary min-heap of candidates on their weight word, without
// decrease-key (a lane is pushed again, stale copies are dropped on pop).
// Routing.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/memory/memory_manager.h"

struct c_front_item {
  uint32_t lane = 0;
  uint32_t from = 0;    // the lane it is reached from; 0 for a start lane
  uint32_t weight = 0;  // up to the entry of `lane`
  uint32_t spare = 0;
};

typedef vx_vector<c_front_item> c_front_item_vec;

// The heaviest weight the front takes: every search pushes nothing heavier.
constexpr uint64_t kMaxPushed = 0xFFFFFFFE;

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
// until the front is cleared (a search pushes at most once per turn it
// takes), so the items pushed since then can be listed.
class c_front_on_priority_queue {
 public:
  static constexpr unsigned kReserved = 10000;
  // Throws std::bad_alloc, as the standard containers do.
  c_front_on_priority_queue() { grow(kReserved); }
  ~c_front_on_priority_queue() {
    vx_free(m_heap);
    vx_free(m_items);
  }
  c_front_on_priority_queue(const c_front_on_priority_queue&) = delete;
  c_front_on_priority_queue& operator=(const c_front_on_priority_queue&) = delete;

  bool empty() const { return m_size == 0; }
  size_t size() const { return m_size; }
  size_t capacity() const { return m_capacity; }
  const c_front_item& top() const { return m_items[uint32_t(m_heap[0])]; }
  // Always inline: the searches' loops around them stay in registers.
  // The weight is at most kMaxPushed: a heavier one would tie with the
  // stand-in for a missing child.
  [[gnu::always_inline]] void push(const c_front_item& x) {
    assert(x.weight <= kMaxPushed);
    if (m_used == m_capacity) grow(2 * m_capacity);
    const Key key = Key(x.weight) << 32 | uint32_t(m_used);
    m_items[m_used++] = x;
    siftUp(m_heap, m_size++, key);
  }
  [[gnu::always_inline]] void pop() {
    const size_t len = --m_size;
    if (len > 0) siftDownFromTop(m_heap, len);
  }
  // Empties the front; its room stays.
  void clear() { m_size = m_used = 0; }
  // The items pushed since the front was made or cleared, in push order.
  size_t pushed() const { return m_used; }
  const c_front_item& pushed_item(size_t i) const { return m_items[i]; }

 private:
  // The weight in the high word, the slot in the low one. Only weights
  // are compared: a is heavier than b when a > (b | 0xFFFFFFFF).
  typedef uint64_t Key;
  static constexpr Key kSlots = 0xFFFFFFFF;
  // Above every key: pushed weights are at most kMaxPushed.
  static constexpr Key kHeavier = ~Key(0);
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
  // The top's place is taken over by `last`, read from h[len], among the
  // first len keys. A left child alone at the end gets a right one heavier
  // than any pushed weight in the slot `last` leaves, so it is picked as
  // the lone child is, without a branch on the heap's parity.
  static void siftDownFromTop(Key* h, size_t len) {
    const Key last = h[len];
    h[len] = kHeavier;
    size_t hole = 0;
    // The hole's right child; while it is within len the hole has a child.
    for (size_t child = 2; child <= len; child = 2 * hole + 2) {
      // Arithmetic, not a branch: which child is lighter is a coin toss.
      // The weight words alone are read and compared: one step less on
      // the chain from level to level than masking the slots off.
      child -= size_t(weightOf(h, child) > weightOf(h, child - 1));
      h[hole] = h[child];
      hole = child;
    }
    siftUp(h, hole, last);
  }
  // The high word of h[i], where the weight is.
  static uint32_t weightOf(const Key* h, size_t i) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    constexpr size_t kHigh = 0;
#else
    constexpr size_t kHigh = 4;
#endif
    uint32_t w;
    std::memcpy(&w, reinterpret_cast<const unsigned char*>(h + i) + kHigh, sizeof w);
    return w;
  }
  // Room for `capacity` keys and items, the held ones kept; slots stay
  // below 2^32.
  void grow(size_t capacity);

  // Plain arrays with their counts: the vector's size arithmetic on every
  // push and pop was a tenth of a search.
  Key* m_heap = nullptr;
  c_front_item* m_items = nullptr;
  size_t m_size = 0;      // keys in the heap
  size_t m_used = 0;      // slots handed out since the front was made or cleared
  size_t m_capacity = 0;  // of both arrays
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
