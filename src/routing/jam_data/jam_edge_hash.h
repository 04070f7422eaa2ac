// Per-edge lookup over a decoded and ordered list of version-5 jam records,
// and the holder that owns such a list and makes lookups over it. Routing
// layer, jam files.
#pragma once

#include <cstdint>

#include "routing/jam_data/jam_press.h"

class CJamEdgeHash2 {
 public:
  // edges: the edge count n of the route index; the list must outlive the lookup.
  CJamEdgeHash2(unsigned edges, const JamPress2::c_file_info_2* info);
  ~CJamEdgeHash2();
  CJamEdgeHash2(const CJamEdgeHash2&) = delete;
  CJamEdgeHash2& operator=(const CJamEdgeHash2&) = delete;

  // Rebuilds the index after the list changed.
  void Recalc();
  // The records of edge e are first .. last - 1; false for none.
  bool GetInterval(int edge, unsigned& first, unsigned& last) const;
  bool GetMaxSpeed(int edge, unsigned char& speed);
  // The record for the turn to nextEdge (exact), else the edge's last
  // whole-edge record (edgeWide), else the average of the edge's speeds.
  bool GetSpeed(int edge, int nextEdge, unsigned char& speed, bool* edgeWide, bool* exact);

 private:
  bool inRange(int edge) const;

  const JamPress2::c_file_info_2* m_info;
  uint32_t* m_index;  // 2 × (n + 1) slots: slot n + e is the first record of edge e or higher
  uint32_t m_n;
};

class CJamInfoHolder2 {
 public:
  JamPress2::c_file_info_2& Info() { return m_info; }
  CJamEdgeHash2* MakeHash(unsigned edges);
  void ReleaseHash(CJamEdgeHash2* hash);

 private:
  JamPress2::c_file_info_2 m_info;
};
