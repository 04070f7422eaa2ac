/*
 * Turns a raw path into a result with zeroed records beside it, and regrows the open-addressed
 * table of edge pairs.
 */
#include "routing/search/result_records.h"

bool dijkstra_res2res(c_dijkstra_result_jmalloc& raw, jDijkstraResult& out) {
  out.clear();
  const unsigned count = raw.count;
  if (count == 0) {
    raw.result_clear();
    return true;
  }
  void* records = chkCalloc(0, count, sizeof(jRouResData), __FILE__, __LINE__);
  if (!records) {
    raw.result_clear();
    return false;
  }
  out.count = count;
  // Taken only once the records exist, so a failure leaves nothing in out to undo.
  out.items = raw.release();
  out.records = static_cast<jRouResData*>(records);
  return true;
}

void c_summary_weights::rehash(size_t pairs) {
  // find passes the current slot count, so 16 slots become 32.
  size_t size = 16;
  while (size < 2 * pairs) size *= 2;
  vx_vector<Slot> old(size, Slot{0, 0, 0});
  old.swap(m_slots);
  m_mask = size - 1;
  m_used = 0;
  for (const Slot& x : old) {
    if (x.edge == 0) continue;
    // The home slot depends on the new mask, so each key is probed afresh; its entry index stays
    // valid.
    size_t i = slot(x.edge, x.next);
    while (m_slots[i].edge != 0) i = (i + 1) & m_mask;
    m_slots[i] = x;
    ++m_used;
  }
}
