// The collected results of a search: appended with their display names,
// duplicates of one name record removed, handed out one by one by
// GetNextItem, and the letters that may follow the typed text taken from
// them.
#include <algorithm>

#include "foundation/memory/memory_boundary.h"
#include "foundation/text/text_case.h"
#include "search/search_index.h"

namespace {
constexpr uint32_t kLimit = 1000, kDuplicateWindow = 200;
constexpr vxchar kNumero = 0x2116;
}  // namespace

void VxSearch::clearResults() {
  m_collected = false;
  m_results.clear();
  m_resultNames.clear();
  m_resultPos = 0;
}

int VxSearch::InitItemEnum(const vxchar* text, int* more, const vxchar** letters) {
  if (more) *more = 1;
  if (letters) *letters = u"";
  m_typed.clear();
  for (; text && *text; ++text) m_typed += VXCharUpper(*text);
  m_nameCacheAt = 0xFFFFFFFF;
  m_firstMatch = 0xFFFFFFFF;
  clearResults();
  const uint32_t kind = m_head.kind;
  if (kind == VX_SEARCH_FILE_HEADER::kPoi && !editable()) return InitItemEnumPoi(nullptr, kLimit, more, letters);
  if (kind >= VX_SEARCH_FILE_HEADER::kTowns && kind <= VX_SEARCH_FILE_HEADER::kNames)
    return InitItemEnumEx(kLimit, more, letters);
  return InitItemEnumFull(nullptr, letters);
}

int VxSearch::AddResortedRec(VX_SEARCH_RESORTED_REC r, const vxchar* tag, const vxchar* name) {
  const int n = VxFailOnNoMemory("collect a search result", [&] { return addResult(r, tag, name); });
  return n ? n : -1;
}

// Throws when memory runs out, the pool as it was.
int VxSearch::addResult(VX_SEARCH_RESORTED_REC r, const vxchar* tag, const vxchar* name) {
  const size_t pool = m_resultNames.size();
  r.namePos = uint32_t(pool);
  r.tagLength = 0;
  try {
    if (tag && *tag) {
      for (; *tag; ++tag, ++r.tagLength) m_resultNames.push_back(*tag);
      m_resultNames.push_back(u' ');
      ++r.tagLength;
    }
    for (; name && *name; ++name) m_resultNames.push_back(*name);
    m_resultNames.push_back(0);
    m_results.push_back(r);
  } catch (...) {
    m_resultNames.resize(pool);
    throw;
  }
  m_collected = true;
  return int(m_results.size());
}

// Each result is checked against the 199 after it; the marks are made
// first so that a later duplicate still sees the earlier ones.
void VxSearch::RemoveDoubleResortedRecs() {
  const size_t n = m_results.size();
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    bool later = false;
    for (size_t j = i + 1; j < n && j < i + kDuplicateWindow && !later; ++j)
      later = m_results[j].nameOffset == m_results[i].nameOffset;
    if (!later) m_results[kept++] = m_results[i];
  }
  m_results.resize(kept);
}

// The letter a result's word gives after the typed text: the first
// character at or past the typed length that is not a numero sign.
vxchar VxSearch::resortedLetter(const VX_SEARCH_RESORTED_REC& r, bool skipSeparators) const {
  const vxchar* word = m_resultNames.data() + r.namePos;
  const vxchar* end = word;
  while (*end) ++end;
  word = std::min(word + r.wordPos, end);
  while (skipSeparators && IsWordSeparator(*word)) ++word;
  if (size_t(end - word) <= m_typed.size()) return 0;
  for (const vxchar* c = word + m_typed.size(); *c; ++c)
    if (*c != kNumero) return VXCharUpper(*c);
  return 0;
}

int VxSearch::FillResortedLetters(int fullScan, const vxchar** letters) {
  if (fullScan) return FillLetters(letters);
  if (!letters) return 0;
  *letters = nullptr;
  return VxFailOnNoMemory("collect the next letters", [&] {
    m_lettersBuf.clear();
    for (const VX_SEARCH_RESORTED_REC& r : m_results) {
      const vxchar c = resortedLetter(r, true);
      if (c && (m_lettersBuf.empty() || m_lettersBuf.back() != c)) m_lettersBuf += c;
    }
    *letters = m_lettersBuf.c_str();
    return 1;
  });
}

int VxSearch::CmpLetters(const void* a, const void* b) {
  const vxchar x = *static_cast<const vxchar*>(a), y = *static_cast<const vxchar*>(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

// A tagged result gives the display name's letter while the typed text
// lies inside its tag and blank, else its name's word's letter after the
// part typed past the tag.
int VxSearch::FillResortedLettersCatTags(const vxchar** letters) {
  if (!letters) return 0;
  *letters = nullptr;
  return VxFailOnNoMemory("collect the next letters", [&] {
    m_lettersBuf.clear();
    const size_t typed = m_typed.size();
    for (const VX_SEARCH_RESORTED_REC& r : m_results) {
      vxchar c = 0;
      if (!r.tagLength) {
        c = resortedLetter(r, false);
      } else if (typed <= r.tagLength) {
        c = VXCharUpper(m_resultNames[r.namePos + typed]);
      } else {
        const vxchar* word = m_resultNames.data() + r.namePos + r.tagLength;
        for (size_t k = 0; k < r.wordPos && *word; ++k) ++word;
        for (size_t k = 0; k < typed - r.tagLength && *word; ++k) ++word;
        while (*word == kNumero) ++word;
        c = VXCharUpper(*word);
      }
      if (!c) continue;
      const auto at = std::lower_bound(m_lettersBuf.begin(), m_lettersBuf.end(), c,
                                       [](vxchar x, vxchar y) { return CmpLetters(&x, &y) < 0; });
      if (at == m_lettersBuf.end() || *at != c) m_lettersBuf.insert(at, c);
    }
    *letters = m_lettersBuf.c_str();
    return 1;
  });
}
