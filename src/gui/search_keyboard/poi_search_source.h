// VXPOISearchSrc: the POIs the search keyboard and the POI search dialog
// enumerate by name, from one search index or from every map the route
// passes through, one index after the other. GUI layer.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "resources/map_property.h"
#include "resources/object_attribute.h"

class VxSearch;
class VxMultMapSearch;
class VxRouteGeometry;
class CStateOnRoute;
class VxCatSearchTags;
class VxDictionary;

// The caller sets the fields; the source owns none of what they point to.
class VXPOISearchSrc : public VxOwnNewDelete {
 public:
  VXPOISearchSrc() = default;
  VXPOISearchSrc(const VXPOISearchSrc&) = delete;
  VXPOISearchSrc& operator=(const VXPOISearchSrc&) = delete;

  // With a multi-map search and a route, the route's first index with
  // results becomes the current one; otherwise the current index searches.
  // The number of results of that index, 0 when there is none.
  int InitItemEnum(const vxchar* prefix, int* more, const vxchar** letters);
  // The next result, going on to the route's next index when one runs out;
  // 0 at the end.
  int GetNextItem(const vxchar** name, unsigned* wordPos, double* lat, double* lon, unsigned* kind,
                  unsigned* itemIndex, unsigned* extra);
  // The index a result of the enumeration came from; the current one when
  // it is not known.
  VxSearch* GetPOISearch(unsigned* itemIndex);
  void SetDictionary(VxDictionary* dictionary);
  const vxchar* GetTopicName(VX_MAP_PROPERTY p);
  int GetMaxInSearchCache();
  // Passed to the current index; 0 or null without one.
  const vxchar* GetRegionName(unsigned region);
  const vxchar* GetAreaName(unsigned region);
  int IsMainItem();
  int GetPoiInfoByIndex(unsigned cookie, unsigned short* code, unsigned short* count, VX_ATTRIBUTE** attrs);
  int GetDistance(unsigned cookie, double* km);

  VxSearch* m_pSearch = nullptr;
  VxMultMapSearch* m_pMultMapSearch = nullptr;
  VxRouteGeometry* m_pRouteGeometry = nullptr;
  CStateOnRoute* m_pStateOnRoute = nullptr;
  // Every result of a multi-map enumeration: the index it came from.
  vx_map<unsigned, VxSearch*> m_itemSearch;
  VxCatSearchTags* m_pCatTags = nullptr;
};
