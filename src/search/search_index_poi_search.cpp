// The POI search of a map index: the POIs of the categories marked for
// search, collected in spiral order from the centre (by their name
// records for an empty text, else by the items of the typed letter), with
// their distance and category tag, sorted by distance, by a chosen
// attribute or by name; and a POI's category and attributes.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "datafiles/le_bytes.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/text/string_proc.h"
#include "foundation/text/text_case.h"
#include "resources/object_dictionary.h"
#include "search/search_index.h"
#include "search/search_along_track.h"

namespace {

constexpr uint32_t kHead = 12, kAfterName = 10, kLimit = 1000, kDeleted = 0x8000, kNameUnits = 0x3FFF;
// The two factors agree with each other: 2^32 units make a full circle of 360 degrees and
// 40,000,000 metres, so a signed 32-bit coordinate spans -180 to 180 degrees.
constexpr double kMetresPerUnit = 0.009313225746154785, kDegreesPerUnit = 8.381903171539307e-08;
const vxchar kNumeroSet[] = u"\u2116";

// The object code after a POI name record's name and stored words; false
// when the record is too short for it.
bool recordCode(const uint8_t* record, uint32_t length, uint16_t* code) {
  // The mask drops the top two bits of the word at byte 10, the deleted flag among them, so the
  // length is right for a deleted record too. With 5 units the fields after the name start at byte
  // 12 + 10 = 22; the record must then be at least 32 bytes long, and the code is read at byte 26.
  const uint32_t words = kHead + 2 * (vxle::get16(record + 10) & kNameUnits);
  if (words + kAfterName > length) return false;
  *code = vxle::get16(record + words + 4);
  return true;
}

int compareNoCase(const vxchar* a, const vxchar* b) {
  for (;; ++a, ++b) {
    // The terminator is compared like any other unit, as 0, so a name that is the beginning of a
    // longer one sorts before it.
    const vxchar x = VXCharUpper(*a), y = VXCharUpper(*b);
    if (x != y) return x < y ? -1 : 1;
    if (!x) return 0;
  }
}

// One POI's value of the resort attribute, copied out of the decoding.
struct SortKey {
  bool present = false;
  vxulong kind = 0;
  int64_t integer = 0;
  double real = 0;
  std::u16string text;
};

// Integers of kinds 1 and 10 compare as one kind; values of different
// kinds order by their kind number.
int compareKeys(const SortKey& a, const SortKey& b) {
  // A POI without the attribute sorts before those that have it. The sign applied in sortResults
  // reverses this for a descending order and puts it last. Two POIs without the attribute tie and
  // keep the order they were collected in.
  if (!a.present || !b.present) return a.present == b.present ? 0 : a.present ? 1 : -1;
  const vxulong ka = a.kind == 10 ? 1 : a.kind, kb = b.kind == 10 ? 1 : b.kind;
  if (ka != kb) return ka < kb ? -1 : 1;
  if (ka == 1) return a.integer < b.integer ? -1 : a.integer > b.integer;
  if (ka == 2 || ka == 3) return a.real < b.real ? -1 : a.real > b.real;
  if (ka == 4 || ka == 5) return compareNoCase(a.text.c_str(), b.text.c_str());
  return 0;
}

SortKey keyOf(const VX_ATTRIBUTE& a) {
  SortKey k;
  k.present = true;
  k.kind = a.value.type;
  // Narrowing to 32 bits first makes a value with bit 31 set negative whatever the width of v.l:
  // 0xFFFFFFFF sorts as -1.
  if (k.kind == 1 || k.kind == 10) k.integer = int32_t(a.value.v.l);
  if (k.kind == 2) {
    // Kind 2 carries the bit pattern of a float in the integer member, so the bits are copied and
    // not converted: 0x3F800000 becomes 1.0, not 1065353216.
    const uint32_t bits = uint32_t(a.value.v.l);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    k.real = f;
  }
  if (k.kind == 3) k.real = a.value.v.d;
  if (k.kind == 4 && a.value.v.s) k.text = a.value.v.s;
  // Each byte is widened through uint8_t; where char is signed, a direct conversion would turn
  // byte 0xE9 into 0xFFE9 instead of 0x00E9.
  if (k.kind == 5 && a.value.v.a)
    for (const char* c = a.value.v.a; *c; ++c) k.text += vxchar(uint8_t(*c));
  return k;
}

}  // namespace

