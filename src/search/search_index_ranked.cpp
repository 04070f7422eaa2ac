// The ranked search of a town or street index: every match of the typed
// text (up to the limit) with its rank and its counts, the main items of
// the typed letter picked up past the limit, ordered by rank, then by word
// or by size; an editable POI index collects its matches in name order.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "datafiles/le_bytes.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/text/string_proc.h"
#include "resources/object_dictionary.h"
#include "search/search_index.h"

namespace {

// Both flags share the item's word at byte 4 with the region number in its low 12 bits: 0x8005 is
// a main item of region 5.
constexpr uint16_t kMain = 0x8000, kMinor = 0x4000;
constexpr double kDegreesPerUnit = 8.381903171539307e-08, kMetresPerDegree = 111111.11111111111;

const VX_SEARCH_RESORTED_REC& recOf(const void* p) { return *static_cast<const VX_SEARCH_RESORTED_REC*>(p); }

}  // namespace

bool VxSearch::containsBigTown(const vxchar* name) const {
  // The list ends with a null pointer, and empty entries are passed over. A big town's name counts
  // wherever it stands within the name tested.
  for (const vxchar* const* big = BigTowns(); *big; ++big)
    if (**big && cStrProc::FindStrU(name, *big, 0)) return true;
  return false;
}

// A matched item's rank; a picked-up main item is ranked by its name alone.
int16_t VxSearch::rankOf(uint16_t regionWord, const vxchar* name, bool picked) {
  const bool town = m_head.kind == VX_SEARCH_FILE_HEADER::kTowns;
  int rank = 0;
  // A main item earns 1, and 2 if its name contains a big town, which for streets is tested only
  // when picked up. A main big town typed in full reaches 2 + 1 = 3; an unpicked minor item with
  // nothing in its favour gets -1, so ranks must be handled as signed.
  if (regionWord & kMain) rank = 1 + ((town || picked) && containsBigTown(name));
  if (!picked && (regionWord & kMinor)) --rank;
  if (cStrProc::GetStrLengthU(name) == m_typed.size()) ++rank;
  // Outside a town index, an item whose region is linked to no other gains one more.
  if (!town && GetLinkedRegion(regionWord & 0xFFF) == -1) ++rank;
  return int16_t(rank);
}

// Towns: their number of streets; streets: buildings and crossroads.
bool VxSearch::countsOf(uint32_t item, const uint8_t* record, VX_SEARCH_RESORTED_REC* r) {
  if (m_head.kind == VX_SEARCH_FILE_HEADER::kTowns) {
    r->countA = vxle::get16(record + 8);
    return true;
  }
  // A failure here ends the whole search in InitItemEnumEx, while PickUpBigTownsStreets merely
  // leaves the item out.
  return GetStreetInfo(item, nullptr, nullptr, nullptr, nullptr, &r->countA, &r->countB) != 0;
}

int VxSearch::InitItemEnumEx(uint32_t limit, int* more, const vxchar** letters) {
  if (more) *more = 0;
  if (letters) *letters = u"";
  m_resultPos = 0;
  const uint32_t kind = m_head.kind;
  if (kind < VX_SEARCH_FILE_HEADER::kTowns || kind > VX_SEARCH_FILE_HEADER::kNames) return 0;
  const bool poi = kind == VX_SEARCH_FILE_HEADER::kPoi;
  // The set of marked categories is rebuilt before the enumeration starts, so that it reflects the
  // current marks.
  if (poi && m_dictionary) m_dictionary->CreateCodesSetByMark(VX_MARK_SEARCH, nullptr);
  if (!InitItemEnumFull(nullptr, nullptr)) return 0;
  int full = 0;
  uint32_t collected = 0;
  const int ok = VxFailOnNoMemory("rank the names found", [&] {
    const vxchar* name = nullptr;
    uint32_t pos = 0, region = 0, item = 0;
    double lat = 0, lon = 0;
    while (!full && stepItem(&name, &pos, &lat, &lon, &region, &item)) {
      const uint8_t* rec = itemRecord(item);
      const uint8_t* text = nullptr;
      uint32_t units = 0;
      const uint8_t* record = rec ? nameRecord(vxle::get32(rec), &text, &units) : nullptr;
      // One unreadable record gives up the search: the code after the block clears what was
      // collected, so the caller does not get a partial list.
      if (!record) return 0;
      VX_SEARCH_RESORTED_REC r;
      r.nameOffset = vxle::get32(rec);
      r.wordPos = pos, r.lat = lat, r.lon = lon, r.region = region, r.item = item;
      const VXString shown = name;
      if (poi) {
        if (m_cos != DBL_MAX) {
          // stepItem delivers degrees while the centre is kept in map units, so the centre is
          // converted before subtracting. Dividing by 1000 gives kilometres, the same scale as
          // distanceOf.
          const double dx = (lon - m_centerLon * kDegreesPerUnit) * kMetresPerDegree / 1000 * m_cos;
          const double dy = (lat - m_centerLat * kDegreesPerUnit) * kMetresPerDegree / 1000;
          r.distance = std::sqrt(dx * dx + dy * dy);
        }
      } else {
        r.rank = rankOf(vxle::get16(rec + 4), shown.c_str(), false);
        if (!countsOf(item, record, &r)) return 0;
      }
      // The first match is noted in enumeration order, before the sort can move it.
      if (m_results.empty()) m_firstMatch = item;
      addResult(r, nullptr, shown.c_str());
      if (m_results.size() >= limit) full = 1;
    }
    // Counted before the pick-up adds to the list. With a limit of 50, 50 matches and 3 items
    // picked up, the list holds 53, yet FillResortedLetters must still learn that the enumeration
    // stopped at the limit.
    collected = uint32_t(m_results.size());
    if (poi) {
      sortResults();
      return 1;
    }
    if (!PickUpBigTownsStreets()) return 0;
    // The comparison functions are static and find the name pool through this pointer, so it has
    // to be set right before the sort.
    g_pSearch = this;
    auto* cmp = kind == VX_SEARCH_FILE_HEADER::kTowns ? CmpTownResortedRecs : CmpStreetResortedRecs;
    std::stable_sort(m_results.begin(), m_results.end(),
                     [cmp](const VX_SEARCH_RESORTED_REC& a, const VX_SEARCH_RESORTED_REC& b) {
                       return cmp(&a, &b) < 0;
                     });
    return 1;
  });
  m_collected = true;
  if (!ok || m_results.empty()) {
    clearResults();
    m_collected = true;
    if (letters) *letters = u"";
    return 0;
  }
  if (more) *more = full;
  if (letters) FillResortedLetters(collected == limit, letters);
  // The pick-up does not check whether an item was matched already, so this step is what keeps it
  // from being listed twice.
  RemoveDoubleResortedRecs();
  return int(m_results.size());
}

