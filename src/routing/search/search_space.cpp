/*
 * Lends one zeroed predecessor table to successive searches, growing it when a larger graph asks.
 * table() hands back a block it already has without zeroing it, so clear() must follow every
 * search that wrote to it.
 */
#include "routing/search/search_space.h"

#include <cstring>

c_search_space::~c_search_space() { chkFree(0, m_table, __FILE__, __LINE__); }

jInt3* c_search_space::table(unsigned L0) {
  const unsigned entries = predecessor_count(L0);
  if (entries <= m_entries) return m_table;
  chkFree(0, m_table, __FILE__, __LINE__);
  m_table = nullptr;
  m_entries = 0;
  if (!chkCallocArr(m_table, entries, __FILE__, __LINE__) || !m_table) return nullptr;
  m_entries = entries;
  return m_table;
}

void c_search_space::clear(const c_front_on_priority_queue& front, const unsigned* marked, unsigned n) {
  if (!m_table) return;
  // A scattered 3-byte store costs about what eight bytes of a fill do.
  const size_t pushed = front.pushed();
  // With 8000 entries, 1000 pushed items take the full fill and 999 the scattered stores.
  if (pushed >= m_entries / 8) {
    std::memset(static_cast<void*>(m_table), 0, size_t(m_entries) * sizeof(jInt3));
    return;
  }
  for (unsigned i = 0; i < n; ++i)
    if (marked[i] < m_entries) m_table[marked[i]].set(0);
  for (size_t i = 0; i < pushed; ++i) {
    const unsigned lane = front.pushed_item(i).lane;
    if (lane < m_entries) m_table[lane].set(0);
  }
}