// ---- the category test ----

bool VxSearch::categoryPasses(uint16_t code) {
  // This way out stores nothing in m_dicCache, which procResorted reads later to find a result's
  // tag.
  if (!m_dictionary || m_dictionary->IsAllOnSearch()) return true;
  uint16_t entry = 0;
  const int known = m_dicCache.GetObjIndDic(code, &entry);
  // An answer of 2 is a category already known to pass, another non-zero answer one known to fail;
  // 0 sends the code on to the dictionary, whose verdict is then put in the cache.
  if (known) return known == 2;
  const int ind = m_dictionary->GetIndByObjCode(code);
  if (ind >= 0 && (m_dictionary->GetStatusMarks(ind) & VX_MARK_SEARCH)) {
    // An index of 0xFFFE or above is not cached; such a category still passes, but is looked up in
    // the dictionary again for its next POI.
    if (ind < 0xFFFE) m_dicCache.SetObjIndDic(code, uint16_t(ind));
    return true;
  }
  m_dicCache.KillObjIndDic(code);
  return false;
}

int VxSearch::TestSpiralSemInd(uint32_t item) {
  const uint8_t* rec = itemRecord(item);
  // The code takes bytes 10 and 11 of the item, so shorter item records cannot carry one and fail
  // the test.
  if (!rec || m_head.items.recordSize < 12) return 0;
  return categoryPasses(vxle::get16(rec + 10)) ? 1 : 0;
}

int VxSearch::TestSpiralNameRec(const uint8_t* record) {
  uint16_t code = 0;
  return record && recordCode(record, vxle::get16(record + 8), &code) && categoryPasses(code) ? 1 : 0;
}

// ---- results ----

int VxSearch::ProcResortedInd(uint32_t item) {
  const uint8_t* rec = itemRecord(item);
  if (!rec || m_head.items.recordSize < 12) return -1;
  VX_SEARCH_RESORTED_REC r;
  r.nameOffset = vxle::get32(rec);
  r.region = vxle::get16(rec + 4);
  r.item = item;
  // Byte 8 of the item is the word's byte offset counted from the start of the name record, whose
  // text begins at byte 12. An offset of 18 gives (18 - 12) / 2 = 3, the fourth unit of the name.
  r.wordPos = rec[8] >= kHead ? (rec[8] - kHead) / 2 : 0;
  const uint16_t code = vxle::get16(rec + 10);
  const uint8_t* text = nullptr;
  uint32_t units = 0;
  const uint8_t* record = nameRecord(r.nameOffset, &text, &units);
  if (!record) return -1;
  return procResorted(r, record, textOf(text, units, &m_name), code);
}

int VxSearch::ProcResortedNameRec(uint32_t offset, const uint8_t* record) {
  const uint32_t length = vxle::get16(record + 8), n = vxle::get16(record + 10) & kNameUnits;
  uint16_t code = 0;
  if ((vxle::get16(record + 10) & kDeleted) || !recordCode(record, length, &code)) return -1;
  VX_SEARCH_RESORTED_REC r;
  r.nameOffset = offset;
  r.region = 0xFFFFFFFF;
  // Bit 31 tells a name record's offset from an item number: offset 0x40 becomes the cookie
  // 0x80000040. GetPoiInfoByIndex and GetDistance test this bit to decide how to reach the record.
  r.item = offset | 0x80000000u;
  uint32_t units = 0;
  while (units + 1 < n && vxle::get16(record + kHead + 2 * units)) ++units;
  return procResorted(r, record, textOf(record + kHead, units, &m_name), code);
}

