// The name enumeration of an index: the typed text positions a cursor on
// the first item whose word begins with it (by the first-letter table, the
// second letter, or a bisection in the letter's range), items are stepped
// in word order through the region, spatial and radius tests, and the
// letters that may follow the typed text are collected.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "datafiles/le_bytes.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/text/string_proc.h"
#include "foundation/text/text_case.h"
#include "resources/object_dictionary.h"
#include "search/search_index.h"

namespace {

// Word offsets count bytes from the start of a name record, so kHead is taken off and the rest
// halved to get a character: 18 gives (18 - 12) / 2 = 3. kNone is also the largest 32-bit value,
// which the minimum and range tests below rely on.
constexpr uint32_t kHead = 12, kLetter = 8, kNone = 0xFFFFFFFF, kWindow = 512;
constexpr uint32_t kMostSecondLetters = 2000, kMostWords = 2000, kLetterWindow = 65536;
// 2^31 units make 180 degrees, so a signed 32-bit coordinate covers the full circle.
constexpr double kDegreesPerUnit = 8.381903171539307e-08, kMetresPerDegree = 111111.11111111111;
constexpr vxchar kNumero = 0x2116;
// Leading characters a word is compared without.
const vxchar kSeparators[] = u" \t#$%@^-|/({[.,'\\\"\u00AB\r\n";

// Zero is ruled out first, so a terminator never counts as a separator.
bool isSeparator(vxchar c) { return c && cStrProc::FindFirstCharU(kSeparators, c) != nullptr; }

}  // namespace

bool VxSearch::IsWordSeparator(vxchar c) { return isSeparator(c); }

// The item's word, its leading separators skipped: its units from there to
// the end of the name.
bool VxSearch::wordOf(uint32_t item, const uint8_t** text, uint32_t* units, uint32_t* start) {
  const uint8_t* rec = itemRecord(item);
  if (!rec) return false;
  const uint32_t word = rec[8];
  // The word must start at or after the head, on a whole 16-bit character and not past the name. A
  // start equal to the length is allowed and gives an empty word.
  if (word < kHead || (word - kHead) % 2 || !nameRecord(vxle::get32(rec), text, units) || (word - kHead) / 2 > *units)
    return false;
  uint32_t i = (word - kHead) / 2;
  while (i < *units && isSeparator(vxchar(vxle::get16(*text + 2 * size_t(i))))) ++i;
  *start = i;
  return true;
}

// Tells which way the typed text lies from the word: 1 the word sorts before it, -1 after it, 0
// equal, -2 unreadable. For MAI, LONG gives 1, MAZE gives -1, and MAIN gives -1 with startsWith
// set. m_typed must already be upper case, as only the word is converted here.
int VxSearch::TestItem(uint32_t item, int* startsWith) {
  if (startsWith) *startsWith = 0;
  const uint8_t* text = nullptr;
  uint32_t units = 0, i = 0;
  if (!wordOf(item, &text, &units, &i)) return -2;
  for (size_t k = 0; k < m_typed.size(); ++k, ++i) {
    // A word that has run out reads as 0, so MA sorts before MAI.
    const vxchar c = i < units ? VXCharUpper(vxchar(vxle::get16(text + 2 * size_t(i)))) : 0;
    if (c != m_typed[k]) return c > m_typed[k] ? -1 : 1;
  }
  if (i < units && startsWith) *startsWith = 1;
  return i < units ? -1 : 0;
}

// -1 before, 0 a match (exact or starts-with), 1 after, -2 a failed read.
int VxSearch::testItem(uint32_t item) {
  // Turns the sign of TestItem around to tell where the word lies, and folds a longer word that
  // begins with the text into 0.
  int startsWith = 0;
  const int t = TestItem(item, &startsWith);
  return t == -2 ? -2 : t == 1 ? -1 : t == 0 || startsWith ? 0 : 1;
}

int VxSearch::IsIncludedInSearch(int spatial, uint32_t item) {
  const uint8_t* rec = itemRecord(item);
  if (!rec) return 0;
  // The region number is the low 12 bits of the field; the bits above it must be masked off before
  // any comparison.
  const uint32_t region = vxle::get16(rec + 4) & 0xFFF;
  if (region != kNoRegion && m_head.regions.count) {
    if (region >= m_head.regions.count) return 0;
    // A POI index has its region number checked for range but not for its search state; the
    // dictionary test below chooses its items instead.
    if (m_head.kind != VX_SEARCH_FILE_HEADER::kPoi && !GetRegionStateInSearch(region)) return 0;
  }
  if (m_head.kind == VX_SEARCH_FILE_HEADER::kPoi && m_dictionary && !m_dictionary->IsAllOnSearch() &&
      (m_head.items.recordSize < 12 || !m_dictionary->IsInCreatedSet(vxle::get16(rec + 10))))
    return 0;
  return !spatial || IsInSearchSpace(rec) ? 1 : 0;
}

