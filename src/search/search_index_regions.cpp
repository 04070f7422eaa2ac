// The regions of an index in search: the in-search flag of each region
// record, the links one level deep, the renamed main region and the list of
// regions sorted by name.
#include <algorithm>

#include "datafiles/le_bytes.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/text/string_proc.h"
#include "search/search_index.h"

// This pointer is shared by all indexes, so another one may have set it last. GetRegionInd and
// FillChartInds therefore point it at their own index before comparing.
VxSearch* g_pSearch = nullptr;

namespace {
// A region record takes 12 bytes: the area name's pool offset at 0, the flags at 4, the link at 6
// and the region name's pool offset at 8.
constexpr uint32_t kRegion = 12;
constexpr uint16_t kMain = 0x0002, kLinks = 0x0004, kInSearch = 0x8000;

// The sort and the bisection reach the index through g_pSearch, set just
// before them; names compare without regard to case.
int CmpSortSearchRecsU(const void* a, const void* b) {
  return cStrProc::StringCompareW(g_pSearch->GetRegionName(*static_cast<const uint32_t*>(a)),
                                  g_pSearch->GetRegionName(*static_cast<const uint32_t*>(b)), 0,
                                  static_cast<unsigned*>(nullptr));
}

// The sign tells where the name stands relative to the region, so a positive result means the
// region sorts before the name. GetRegionInd's bisection depends on this argument order.
int CmpSearchRecsU(const void* name, const void* region) {
  return cStrProc::StringCompareW(static_cast<const vxchar*>(name),
                                  g_pSearch->GetRegionName(*static_cast<const uint32_t*>(region)), 0,
                                  static_cast<unsigned*>(nullptr));
}
}  // namespace

uint16_t VxSearch::regionFlags(uint32_t region) const {
  // A region out of range reads as having no flags, and so as not being in the search.
  return region < m_head.regions.count ? vxle::get16(&m_regionRecs[size_t(region) * kRegion + 4]) : 0;
}

void VxSearch::setRegionFlags(uint32_t region, uint16_t flags) {
  if (region < m_head.regions.count) vxle::put16(&m_regionRecs[size_t(region) * kRegion + 4], flags);
}

// A name must end inside the pool.
const vxchar* VxSearch::poolText(uint32_t at) const {
  if (at >= m_regionNames.size() || std::find(m_regionNames.begin() + at, m_regionNames.end(), 0) == m_regionNames.end())
    return nullptr;
  // The pointer goes into m_regionNames itself, so it may not be kept across SetMainRegion, which
  // can move the pool when it grows.
  return m_regionNames.data() + at;
}

uint32_t VxSearch::GetRegionsNumber() { return m_forSearch ? m_head.regions.count : 0; }

const vxchar* VxSearch::GetRegionName(uint32_t region) {
  // Keeping the low 12 bits lets a caller pass an item's whole region word: 0x8005 means region 5.
  region &= 0xFFF;
  if (region >= m_head.regions.count) return nullptr;
  return poolText(vxle::get32(&m_regionRecs[size_t(region) * kRegion + 8]));
}

const vxchar* VxSearch::GetAreaName(uint32_t region) {
  region &= 0xFFF;
  if (region >= m_head.regions.count) return nullptr;
  return poolText(vxle::get32(&m_regionRecs[size_t(region) * kRegion]));
}

void VxSearch::AddAllRegionsInSearch(int include) {
  for (uint32_t r = 0; r < m_head.regions.count; ++r)
    setRegionFlags(r, include ? regionFlags(r) | kInSearch : regionFlags(r) & ~kInSearch);
}

int VxSearch::AreRegionsInSearch() const {
  // An index without regions counts as in search, since it has none that could be switched off.
  if (!m_head.regions.count) return 1;
  for (uint32_t r = 0; r < m_head.regions.count; ++r)
    if (regionFlags(r) & kInSearch) return 1;
  return 0;
}

int VxSearch::AddRegionInSearchByInd(uint32_t region, int include) {
  region &= 0xFFF;
  if (region >= m_head.regions.count) return 0;
  auto apply = [&](uint32_t r) { setRegionFlags(r, include ? regionFlags(r) | kInSearch : regionFlags(r) & ~kInSearch); };
  apply(region);
  // The flag spares the pass over all regions when nothing links here. Regions linked to this one
  // follow it, but those linked to them do not.
  if (regionFlags(region) & kLinks)
    for (uint32_t r = 0; r < m_head.regions.count; ++r)
      if (r != region && GetLinkedRegion(r) == int(region)) apply(r);
  return 1;
}