// The distance from the centre (0 without one) within the radius, and the
// category's tag before the name when tags are attached.
int VxSearch::procResorted(VX_SEARCH_RESORTED_REC r, const uint8_t* record, const vxchar* name, uint16_t code) {
  const int32_t lat = int32_t(vxle::get32(record)), lon = int32_t(vxle::get32(record + 4));
  r.lat = lat * kDegreesPerUnit;
  r.lon = lon * kDegreesPerUnit;
  // An initialized track takes precedence over the centre: it both decides whether the POI belongs
  // to the results and supplies the distance. Otherwise DBL_MAX in m_cos means that no centre is
  // set, and a radius of 0 or less sets no bound.
  if (alongTrack()) {
    if (!m_along->IsOffsetIncluded(r.nameOffset, &r.distance)) return -1;
  } else if (m_cos != DBL_MAX) {
    r.distance = distanceOf(record);
    if (m_radius > 0 && r.distance > m_radius) return -1;
  }
  const vxchar* tag = nullptr;
  uint16_t entry = 0;
  // Only a category cached as passing has a usable entry here, so categoryPasses has to run for
  // the code first for a tag to be found.
  if (m_tags && m_dicCache.GetObjIndDic(code, &entry) == 2) tag = m_tags->GetTag(entry);
  return addResult(r, tag, name);
}

// ---- the search ----

int VxSearch::InitItemEnumPoi(const vxchar* text, uint32_t limit, int* more, const vxchar** letters) {
  clearResults();
  if (more) *more = 0;
  // A null text keeps the text typed before, while an empty one clears it and so selects the
  // search by name records.
  if (text) {
    m_typed.clear();
    for (; *text; ++text) m_typed += VXCharUpper(*text);
  }
  // With tags attached the search runs with kLimit, 1000 results, in place of the limit passed in.
  if (m_tags) return InitItemEnumPoiCatTags(kLimit, more, letters);
  if (letters) *letters = u"";
  if (!m_dictionary || m_head.kind != VX_SEARCH_FILE_HEADER::kPoi) return 0;
  int full = 0, fromNames = 0;
  // The text is copied because InitItemEnumPoiIntern clears and refills m_typed while reading its
  // argument; given m_typed's own buffer it would read what it had just cleared.
  const VXString typed = m_typed;
  InitItemEnumPoiIntern(typed.c_str(), limit, &full, &fromNames);
  if (more) *more = full;
  return finishPoiSearch(fromNames, full, 0, letters);
}

int VxSearch::InitItemEnumPoiCatTags(uint32_t limit, int* more, const vxchar** letters) {
  clearResults();
  if (more) *more = 0;
  if (letters) *letters = u"";
  if (!m_dictionary || m_head.kind != VX_SEARCH_FILE_HEADER::kPoi) return 0;
  const VXString typed = m_typed;
  int full = 0, fromNames = 0;
  if (!typed.empty() && m_tags) {
    // The result is taken as the number of leading units that belong to a tag. With 10 units typed
    // and 4 taken, the last 6 are searched as a name; if the whole text is taken, the rest is
    // empty and the POIs of the marked categories are collected without a name test.
    const int k = m_tags->ApplyCatTags(typed.c_str());
    const VXString rest = k > 0 && size_t(k) <= typed.size() ? typed.substr(size_t(k)) : VXString();
    InitItemEnumPoiIntern(rest.c_str(), limit, &full, &fromNames);
  }
  // The second run searches the whole text as a plain name in all categories and appends to the
  // first run's results. It is skipped when the first run has already reached the limit.
  if (!full) {
    m_dictionary->SwitchAllOnSearch(true);
    InitItemEnumPoiIntern(typed.c_str(), limit, &full, &fromNames);
  }
  m_typed = typed;
  if (more) *more = full;
  return finishPoiSearch(fromNames, full, 1, letters);
}

