#include "routing/search/predecessors.h"

#include "foundation/diagnostics/trace.h"

c_dij_from::c_dij_from(unsigned L0) {
  const unsigned count = predecessor_count(L0);
  if (chkCallocArr(m_entries, count, __FILE__, __LINE__)) m_count = m_entries ? count : 0;
}

c_dij_from::~c_dij_from() {
  chkFree(0, m_entries, __FILE__, __LINE__);
  m_entries = nullptr;
  m_count = 0;
}

void c_dij_from::set(unsigned lane, unsigned from) {
  if (lane >= m_count) {
    trace("VIn");
    return;
  }
  m_entries[lane].set(from);
}

namespace {

// One walk over the table: the lanes from `finish` until an end mark, a
// finish lane met again, a lane outside the table, or `limit` lanes.
class c_walk {
 public:
  c_walk(const jInt3* table, unsigned entries, const c_read_back_ends& ends) : m_t(table), m_n(entries), m_e(ends) {}

  // The lane after x, or 0 when x is the last one kept; seenA/seenB count
  // the finish lanes met so far.
  unsigned next(unsigned x, unsigned& seenA, unsigned& seenB) const {
    if (x == m_e.finishA && x != 0 && ++seenA == 2) return 0;
    if (x == m_e.finishB && x != 0 && x != m_e.finishA && ++seenB == 2) return 0;
    const uint32_t v = m_t[x].get();
    if (v == 0 || v == kStartLane || (m_e.pendingStart && v == kPendingStart)) return 0;
    if (v >= m_n) {
      trace("VIn");
      return 0;
    }
    return v;
  }
  // Lanes kept from finish, at most limit.
  unsigned count(unsigned finish, unsigned limit) const {
    unsigned a = 0, b = 0, n = 0;
    for (unsigned x = finish; x != 0 && n < limit; x = next(x, a, b)) ++n;
    return n;
  }

 private:
  const jInt3* m_t;
  unsigned m_n;
  const c_read_back_ends& m_e;
};

// The lane after x with no end but the marks (finish lanes not counted).
unsigned Step(const jInt3* t, unsigned entries, unsigned x) {
  const uint32_t v = t[x].get();
  return (v == 0 || v >= entries) ? 0 : v;
}

// A chain that came back on itself: the lanes before the first one seen
// twice (Floyd's cycle search, which needs no room per lane).
unsigned DistinctPrefix(const jInt3* t, unsigned entries, unsigned x0) {
  unsigned slow = Step(t, entries, x0), fast = Step(t, entries, slow);
  while (slow != fast) {
    slow = Step(t, entries, slow);
    fast = Step(t, entries, Step(t, entries, fast));
  }
  unsigned mu = 0;
  for (slow = x0; slow != fast; ++mu) {
    slow = Step(t, entries, slow);
    fast = Step(t, entries, fast);
  }
  unsigned lambda = 1;
  for (fast = Step(t, entries, slow); fast != slow; ++lambda) fast = Step(t, entries, fast);
  return mu + lambda;
}

}  // namespace

bool read_back_path(const jInt3* table, unsigned L0, unsigned finish, const c_read_back_ends& ends,
                    c_dijkstra_result_jmalloc& res) {
  const unsigned entries = predecessor_count(L0);
  if (finish == 0 || finish >= entries || !table) return true;
  const c_walk walk(table, entries, ends);
  // More lanes than the table has can only come from a chain that closes.
  unsigned n = walk.count(finish, entries + 1);
  if (n > entries) n = DistinctPrefix(table, entries, finish);
  if (!res.result_reserve(res.count + n)) return false;
  unsigned a = 0, b = 0, x = finish;
  for (unsigned i = 0; i < n; ++i, x = walk.next(x, a, b)) res.result_pushback(int(L0) - int(x));
  return true;
}

bool read_back_chain(const jInt3* table, unsigned L0, unsigned lane, c_dijkstra_result_jmalloc& res) {
  res.count = 0;
  const unsigned entries = predecessor_count(L0);
  if (lane == 0 || !table) return true;
  // One walk, the room doubled as the path outgrows it.
  for (uint32_t v = lane; v < entries && res.count < entries;) {
    if (res.count == res.capacity && !res.result_reserve(res.capacity < 32 ? 64 : 2 * res.capacity)) {
      res.result_clear();
      return false;
    }
    res.items[res.count++] = int(L0) - int(v);
    // One load a step but at the last entry: the walk waits on each.
    v = v + 1 < entries ? entry_before_last(table, v) : table[v].get();
    if (v == 0 || v == kStartLane) return true;
  }
  trace("VIn");
  res.count = 0;
  return true;
}
