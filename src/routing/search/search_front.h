// The search front of the route searches: one candidate lane (c_front_item)
// and the binary min-heap of candidates on their weight word, without
// decrease-key (a lane is pushed again, stale copies are dropped on pop);
// the one-to-many search's front of keys alone (c_lane_front), in the same
// order. Routing.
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

// The sift rules of the fronts, on 8-byte keys: the weight in the high
// word, a word of the front's own in the low one. Only weights are
// compared: a is heavier than b when a > (b | 0xFFFFFFFF). Items of equal
// weight leave in the order the standard heap operations give (push sifts
// up while the parent is strictly heavier; pop moves the hole from the top
// to a leaf by the lighter child, the right one on a tie, puts the last
// item there and sifts it up); nothing else breaks ties, so results stay
// those of the stored searches.
namespace front_heap {

typedef uint64_t Key;
constexpr Key kLowWord = 0xFFFFFFFF;
// Above every key: pushed weights are at most kMaxPushed.
constexpr Key kHeavier = ~Key(0);

inline void SiftUp(Key* h, size_t hole, Key value) {
  const Key bound = value | kLowWord;
  while (hole > 0) {
    const size_t parent = (hole - 1) / 2;
    if (h[parent] <= bound) break;
    h[hole] = h[parent];
    hole = parent;
  }
  h[hole] = value;
}

// The weight word of the key at byte offset `at` of the heap.
inline uint32_t WeightAt(const unsigned char* bytes, size_t at) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  constexpr size_t kHigh = 0;
#else
  constexpr size_t kHigh = 4;
#endif
  uint32_t w;
  std::memcpy(&w, bytes + at + kHigh, sizeof w);
  return w;
}

// The high word of h[i], where the weight is.
inline uint32_t WeightOf(const Key* h, size_t i) {
  return WeightAt(reinterpret_cast<const unsigned char*>(h), i * sizeof(Key));
}

// One two-level step of the sift below from the hole at byte offset o
// (the children of the key at o lie at 2o + 8 and 2o + 16, its
// grandchildren from 4o + 24 on): the lighter child, the right one on a
// tie, into child, the lighter grandchild under it into o. The plain form,
// for every target.
inline void PickTwoLevelsPlain(const unsigned char* bytes, size_t& o, size_t& child) {
  const size_t left = 2 * o + 8;
  const bool toLeft = WeightAt(bytes, left) < WeightAt(bytes, left + 8);
  child = toLeft ? left : left + 8;
  const size_t pair = toLeft ? 4 * o + 24 : 4 * o + 40;
  o = WeightAt(bytes, pair) < WeightAt(bytes, pair + 8) ? pair : pair + 8;
}

// The same step as the sift takes it. On x86-64 the loads address the keys
// from o scaled and the picks are conditional moves on one comparison each
// (which child is lighter is a coin toss), so nothing stands between one
// step's loads and the next step's but a comparison and two moves. GCC
// makes branches of such choices, so they are written out.
inline void PickTwoLevels(const unsigned char* bytes, size_t& o, size_t& child) {
#if defined(__x86_64__) && defined(__GNUC__)
  size_t underLeft, underRight, scratch, w;
  asm("lea 24(,%[o],4), %[ul]\n\t"
      "lea 32(,%[o],4), %[t]\n\t"
      "mov 36(%[b],%[o],4), %k[w]\n\t"
      "cmp %k[w], 28(%[b],%[o],4)\n\t"
      "cmovae %[t], %[ul]\n\t"
      "lea 40(,%[o],4), %[ur]\n\t"
      "lea 48(,%[o],4), %[t]\n\t"
      "mov 52(%[b],%[o],4), %k[w]\n\t"
      "cmp %k[w], 44(%[b],%[o],4)\n\t"
      "cmovae %[t], %[ur]\n\t"
      "lea 8(%[o],%[o]), %[c]\n\t"
      "lea 16(%[o],%[o]), %[t]\n\t"
      "mov 20(%[b],%[o],2), %k[w]\n\t"
      "cmp %k[w], 12(%[b],%[o],2)\n\t"
      "cmovae %[t], %[c]\n\t"
      "cmovae %[ur], %[ul]"
      : [ul] "=&r"(underLeft), [ur] "=&r"(underRight), [c] "=&r"(child), [t] "=&r"(scratch), [w] "=&r"(w)
      : [b] "r"(bytes), [o] "r"(o)
      // The heap is read through the base register alone, with no memory
      // operand: the clobber keeps the keys' stores before the step.
      : "cc", "memory");
  o = underLeft;
#else
  PickTwoLevelsPlain(bytes, o, child);
#endif
}