bool VxSearch::included(uint32_t item) { return IsIncludedInSearch(1, item) != 0; }

// A null text keeps the text typed before, while an empty one clears it and so matches every word.
// The cursor is reset before the first early return, so a refused call leaves nothing to step
// through. The result tells only whether a cursor was placed: letters may come back null with a
// result of 1, when FillLetters gives none.
int VxSearch::InitItemEnumFull(const vxchar* text, const vxchar** letters) {
  if (letters) *letters = u"";
  m_cursor = m_firstMatch = kNone;
  clearResults();
  if (!m_forSearch || m_namesOnly) return 0;
  if (text) {
    m_typed.clear();
    for (; *text; ++text) m_typed += VXCharUpper(*text);
  }
  if (!AreRegionsInSearch()) return 0;
  const int placed = VxFailOnNoMemory("place a search cursor", [&] { return placeCursor() ? 1 : 0; });
  if (!placed) {
    m_cursor = kNone;
    return 0;
  }
  // Kept apart from m_cursor, which moves with each step, and set before FillLetters because
  // longerLetters starts from it.
  m_firstMatch = m_cursor;
  if (letters) FillLetters(letters);
  return 1;
}

// Each table entry is the letter's first item and its item count, 4 bytes each, indexed by the
// upper-case character: A (65) is at byte 520. Letters beyond the table, or with kNone as first
// item, have no entry.
bool VxSearch::letterEntry(vxchar letter, uint32_t* first, uint32_t* count) const {
  const uint32_t key = VXCharUpper(letter);
  if (key >= m_head.letters.count) return false;
  *first = vxle::get32(&m_letters[size_t(key) * kLetter]);
  *count = vxle::get32(&m_letters[size_t(key) * kLetter + 4]);
  return *first != kNone;
}

// Expects m_cursor to be kNone on entry: the minimum starts from it and the two-letter loop runs
// only while it holds.
bool VxSearch::placeCursor() {
  const uint32_t items = m_head.items.count;
  uint32_t first = 0, count = 0;
  if (m_typed.empty()) {
    // The lowest first item of any letter is the start; letters without items hold kNone and
    // cannot win the minimum.
    for (uint32_t k = 0; k < m_head.letters.count; ++k) m_cursor = std::min(m_cursor, vxle::get32(&m_letters[size_t(k) * kLetter]));
  } else if (letterEntry(m_typed[0], &first, &count)) {
    if (m_typed.size() == 1) {
      // No item is tested here, since stepItem passes over those left out.
      m_cursor = first;
    } else if (m_typed.size() == 2) {
      for (uint64_t i = first; i < uint64_t(first) + count && i < items && m_cursor == kNone; ++i) {
        const uint8_t* rec = itemRecord(uint32_t(i));
        if (!rec) return false;
        // The item record carries the word's second letter, so two typed letters are placed
        // without reading names.
        const vxchar second = VXCharUpper(vxchar(vxle::get16(rec + 6)));
        if (second && second == m_typed[1] && IsIncludedInSearch(0, uint32_t(i))) m_cursor = uint32_t(i);
      }
    } else {
      m_cursor = FastPosition(first, count);
    }
  }
  // kNone is never below the item count, so a search that found nothing fails here too.
  return m_cursor < items;
}

// A bisection down to three items, then a short scan; a match found by the
// bisection walks back to the first match.
uint32_t VxSearch::FastPosition(uint32_t first, uint32_t count) {
  const uint64_t end = std::min<uint64_t>(uint64_t(first) + count, m_head.items.count);
  if (first >= end) return kNone;
  InitIndexesCache(first, uint32_t(end - first), kWindow, nullptr);
  uint64_t low = first, span = end - first;
  uint32_t hit = kNone;
  while (span > 3 && hit == kNone) {
    // Rounding up lets the two halves cover an odd span: 5 gives 3, and the range from low + 3
    // still reaches the end.
    const uint64_t half = (span + 1) / 2;
    uint64_t probe = low + half;
    // Rounded halves can add up past the end. With 17 items from 0, the probes after words that
    // sort before are 9, 14 and then 17, which is drawn back to 16.
    if (probe >= end) probe = end - 1;
    const int t = testItem(uint32_t(probe));
    if (t == 0) hit = uint32_t(probe);
    else if (t == 1) span = half;
    else low = probe, span = half;
  }
  if (hit == kNone) {
    for (uint64_t i = low; i <= low + span && i < end; ++i)
      if (testItem(uint32_t(i)) == 0) return uint32_t(i);
    return kNone;
  }
  while (hit > first && testItem(hit - 1) == 0) --hit;
  return hit;
}