// The letters (none from name records), the order and one result per
// name record.
int VxSearch::finishPoiSearch(int fromNames, int more, int cat, const vxchar** letters) {
  if (m_results.empty()) {
    if (letters) *letters = u"";
    return 0;
  }
  if (letters) {
    *letters = nullptr;
    // The letters stay null when the results come from name records, or when a tag search was cut
    // off at its limit.
    if (!fromNames && !cat) FillResortedLetters(more, letters);
    if (!fromNames && cat && !more) FillResortedLettersCatTags(letters);
  }
  if (!VxFailOnNoMemory("sort the POI found", [&] {
        sortResults();
        return 1;
      })) {
    clearResults();
    if (letters) *letters = u"";
    return 0;
  }
  // Doubles go after the limit was applied, so the count returned can be below the limit although
  // more is set.
  RemoveDoubleResortedRecs();
  return int(m_results.size());
}

// Appends to the results already collected: the category-tag search runs
// it twice.
int VxSearch::InitItemEnumPoiIntern(const vxchar* text, uint32_t limit, int* more, int* fromNames) {
  if (more) *more = 0;
  if (fromNames) *fromNames = 0;
  m_collected = true;
  if (!m_dictionary || !m_forSearch || m_head.kind != VX_SEARCH_FILE_HEADER::kPoi) return 0;
  // With no category marked there is nothing to look for; results of an earlier run stay as they
  // are.
  if (m_dictionary->CreateCodesSetByMark(VX_MARK_SEARCH, nullptr) <= 0) return 0;
  // collectPoi and poiMatches read the text from m_typed, so it is replaced for the length of the
  // run and put back afterwards, also when memory runs out.
  const VXString saved = m_typed;
  const int done = VxFailOnNoMemory("search the POI", [&] {
    m_typed.clear();
    for (; text && *text; ++text) m_typed += VXCharUpper(*text);
    int full = 0, names = 0;
    const bool ok = collectPoi(limit, &full, &names);
    if (more) *more = full;
    if (fromNames) *fromNames = names;
    return ok ? 1 : 0;
  });
  m_typed = saved;
  // Running out of memory loses the whole search, not a part of it.
  if (!done) clearResults();
  m_collected = true;
  return done ? int(m_results.size()) : 0;
}

bool VxSearch::collectPoi(uint32_t limit, int* more, int* fromNames) {
  if (!m_dicCache.Initialize()) return false;
  if (m_spiralLimit < 0) SetPoiSpaceSearchAllCenter();
  const uint32_t items = m_head.items.count;
  if (items && !InitIndexesCache(0, items, items, nullptr)) return false;
  // This is asked only after a result was added, and it counts the results of an earlier run as
  // well. Reaching the limit exactly sets more even if nothing follows: 3 matches with a limit of
  // 3 report more.
  auto full = [&] { return m_results.size() >= limit ? (*more = 1) : 0; };
  if (m_typed.empty()) {
    *fromNames = 1;
    uint32_t offset = 0;
    for (const uint8_t* r = GetFirstSpiralNameRec(&offset); r; r = GetNextSpiralNameRec(&offset))
      if (TestSpiralNameRec(r) && ProcResortedNameRec(offset, r) > 0 && full()) break;
    // A tile that could not be read would leave its POIs out unseen.
    return !m_tileUnread;
  }
  uint32_t first = 0, count = 0;
  // A letter without an entry is an empty result, not a failure.
  if (!letterEntry(m_typed[0], &first, &count)) return true;
  for (int i = GetFirstSpiralSemInd(); i >= 0; i = GetNextSpiralSemInd())
    if (poiMatches(uint32_t(i), first, count) && ProcResortedInd(uint32_t(i)) > 0 && full()) break;
  return true;
}

// Inside the letter's range; the second letter; the word's start, numero
// signs skipped wherever they stand.
bool VxSearch::poiMatches(uint32_t item, uint32_t first, uint32_t count) {
  // Written as a subtraction because first + count could wrap. With first 100 and count 20, items
  // 100 to 119 pass.
  if (item < first || item - first >= count) return false;
  if (m_typed.size() < 2) return true;
  const uint8_t* rec = itemRecord(item);
  // The item itself holds the word's second letter, so a two-letter text is settled here and the
  // name is read only for three letters or more.
  if (!rec || VXCharUpper(vxchar(vxle::get16(rec + 6))) != m_typed[1]) return false;
  if (m_typed.size() < 3) return true;
  const uint8_t* text = nullptr;
  uint32_t units = 0, start = 0;
  if (!wordOf(item, &text, &units, &start)) return false;
  VXString word;
  textOf(text + 2 * size_t(start), units - start, &word);
  return cStrProc::StrStartTestSkipU(word.c_str(), m_typed.c_str(), kNumeroSet) != 0;
}

