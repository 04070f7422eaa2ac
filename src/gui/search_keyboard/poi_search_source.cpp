// VXPOISearchSrc: one index, or the route's indexes one after the other.
#include "gui/search_keyboard/poi_search_source.h"

#include "gui/search_keyboard/multi_map_search.h"
#include "mapview/workspace/cat_search_tags.h"
#include "search/search_index.h"

int VXPOISearchSrc::InitItemEnum(const vxchar* prefix, int* more, const vxchar** letters) {
  // The multi-map search deletes the indexes of the last route search when
  // it starts again: none of them may be handed out after that.
  m_itemSearch.clear();
  // Route mode needs both the multi-map search and a route; with either missing the single index
  // is used.
  if (m_pMultMapSearch && m_pRouteGeometry) {
    if (!m_pMultMapSearch->InitRouteSearch(m_pRouteGeometry, m_pStateOnRoute, prefix)) {
      // The current index may be one that the restart has just deleted, so the pointer must not
      // survive.
      m_pSearch = nullptr;
      return 0;
    }
    // The tags have to be set before GetNextSearch, which hands them to the index as it opens it.
    m_pMultMapSearch->SetCatSearchTags(m_pCatTags);
    int results = 0;
    m_pSearch = m_pMultMapSearch->GetNextSearch(&results, more, letters);
    return m_pSearch ? results : 0;
  }
  if (!m_pSearch) return 0;
  m_pSearch->SetCatSearchTags(m_pCatTags);
  return m_pSearch->InitItemEnum(prefix, more, letters);
}

int VXPOISearchSrc::GetNextItem(const vxchar** name, unsigned* wordPos, double* lat, double* lon, unsigned* kind,
                                unsigned* itemIndex, unsigned* extra) {
  if (!m_pSearch) return 0;
  // The next index may turn out empty too, hence a loop. Its letters and count are not asked for:
  // the caller keeps those from InitItemEnum.
  while (!m_pSearch->GetNextItem(name, wordPos, lat, lon, kind, itemIndex, extra)) {
    VxSearch* next = m_pMultMapSearch ? m_pMultMapSearch->GetNextSearch(nullptr, nullptr, nullptr) : nullptr;
    if (!next) return 0;
    m_pSearch = next;
  }
  // m_pSearch moves on while the caller still holds rows from earlier maps; this record leads such
  // a row back to its index.
  if (m_pMultMapSearch && itemIndex) m_itemSearch[*itemIndex] = m_pSearch;
  return 1;
}

VxSearch* VXPOISearchSrc::GetPOISearch(unsigned* itemIndex) {
  if (!itemIndex || !m_pMultMapSearch) return m_pSearch;
  const auto found = m_itemSearch.find(*itemIndex);
  return found != m_itemSearch.end() ? found->second : m_pSearch;
}

// On a route the dictionary reaches only indexes opened afterwards, so it must be set before
// InitItemEnum.
void VXPOISearchSrc::SetDictionary(VxDictionary* dictionary) {
  if (m_pMultMapSearch)
    m_pMultMapSearch->SetDictionary(dictionary);
  else if (m_pSearch)
    m_pSearch->SetDictionary(dictionary);
}

const vxchar* VXPOISearchSrc::GetTopicName(VX_MAP_PROPERTY p) {
  // Without an index the name follows from the property alone: 70 gives "TrafficSign".
  return m_pSearch ? m_pSearch->GetTopicName() : VxMultMapSearch::GetTopicNameByMapProperty(p);
}

// No index gives -1 here, not 0 as in the calls below.
int VXPOISearchSrc::GetMaxInSearchCache() { return m_pSearch ? m_pSearch->GetMaxInSearchCache() : -1; }

const vxchar* VXPOISearchSrc::GetRegionName(unsigned region) {
  return m_pSearch ? m_pSearch->GetRegionName(region) : nullptr;
}

const vxchar* VXPOISearchSrc::GetAreaName(unsigned region) {
  return m_pSearch ? m_pSearch->GetAreaName(region) : nullptr;
}

int VXPOISearchSrc::IsMainItem() { return m_pSearch ? m_pSearch->IsMainItem() : 0; }

int VXPOISearchSrc::GetPoiInfoByIndex(unsigned cookie, unsigned short* code, unsigned short* count,
                                      VX_ATTRIBUTE** attrs) {
  return m_pSearch ? m_pSearch->GetPoiInfoByIndex(cookie, code, count, attrs) : 0;
}

// The cookie is looked up in the current index, so ask for a result's distance before GetNextItem
// can move on to another map.
int VXPOISearchSrc::GetDistance(unsigned cookie, double* km) {
  return m_pSearch ? m_pSearch->GetDistance(cookie, km) : 0;
}