int VxSearch::InitItemEnumTool(const vxchar* text, const vxchar** letters) {
  if (letters) *letters = u"";
  if (!m_forSearch || !m_head.names.count) return 0;
  const int made = VxFailOnNoMemory("make the seen names", [&] {
    // One bit for each name offset, with a byte to spare so that the offset equal to the count
    // fits: 100 takes 13 bytes. Once the map is filled, stepItem gives a name once even if several
    // of its words match.
    m_seen.assign(size_t(m_head.names.count) / 8 + 1, 0);
    return 1;
  });
  return made ? InitItemEnumFull(text, letters) : 0;
}

// The seen-names bitmap outlives a close: an offset past it (a larger
// index opened since) counts as not seen and is not marked.
bool VxSearch::seenBefore(uint32_t offset) {
  if (m_seen.empty()) return false;
  // Offset 19 is bit 3 of byte 2. The bit is set as it is tested, so a second call for the same
  // offset answers true.
  const size_t byte = offset / 8;
  if (byte >= m_seen.size()) return false;
  const uint8_t bit = uint8_t(1u << (offset % 8));
  const bool seen = (m_seen[byte] & bit) != 0;
  m_seen[byte] |= bit;
  return seen;
}

// Works on a flat plane in kilometres, with longitude narrowed by m_cos; one degree of latitude is
// about 111.1. A radius of zero or less, or m_cos at the largest double, lets every record
// through.
bool VxSearch::withinRadius(const uint8_t* record) const {
  if (m_radius <= 0 || m_cos == 1.7976931348623157e308) return true;
  // The centre is converted to double first, so the difference of two 32-bit coordinates cannot
  // overflow.
  const double dLat = (int32_t(vxle::get32(record)) - double(m_centerLat)) * kDegreesPerUnit * kMetresPerDegree / 1000;
  const double dLon =
      (int32_t(vxle::get32(record + 4)) - double(m_centerLon)) * kDegreesPerUnit * kMetresPerDegree / 1000 * m_cos;
  return dLat * dLat + dLon * dLon <= m_radius * m_radius;
}

int VxSearch::GetNextItem(const vxchar** name, uint32_t* wordPos, double* lat, double* lon, uint32_t* region,
                          uint32_t* item, uint32_t* extra) {
  // Collected results are handed out in their stored order and need no more tests; otherwise the
  // index is stepped live, and then extra is left untouched.
  if (m_collected) {
    if (m_resultPos >= m_results.size()) return 0;
    const VX_SEARCH_RESORTED_REC& r = m_results[m_resultPos++];
    if (name) *name = m_resultNames.data() + r.namePos;
    if (wordPos) *wordPos = r.wordPos;
    if (lat) *lat = r.lat;
    if (lon) *lon = r.lon;
    if (region) *region = r.region & 0xFFF;
    if (item) *item = r.item;
    if (extra) *extra = r.tagLength;
    return 1;
  }
  return stepItem(name, wordPos, lat, lon, region, item);
}

int VxSearch::stepItem(const vxchar** name, uint32_t* wordPos, double* lat, double* lon, uint32_t* region,
                       uint32_t* item) {
  if (!m_forSearch || m_namesOnly) return 0;
  while (m_cursor < m_head.items.count) {
    // The cursor moves on before the tests, so each continue advances and the next call resumes
    // behind the item returned.
    const uint32_t i = m_cursor++;
    if (!IsIncludedInSearch(1, i)) continue;
    const uint8_t* rec = itemRecord(i);
    const uint8_t* text = nullptr;
    uint32_t units = 0;
    const uint8_t* record = rec ? nameRecord(vxle::get32(rec), &text, &units) : nullptr;
    if (record && !withinRadius(record)) continue;
    const int t = record ? testItem(i) : -2;
    // Words before the text are passed over. The first word after it ends the walk, since items
    // are in word order; so does a failed read.
    if (t == -1) continue;
    if (t != 0) break;
    // The test read the record again through the caches: take it anew.
    rec = itemRecord(i);
    record = rec ? nameRecord(vxle::get32(rec), &text, &units) : nullptr;
    if (!record) break;
    // Asked only when the item has passed all tests, because the call also marks the name: an
    // earlier call would let a rejected word hide a matching word of the same name.
    if (seenBefore(vxle::get32(rec))) continue;
    if (name) *name = textOf(text, units, &m_name);
    // This is the stored start of the word, in characters, without the skipping of separators that
    // wordOf does.
    if (wordPos) *wordPos = (rec[8] - kHead) / 2;
    if (lat) *lat = int32_t(vxle::get32(record)) * kDegreesPerUnit;
    if (lon) *lon = int32_t(vxle::get32(record + 4)) * kDegreesPerUnit;
    if (region) *region = vxle::get16(rec + 4) & 0xFFF;
    if (item) *item = i;
    return 1;
  }
  // Later calls then return 0 at once until a new cursor is placed.
  m_cursor = kNone;
  return 0;
}