void VxSearch::sortResults() {
  g_pSearch = this;
  auto& rs = m_results;
  // Distance outranks a chosen attribute. When none of the branches applies, as for a typed text
  // without radius, track or attribute, the results keep their spiral order.
  if (m_radius > 0 || alongTrack()) {
    std::stable_sort(rs.begin(), rs.end(), [](const VX_SEARCH_RESORTED_REC& a, const VX_SEARCH_RESORTED_REC& b) {
      return a.distance < b.distance;
    });
  } else if (m_resortKind) {
    // The keys are decoded once per result before sorting, since each GetPoiInfoByIndex call
    // decodes into the shared m_attrs and two POIs could not be compared there side by side.
    vx_vector<std::pair<SortKey, VX_SEARCH_RESORTED_REC>> keyed;
    keyed.reserve(rs.size());
    for (const VX_SEARCH_RESORTED_REC& r : rs) {
      SortKey k;
      uint16_t code = 0, n = 0;
      VX_ATTRIBUTE* attrs = nullptr;
      // If decoding fails or the attribute is missing, the key stays absent; if the code occurs
      // more than once, the last value counts.
      if (GetPoiInfoByIndex(r.item, &code, &n, &attrs))
        for (uint16_t i = 0; i < n; ++i)
          if (attrs[i].code == m_resortCode) k = keyOf(attrs[i]);
      keyed.emplace_back(std::move(k), r);
    }
    const int sign = m_resortAscending ? 1 : -1;
    std::stable_sort(keyed.begin(), keyed.end(), [sign](const auto& a, const auto& b) {
      return sign * compareKeys(a.first, b.first) < 0;
    });
    for (size_t i = 0; i < rs.size(); ++i) rs[i] = keyed[i].second;
  } else if (m_typed.empty()) {
    const vxchar* pool = m_resultNames.data();
    std::stable_sort(rs.begin(), rs.end(), [pool](const VX_SEARCH_RESORTED_REC& a, const VX_SEARCH_RESORTED_REC& b) {
      return compareNoCase(pool + a.namePos, pool + b.namePos) < 0;
    });
  }
}

int VxSearch::SetResorting(const VX_ATTRIBUTE* attr, int ascending) {
  // A null attribute sets the kind to 0, which switches the sorting by attribute off. Results
  // already collected are not reordered by this call.
  m_resortCode = attr ? attr->code : 0;
  m_resortKind = attr ? attr->value.type : 0;
  m_resortAscending = ascending;
  return 1;
}

// ---- a POI's attributes ----

int VxSearch::GetPoiInfoByIndex(uint32_t cookie, uint16_t* code, uint16_t* count, VX_ATTRIBUTE** attrs) {
  if (count) *count = 0;
  if (m_head.kind != VX_SEARCH_FILE_HEADER::kPoi || !m_forSearch) return 0;
  const uint8_t* text = nullptr;
  uint32_t units = 0;
  const uint8_t* item = cookie & 0x80000000u ? nullptr : itemRecord(cookie);
  if (!(cookie & 0x80000000u) && !item) return 0;
  const uint32_t offset = item ? vxle::get32(item) : cookie & 0x7FFFFFFF;
  const uint8_t* record = nameRecord(offset, &text, &units);
  if (!record || (vxle::get16(record + 10) & kDeleted)) return 0;
  // The record lies either in the names held in memory or in the name cache, so the bytes
  // available differ. recordAt is given the record as position 0 and at most 0xFFFF bytes: with
  // 100,000 left it is told 65,535.
  const size_t held = m_inMemory ? m_names.size() - offset : m_nameCache.size();
  Record r;
  if (!recordAt(0, uint32_t(std::min<size_t>(held, 0xFFFF)), record, &r)) return 0;
  if (code) *code = vxle::get16(record + r.words + 4);
  // A caller after the code alone passes neither count nor attrs; passing just one of them returns
  // 0, with the code already stored.
  if (!count && !attrs) return 1;
  const uint16_t n = vxle::get16(record + r.words + 8);
  if (!count || !attrs || !decodeAttributes(record, r, vxle::get16(record + r.words + 6), n, attrs)) return 0;
  *count = uint16_t(m_attrs.size());
  return 1;
}

