/*
 * Finds the jam records of an edge in constant time through a table of first positions, built in
 * one pass over the list. The list has to be sorted by edge, and Recalc must run again after it
 * changes, since lookups trust the table. Negative edges are shifted by the edge count to get a
 * slot.
 */
#include "routing/jam_data/jam_edge_hash.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/memory/memory_manager.h"

// The table is declared before the count, so the count can depend on it: a failed allocation gives
// 0 edges and every lookup answers false.
CJamEdgeHash2::CJamEdgeHash2(unsigned edges, const JamPress2::c_file_info_2* info)
    : m_info(info),
      m_index(static_cast<uint32_t*>(vx_malloc((size_t(edges) + 1) * 2 * sizeof(uint32_t)))),
      m_n(m_index ? edges : 0) {
  Recalc();
}

CJamEdgeHash2::~CJamEdgeHash2() { vx_free(m_index); }

bool CJamEdgeHash2::inRange(int edge) const {
  // Widened before taking the absolute value, which would overflow for the lowest int.
  return edge != 0 && std::llabs(static_cast<long long>(edge)) < static_cast<long long>(m_n);
}

// Every new edge, in range or not, closes the slots below its own, so the
// records of edge 0 or of an edge beyond the index never join the interval
// of the edge before them; only edges in range answer.
void CJamEdgeHash2::Recalc() {
  if (!m_index) return;
  const uint32_t count = m_info ? m_info->count : 0;
  const int64_t top = 2 * int64_t(m_n) + 1;
  int64_t next = 0;
  // With n = 3 and edges -1, -1, 2, slots 0 to 2 get 0, slots 3 to 5 get 2 and the rest 3. Edge -1
  // then spans slots 2 and 3, records 0 and 1.
  for (uint32_t i = 0; i < count; ++i) {
    const int e = m_info->records[i].edge;
    if (i > 0 && e == m_info->records[i - 1].edge) continue;
    const int64_t slot = std::min(int64_t(m_n) + e, top);
    for (; next <= slot; ++next) m_index[next] = i;
  }
  for (; next <= top; ++next) m_index[next] = count;
}

bool CJamEdgeHash2::GetInterval(int edge, unsigned& first, unsigned& last) const {
  if (!m_index || !inRange(edge)) return false;
  const uint64_t slot = uint64_t(int64_t(m_n) + edge);
  first = m_index[slot];
  last = m_index[slot + 1];
  return first < last;
}

bool CJamEdgeHash2::GetMaxSpeed(int edge, unsigned char& speed) {
  unsigned first, last;
  if (!GetInterval(edge, first, last)) return false;
  speed = 0;
  for (unsigned i = first; i < last; ++i)
    if (m_info->records[i].speed > speed) speed = m_info->records[i].speed;
  return true;
}

bool CJamEdgeHash2::GetSpeed(int edge, int nextEdge, unsigned char& speed, bool* edgeWide, bool* exact) {
  if (edgeWide) *edgeWide = false;
  if (exact) *exact = false;
  unsigned first, last;
  if (!GetInterval(edge, first, last)) return false;
  const JamPress2::c_jam_2* r = m_info->records;
  int wide = -1;
  unsigned sum = 0;
  for (unsigned i = first; i < last; ++i) {
    // A nextEdge of 0 matches a whole-edge record here and is reported as exact.
    if (r[i].next_edge == nextEdge) {
      speed = r[i].speed;
      if (exact) *exact = true;
      return true;
    }
    if (r[i].next_edge == 0) wide = int(i);
    sum += r[i].speed;
  }
  if (wide >= 0) {
    speed = r[wide].speed;
    if (edgeWide) *edgeWide = true;
  } else {
    // GetInterval has ensured at least one record, so the divisor is not 0.
    speed = static_cast<unsigned char>(sum / (last - first));
  }
  return true;
}

// The lookup points into this holder's list, so it has to be released before the holder goes.
CJamEdgeHash2* CJamInfoHolder2::MakeHash(unsigned edges) { return new CJamEdgeHash2(edges, &m_info); }

void CJamInfoHolder2::ReleaseHash(CJamEdgeHash2* hash) { delete hash; }