// The sift's steps from the top two levels at a time, while the hole's
// four grandchildren lie within len: the four are read together with the
// two children, so each step waits for one round of loads rather than
// two. The comparisons are those of the single steps of SiftDownFromTop,
// so are the moves. Returns where the hole has got to, with the key moved
// last (now at the hole's parent) in moved; the top itself when len is
// below 6.
inline size_t SiftTwoLevelsFromTop(Key* h, size_t len, Key& moved) {
  if (len < 6) return 0;
  // Places here are byte offsets; the hole's grandchildren lie within len
  // while o <= 2 len - 12.
  unsigned char* const bytes = reinterpret_cast<unsigned char*>(h);
  const size_t within = 2 * len - 12;
  size_t o = 0;
  do {
    const size_t at = o;
    size_t child;
    PickTwoLevels(bytes, o, child);
    Key up;
    std::memcpy(&up, bytes + child, sizeof(Key));
    std::memcpy(bytes + at, &up, sizeof(Key));
    std::memcpy(&moved, bytes + o, sizeof(Key));
    std::memcpy(bytes + child, &moved, sizeof(Key));
  } while (o <= within);
  return o / sizeof(Key);
}

// The top's place is taken over by `last`, read from h[len], among the
// first len keys. A left child alone at the end gets a right one heavier
// than any pushed weight in the slot `last` leaves, so it is picked as
// the lone child is, without a branch on the heap's parity.
inline void SiftDownFromTop(Key* h, size_t len) {
  const Key last = h[len];
  h[len] = kHeavier;
  // The key moved last, now at the hole's parent: the first comparison of
  // the sift up is made with it as held, not read back from where it was
  // just stored.
  Key moved = 0;
  size_t hole = SiftTwoLevelsFromTop(h, len, moved);
  // The hole's right child; while it is within len the hole has a child.
  for (size_t child = 2 * hole + 2; child <= len; child = 2 * hole + 2) {
    // Arithmetic, not a branch: which child is lighter is a coin toss.
    // The weight words alone are read and compared: one step less on the
    // chain from level to level than masking the low words off.
    child -= size_t(WeightOf(h, child) > WeightOf(h, child - 1));
    moved = h[child];
    h[hole] = moved;
    hole = child;
  }
  // SiftUp's first comparison, with the key held.
  if (hole == 0 || moved <= (last | kLowWord)) {
    h[hole] = last;
    return;
  }
  h[hole] = moved;
  SiftUp(h, (hole - 1) / 2, last);
}

}  // namespace front_heap

// The heap moves 8-byte keys (weight and the item's slot) rather than
// whole items: the sifts are the searches' hottest loop, and half the
// bytes keep more of the heap in cache. Slots are handed out in push order
// and never reused until the front is cleared (a search pushes at most once
// per turn it takes), so the items pushed since then can be listed.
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
    front_heap::SiftUp(m_heap, m_size++, key);
  }
  [[gnu::always_inline]] void pop() {
    const size_t len = --m_size;
    if (len > 0) front_heap::SiftDownFromTop(m_heap, len);
  }
  // Empties the front; its room stays.
  void clear() { m_size = m_used = 0; }
  // The items pushed since the front was made or cleared, in push order.
  size_t pushed() const { return m_used; }
  const c_front_item& pushed_item(size_t i) const { return m_items[i]; }

 private:
  typedef front_heap::Key Key;
  static constexpr Key kSlots = front_heap::kLowWord;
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

// The one-to-many search's front: the key alone, its low word a tag of the
// search's own (the lane pushed), with the same order as the item front
// for the same pushes. The search keeps each lane's predecessor itself, so
// no item is stored or read back. Counts are 32-bit words, which the
// 8-byte keys written in the sifts cannot alias.
class c_lane_front {
 public:
  // Throws std::bad_alloc, as the standard containers do.
  c_lane_front() { grow(c_front_on_priority_queue::kReserved); }
  ~c_lane_front() { vx_free(m_heap); }
  c_lane_front(const c_lane_front&) = delete;
  c_lane_front& operator=(const c_lane_front&) = delete;

  bool empty() const { return m_size == 0; }
  size_t capacity() const { return m_capacity; }
  // The weight is at most kMaxPushed.
  [[gnu::always_inline]] void push(uint32_t weight, uint32_t tag) {
    assert(weight <= kMaxPushed);
    if (m_size == m_capacity) grow(2 * size_t(m_capacity));
    front_heap::SiftUp(m_heap, m_size++, front_heap::Key(weight) << 32 | tag);
  }
  // Takes the lightest key out; false on an empty front.
  [[gnu::always_inline]] bool pop(uint32_t& weight, uint32_t& tag) {
    if (m_size == 0) return false;
    const front_heap::Key top = m_heap[0];
    weight = uint32_t(top >> 32);
    tag = uint32_t(top);
    const uint32_t len = --m_size;
    if (len > 0) front_heap::SiftDownFromTop(m_heap, len);
    return true;
  }

 private:
  // Room for `capacity` keys, the held ones kept; counts stay below 2^32.
  void grow(size_t capacity);

  front_heap::Key* m_heap = nullptr;
  uint32_t m_size = 0;
  uint32_t m_capacity = 0;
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