// The position is a byte offset into the names, 0 for the first call, and is moved past the
// returned record and the deleted ones before it. A return of 0 also ends the walk at a record
// that cannot be parsed.
int VxSearch::GetNextPoi(uint32_t* pos, tagPOINT* point, uint16_t* code, uint16_t* count, VX_ATTRIBUTE** attrs) {
  if (!pos || !m_inMemory || m_head.kind != VX_SEARCH_FILE_HEADER::kPoi) return 0;
  Record r;
  for (;;) {
    if (uint64_t(*pos) + kHead > m_names.size() || !recordAt(*pos, uint32_t(m_names.size()), m_names.data(), &r))
      return 0;
    *pos += r.length;
    if (!(vxle::get16(m_names.data() + r.at + 10) & kDeleted)) break;
  }
  const uint8_t* p = m_names.data() + r.at;
  if (point) {
    // The record stores latitude first, at byte 0, and longitude at byte 4, so x comes from the
    // second word.
    point->x = vxlong(vxle::get32(p + 4));
    point->y = vxlong(vxle::get32(p));
  }
  const uint8_t* words = m_names.data() + r.words;
  if (code) *code = vxle::get16(words + 4);
  if (!count || !attrs) return 1;
  if (!decodeAttributes(m_names.data(), r, vxle::get16(words + 6), vxle::get16(words + 8), attrs)) return 0;
  // An empty name is no attribute here.
  const VX_ATTRIBUTE& name = m_attrs.front();
  // The erase comes before the pointer and count are handed out, because it shifts the attributes
  // and shortens the list. The caller gets m_attrs itself, not a copy, so a later decoding
  // replaces what it points to.
  if (!name.value.v.s || !*name.value.v.s) m_attrs.erase(m_attrs.begin());
  *attrs = m_attrs.data();
  *count = uint16_t(m_attrs.size());
  return 1;
}

bool VxSearch::alongTrack() const { return m_along && m_along->IsInitialized(); }

int VxSearch::GetDistance(uint32_t cookie, double* km) {
  if (km) *km = 0;
  if (!m_forSearch || (m_cos == DBL_MAX && !alongTrack())) return 0;
  const uint8_t* item = cookie & 0x80000000u ? nullptr : itemRecord(cookie);
  if (!(cookie & 0x80000000u) && !item) return 0;
  const uint8_t* text = nullptr;
  uint32_t units = 0;
  const uint8_t* record = nameRecord(item ? vxle::get32(item) : cookie & 0x7FFFFFFF, &text, &units);
  if (!record) return 0;
  // Without a centre the first check let the call through only because a track is initialized, so
  // m_along is set here.
  if (m_cos == DBL_MAX) return m_along->IsOffsetIncluded(item ? vxle::get32(item) : cookie & 0x7FFFFFFF, km);
  if (km) *km = distanceOf(record);
  return 1;
}

// The result is in kilometres on a flat plane, with m_cos scaling the east-west part. A difference
// of 1,000,000 units in latitude gives 9,313 metres, or 9.313. Subtracting as doubles keeps
// coordinates far apart from overflowing 32 bits.
double VxSearch::distanceOf(const uint8_t* record) const {
  const double dx = (double(int32_t(vxle::get32(record + 4))) - m_centerLon) * kMetresPerUnit * m_cos / 1000;
  const double dy = (double(int32_t(vxle::get32(record))) - m_centerLat) * kMetresPerUnit / 1000;
  return std::sqrt(dx * dx + dy * dy);
}