int VxSearch::AddRegionInSearchByName(const vxchar* name, int include) {
  // A POI index ignores the name and switches all its regions. Elsewhere 0 is a valid region
  // index, and failure is -1.
  if (m_head.kind == VX_SEARCH_FILE_HEADER::kPoi) {
    AddAllRegionsInSearch(include);
    return 0;
  }
  const int region = GetRegionInd(name);
  return region >= 0 && AddRegionInSearchByInd(uint32_t(region), include) ? region : -1;
}

int VxSearch::GetRegionInd(const vxchar* name) {
  if (!m_forSearch || !name) return -1;
  g_pSearch = this;
  // The bisection needs m_sortedRegions in the order FillChartInds gave it. It yields only the
  // first region not before the name, so equality is tested separately.
  const auto at = std::lower_bound(m_sortedRegions.begin(), m_sortedRegions.end(), name,
                                   [](uint32_t r, const vxchar* n) { return CmpSearchRecsU(n, &r) > 0; });
  return at != m_sortedRegions.end() && CmpSearchRecsU(name, &*at) == 0 ? int(*at) : -1;
}

int VxSearch::SetMainRegion(const vxchar* name) {
  // A name some region already bears, in any case, is refused, since GetRegionInd could not tell
  // the two apart.
  if (!name || GetRegionInd(name) >= 0) return 0;
  uint32_t main = 0;
  while (main < m_head.regions.count && !(regionFlags(main) & kMain)) ++main;
  if (main >= m_head.regions.count) return 0;
  const size_t at = m_regionNames.size();
  const int grown = VxFailOnNoMemory("rename the main region", [&] {
    // The + 1 copies the terminator as well, without which poolText would refuse the name.
    m_regionNames.insert(m_regionNames.end(), name, name + cStrProc::GetStrLengthU(name) + 1);
    return 1;
  });
  if (!grown) return 0;
  // The record is redirected only after the pool has grown, so running out of memory leaves the
  // old name in force. The old text stays in the pool, unused by this region's name.
  vxle::put32(&m_regionRecs[size_t(main) * kRegion + 8], uint32_t(at));
  // The new name may belong elsewhere in the order, so the sorted list is rebuilt before the next
  // bisection.
  return FillChartInds();
}

const vxchar* VxSearch::GetRegionNameSorted(uint32_t position, uint32_t* region) {
  if (position >= m_sortedRegions.size()) return nullptr;
  if (region) *region = m_sortedRegions[position];
  return GetRegionName(m_sortedRegions[position]);
}

uint32_t VxSearch::GetRegionFlags(uint32_t region, uint32_t* flags) {
  if (region >= m_head.regions.count) return 0;
  // The mask hides the in-search bit, which GetRegionStateInSearch reports.
  if (flags) *flags = regionFlags(region) & 0x7FFF;
  return 1;
}

int VxSearch::GetRegionStateInSearch(uint32_t region) const {
  return (regionFlags(region & 0xFFF) & kInSearch) ? 1 : 0;
}

int VxSearch::HasLinks(uint32_t region) const { return (regionFlags(region & 0xFFF) & kLinks) ? 1 : 0; }

int VxSearch::GetLinkedRegion(uint32_t region) const {
  region &= 0xFFF;
  if (region >= m_head.regions.count) return 0;
  // Links are stored one higher than the region they name: 4 means region 3, and 0 gives -1, no
  // link.
  return int(vxle::get16(&m_regionRecs[size_t(region) * kRegion + 6])) - 1;
}

int VxSearch::FillChartInds() {
  return VxFailOnNoMemory("sort the regions", [&] {
    m_sortedRegions.resize(m_head.regions.count);
    for (uint32_t r = 0; r < m_head.regions.count; ++r) m_sortedRegions[r] = r;
    g_pSearch = this;
    // Being stable, the sort leaves regions of equal name in index order, so a lookup by name
    // finds the lowest index.
    std::stable_sort(m_sortedRegions.begin(), m_sortedRegions.end(),
                     [](uint32_t a, uint32_t b) { return CmpSortSearchRecsU(&a, &b) < 0; });
    return 1;
  });
}
