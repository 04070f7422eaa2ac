// The predecessor table of one route search: a 3-byte entry per lane number
// 0 .. 2·L0+1 (0 not settled, kStartLane, kPendingStart, else the lane it was
// settled from; entry 2·L0 the finish lane chosen), its zero-filled
// allocation, the one-to-many search's wrapper c_dij_from, and the path read
// back from it. Routing.
#pragma once

#include <cstdint>
#include <cstring>

#include "foundation/memory/memory_manager.h"
#include "routing/search/search_results.h"

struct jInt3 {
  uint8_t b[3];
  uint32_t get() const { return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16; }
  // get() == 0 without assembling the value: the searches ask it of every turn.
  bool empty() const { return (b[0] | b[1] | b[2]) == 0; }
  void set(uint32_t v) {
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
    b[2] = uint8_t(v >> 16);
  }
};
static_assert(sizeof(jInt3) == 3, "a predecessor entry is 3 bytes");

// The entry of lane read as one word; lane must lie below the table's last
// entry (the word takes the next entry's first byte).
inline uint32_t entry_before_last(const jInt3* table, unsigned lane) {
  uint32_t v;
  std::memcpy(&v, table + lane, 4);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  v = __builtin_bswap32(v);
#endif
  return v & 0xFFFFFF;
}
inline bool entry_empty_before_last(const jInt3* table, unsigned lane) { return entry_before_last(table, lane) == 0; }

constexpr uint32_t kStartLane = 0xFFFFFF;     // the walk back ends here
constexpr uint32_t kPendingStart = 0xFFFFFE;  // a many-to-many start not yet taken from the front

// Zero-filled room for count entries; true when count is 0 or it was had.
template <class T>
bool chkCallocArr(T*& out, unsigned count, const char* source, int line) {
  out = nullptr;
  if (count == 0) return true;
  out = static_cast<T*>(chkCalloc(0, count, sizeof(T), source, line));
  return out != nullptr;
}

// 2·(L0+1) entries: every lane, and the search's marks at 0 and 2·L0.
inline unsigned predecessor_count(unsigned L0) { return 2 * (L0 + 1); }

// The one-to-many search's table; a failed allocation leaves the count 0.
class c_dij_from {
 public:
  explicit c_dij_from(unsigned L0);
  ~c_dij_from();
  c_dij_from(const c_dij_from&) = delete;
  c_dij_from& operator=(const c_dij_from&) = delete;

  unsigned count() const { return m_count; }
  jInt3* entries() const { return m_entries; }
  // Traced ("VIn") and ignored at or beyond the count.
  void set(unsigned lane, unsigned from);

 private:
  uint32_t m_count = 0;
  jInt3* m_entries = nullptr;
};

// How a walk back ends besides the start mark.
struct c_read_back_ends {
  bool pendingStart = false;  // many-to-many: kPendingStart ends it too
  // Point-to-point: a finish lane met a second time is kept and ends the
  // walk (start and finish then share it); 0 names none.
  unsigned finishA = 0, finishB = 0;
};

// Reads the path from `finish` back through the table (table entries
// 2·(L0+1)) into res, each lane as L0 − lane, finish first; nothing for
// finish 0. The walk is bounded by the table: a chain that closes on itself
// without meeting a finish lane twice ends before the first lane seen
// twice, which is kept once. False when res cannot be reserved.
bool read_back_path(const jInt3* table, unsigned L0, unsigned finish, const c_read_back_ends& ends,
                    c_dijkstra_result_jmalloc& res);

// The one-to-many read-back: `lane` and the lanes before it back to the
// start mark, into res as L0 − lane, in the room res has (grown as needed:
// a caller reading many paths keeps one). A predecessor outside the table or
// a chain that does not end within it (a damaged index) is traced ("VIn")
// and gives an empty path. False (res emptied) only when res cannot grow.
bool read_back_chain(const jInt3* table, unsigned L0, unsigned lane, c_dijkstra_result_jmalloc& res);