// The whole range of the typed letter: main items of regions in the
// search whose whole name begins with the text.
int VxSearch::PickUpBigTownsStreets() {
  uint32_t first = 0, count = 0;
  // Having no text or no entry for the letter is a success with nothing to add; returning 0 would
  // discard the matches already collected.
  if (m_typed.empty() || !letterEntry(m_typed[0], &first, &count)) return 1;
  InitIndexesCache(first, count, count, nullptr);
  // A 64-bit counter keeps first + count from wrapping, and the second bound stops at the items
  // the index has.
  for (uint64_t i = first; i < uint64_t(first) + count && i < m_head.items.count; ++i) {
    const uint8_t* rec = itemRecord(uint32_t(i));
    if (!rec) return 0;
    const uint16_t word = vxle::get16(rec + 4);
    const uint32_t region = word & 0xFFF;
    if (!(word & kMain) || region >= m_head.regions.count || !GetRegionStateInSearch(region)) continue;
    const uint8_t* text = nullptr;
    uint32_t units = 0;
    const uint8_t* record = nameRecord(vxle::get32(rec), &text, &units);
    if (!record) return 0;
    VXString name;
    textOf(text, units, &name);
    if (!cStrProc::StrStartTestSensU(name.c_str(), m_typed.c_str(), 0)) continue;
    VX_SEARCH_RESORTED_REC r;
    r.nameOffset = vxle::get32(rec);
    // The byte offset counts from the record's start and the name begins at byte 12, so 20 gives
    // unit 4; a smaller offset than 12 falls back to the name's start.
    r.wordPos = rec[8] >= 12 ? (rec[8] - 12u) / 2 : 0;
    r.lat = int32_t(vxle::get32(record)) * kDegreesPerUnit;
    r.lon = int32_t(vxle::get32(record + 4)) * kDegreesPerUnit;
    r.region = region;
    r.item = uint32_t(i);
    r.rank = rankOf(word, name.c_str(), true);
    if (!countsOf(uint32_t(i), record, &r)) continue;
    addResult(r, nullptr, name.c_str());
  }
  return 1;
}

namespace {

// Higher ranks first; at a non-zero rank the words by code unit.
int compareRankAndWord(const VX_SEARCH_RESORTED_REC& x, const VX_SEARCH_RESORTED_REC& y, const vxchar* pool) {
  // The cast restores the sign, so a rank of -1 sorts below 0.
  const int16_t a = int16_t(x.rank), b = int16_t(y.rank);
  if (a != b) return a > b ? -1 : 1;
  // The value 2 means undecided: both ranks are 0, and the caller goes on to compare sizes. At
  // other ranks the words decide and the counts play no part.
  if (!a) return 2;
  // The comparison starts at the word of each result, not at the start of its name.
  return cStrProc::StringCompareW(pool + x.namePos + x.wordPos, pool + y.namePos + y.wordPos, 1,
                                  static_cast<const vxchar*>(nullptr));
}

}  // namespace

int VxSearch::CmpTownResortedRecs(const void* a, const void* b) {
  const VX_SEARCH_RESORTED_REC &x = recOf(a), &y = recOf(b);
  const int c = compareRankAndWord(x, y, g_pSearch->m_resultNames.data());
  if (c != 2) return c;
  // Among towns of rank 0 the one with more streets comes first.
  return x.countA > y.countA ? -1 : x.countA < y.countA ? 1 : 0;
}

int VxSearch::CmpStreetResortedRecs(const void* a, const void* b) {
  const VX_SEARCH_RESORTED_REC &x = recOf(a), &y = recOf(b);
  const int c = compareRankAndWord(x, y, g_pSearch->m_resultNames.data());
  if (c != 2) return c;
  // Size is the product of both counts, taken in 64 bits so that it cannot overflow. A street with
  // 10 and 4 scores 40 and precedes one with 30 and 1; a zero in either count scores 0 and sorts
  // last.
  const uint64_t p = uint64_t(x.countA) * x.countB, q = uint64_t(y.countA) * y.countB;
  return p > q ? -1 : p < q ? 1 : 0;
}