// ---- next letters ----

int VxSearch::FillLetters(const vxchar** letters) {
  // The list lives in m_lettersBuf, which FillFirstLetters and FillSecondLetters also refill, so a
  // caller must copy it before the next such call.
  if (!letters) return 0;
  *letters = nullptr;
  if (m_head.kind == VX_SEARCH_FILE_HEADER::kNames) return 0;
  return VxFailOnNoMemory("collect the next letters", [&] {
    m_lettersBuf.clear();
    const bool ok = m_typed.empty() ? firstLetters(0) : m_typed.size() == 1 ? secondLetters() : longerLetters();
    if (!ok) return 0;
    for (vxchar& c : m_lettersBuf) c = VXCharUpper(c);
    *letters = m_lettersBuf.c_str();
    return 1;
  });
}

int VxSearch::FillFirstLetters(int spatial, const vxchar** letters) {
  if (!letters) return 0;
  *letters = nullptr;
  return VxFailOnNoMemory("collect the first letters", [&] {
    m_lettersBuf.clear();
    if (!firstLetters(spatial)) return 0;
    *letters = m_lettersBuf.c_str();
    return 1;
  });
}

bool VxSearch::firstLetters(int spatial) {
  if (m_head.letters.count < 2) return true;
  // Entry 0 is skipped, as a zero character would end the list.
  for (uint32_t c = 1; c < m_head.letters.count; ++c) {
    const uint32_t first = vxle::get32(&m_letters[size_t(c) * kLetter]);
    const uint32_t count = vxle::get32(&m_letters[size_t(c) * kLetter + 4]);
    if (first == kNone || !count) continue;
    InitIndexesCache(first, count, kLetterWindow, nullptr);
    // One included item is enough to offer the letter, so the scan stops at the first.
    for (uint64_t i = first; i < uint64_t(first) + count && i < m_head.items.count; ++i)
      if (IsIncludedInSearch(spatial, uint32_t(i))) {
        m_lettersBuf += vxchar(c);
        break;
      }
  }
  return true;
}

int VxSearch::FillSecondLetters(const vxchar* typed, const vxchar** letters) {
  if (!letters) return 0;
  *letters = nullptr;
  // This replaces the text a running enumeration is compared with, so the cursor should be placed
  // again before stepping on. A null keeps the current text.
  if (typed) {
    m_typed.clear();
    for (; *typed; ++typed) m_typed += VXCharUpper(*typed);
  }
  if (m_typed.empty()) return 0;
  return VxFailOnNoMemory("collect the second letters", [&] {
    m_lettersBuf.clear();
    if (!secondLetters()) return 0;
    *letters = m_lettersBuf.c_str();
    return 1;
  });
}

bool VxSearch::secondLetters() {
  uint32_t first = 0, count = 0;
  // A letter with more than 2000 items is refused rather than scanned, and the caller gets no
  // list.
  if (!letterEntry(m_typed[0], &first, &count) || count > kMostSecondLetters) return false;
  for (uint64_t i = first; i < uint64_t(first) + count && i < m_head.items.count; ++i) {
    const uint8_t* rec = itemRecord(uint32_t(i));
    if (!rec) return false;
    const vxchar second = VXCharUpper(vxchar(vxle::get16(rec + 6)));
    if (!second || !IsIncludedInSearch(0, uint32_t(i))) continue;
    // Comparing with the last letter alone removes repeats because word order keeps equal letters
    // together: A, A, B gives AB.
    if (m_lettersBuf.empty() || m_lettersBuf.back() != second) m_lettersBuf += second;
  }
  return true;
}

