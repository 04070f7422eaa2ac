// The objects a dynamic-POI layer holds (filled by the server's exchange or
// a test): the radius search of point information sorted by distance and
// its enumeration. Map view layer.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"

// One object: degrees, an OLE day number, its type (an advertising POI's
// code) and the text of a note.
struct VxDinPoiItem {
  double lat = 0, lon = 0, time = 0;
  uint32_t type = 0;
  VXString text;
};

class VxDinPoiList {
 public:
  vx_vector<VxDinPoiItem>& Items() { return m_items; }
  // The objects within km of the point, nearest first; their number.
  unsigned Search(double lat, double lon, double km);
  void StartEnum() { m_next = 0; }
  // The next found object and its index in Items(); null at the end.
  const VxDinPoiItem* Next(uint32_t* index);
  void Reset() {
    m_found.clear();
    m_next = 0;
  }

 private:
  vx_vector<VxDinPoiItem> m_items;
  vx_vector<uint32_t> m_found;
  size_t m_next = 0;
};