// From the first match on: each word longer than the typed text that
// begins with it (numero signs inside it skipped) gives the letter after.
bool VxSearch::longerLetters() {
  uint32_t i = m_firstMatch, count = 0;
  if (i == kNone && !letterEntry(m_typed[0], &i, &count)) return false;
  const vxchar second = m_typed[1];
  for (uint32_t words = 0; i < m_head.items.count; ++i) {
    if (!IsIncludedInSearch(0, i)) continue;
    const uint8_t* rec = itemRecord(i);
    if (!rec) return false;
    // Settled from the item record alone, so these words cost no name read and do not count
    // towards kMostWords.
    if (VXCharUpper(vxchar(vxle::get16(rec + 6))) < second) continue;
    const uint8_t* text = nullptr;
    uint32_t units = 0, at = 0;
    if (!wordOf(i, &text, &units, &at)) return false;
    // Past the limit the letters gathered so far are given up too, as false leaves the caller with
    // a null list.
    if (++words > kMostWords) return false;
    if (units - at <= m_typed.size()) continue;
    size_t k = 0;
    for (; at < units && k < m_typed.size(); ++at) {
      const vxchar c = VXCharUpper(vxchar(vxle::get16(text + 2 * size_t(at))));
      // The sign uses up a character of the word but none of the typed text: for NO5, the word
      // NO№57 matches and offers 7.
      if (c == kNumero) continue;
      if (c != m_typed[k]) break;
      ++k;
    }
    // A mismatch leaves at on the differing character, so it can be read again to see which side
    // the word lies on; a word that ran out reads as 0 and sorts before. Any word after the text
    // ends the scan.
    if (k < m_typed.size()) {
      const vxchar c = at < units ? VXCharUpper(vxchar(vxle::get16(text + 2 * size_t(at)))) : 0;
      if (c < m_typed[k]) continue;  // the word sorts before the text
      break;
    }
    while (at < units && vxle::get16(text + 2 * size_t(at)) == kNumero) ++at;
    const vxchar next = at < units ? VXCharUpper(vxchar(vxle::get16(text + 2 * size_t(at)))) : 0;
    if (next && (m_lettersBuf.empty() || m_lettersBuf.back() != next)) m_lettersBuf += next;
  }
  return true;
}

// ---- names by cookie ----

int VxSearch::GetItemByCookie(uint32_t cookie, const vxchar** name, double* lat, double* lon) {
  if (!m_forSearch) return 0;
  uint32_t offset = cookie & 0x7FFFFFFF;
  // With the top bit set, the low 31 bits are a name offset; without it the cookie is an item
  // number. So 0x80000010 is the name at offset 16, and 0x10 is item 16, whose record starts with
  // its name offset.
  if (!(cookie & 0x80000000u)) {
    const uint8_t* rec = itemRecord(cookie);
    if (!rec) return 0;
    offset = vxle::get32(rec);
  }
  return nameOfRecord(offset, 0, lat, lon, name, nullptr);
}

int VxSearch::GetSearchNameByOffset(uint32_t offset, uint32_t wordByte, double* lat, double* lon, const vxchar** name,
                                    const vxchar** word) {
  return m_forSearch ? nameOfRecord(offset, wordByte, lat, lon, name, word) : 0;
}

// The name after the head (a POI's by its length) and the word at a byte
// offset of the record, inside the name.
int VxSearch::nameOfRecord(uint32_t offset, uint32_t wordByte, double* lat, double* lon, const vxchar** name,
                           const vxchar** word) {
  const uint8_t* text = nullptr;
  uint32_t units = 0;
  const uint8_t* record = nameRecord(offset, &text, &units);
  if (!record) return 0;
  // The low 14 bits of the field count one more than the characters of the name, so 6 gives 5; the
  // name can only get shorter by this.
  if (m_head.kind == VX_SEARCH_FILE_HEADER::kPoi) units = std::min(units, (vxle::get16(record + 10) & 0x3FFFu) - 1);
  // Checked only when a word is asked for, since GetItemByCookie passes offset 0 with no word. A
  // word starting right at the name's end is allowed and is empty.
  if (word && (wordByte < kHead || (wordByte - kHead) / 2 > units)) return 0;
  if (lat) *lat = int32_t(vxle::get32(record)) * kDegreesPerUnit;
  if (lon) *lon = int32_t(vxle::get32(record + 4)) * kDegreesPerUnit;
  const vxchar* whole = textOf(text, units, &m_name);
  if (name) *name = whole;
  if (word) *word = whole + (wordByte - kHead) / 2;
  return 1;
}

// Brings both forms of cookie to a name offset. The 64-bit result keeps -1, an unreadable item,
// apart from every 32-bit offset.
int64_t VxSearch::GetVizibleIndex(uint32_t cookie) {
  if (cookie & 0x80000000u) return cookie & 0x7FFFFFFF;
  const uint8_t* rec = itemRecord(cookie);
  return rec ? int64_t(vxle::get32(rec)) : -1;
}
