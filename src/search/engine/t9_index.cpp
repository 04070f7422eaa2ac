/*
 * Keeps the same letter-key pairs in two orders, grouped by key to list a key's letters and sorted
 * by letter to look up a letter's key. SetWildCard turns each typed key into a candidate list from
 * the grouped table; a caller then alternates GetNextStr, which reads the current combination,
 * with CalcNextStr, which advances it, until GetNextStr returns 0.
 */
#include "search/engine/t9_index.h"

#include <algorithm>
#include <new>

#include "foundation/text/wide_runtime.h"

CT9Index& GetT9Index() {
  static CT9Index index;
  return index;
}

int CT9Index::AddKey(vxchar key, const vxchar* letters) {
  if (letters == nullptr) return 0;
  // After the key's last pair, so that its pairs stay together.
  size_t at = m_keyTable.size();
  // Keys sit at odd places: adding b for key 2 to "a2d3" stops at i = 2 and gives "a2b2d3".
  for (size_t i = at; i >= 2; i -= 2)
    if (m_keyTable[i - 1] == key) {
      at = i;
      break;
    }
  try {
    // Work on copies, so that running out of memory midway cannot leave the two tables
    // disagreeing.
    VXString table(m_keyTable), pairs(m_keyPairs);
    for (const vxchar* c = letters; *c; ++c, at += 2) {
      const vxchar pair[2] = {*c, key};
      table.insert(at, pair, 2);
      // Binary search in get depends on this order; a letter already present gets its new pair
      // after the old ones.
      size_t sorted = 0;
      while (sorted < pairs.size() && pairs[sorted] <= *c) sorted += 2;
      pairs.insert(sorted, pair, 2);
    }
    m_keyTable.swap(table);
    m_keyPairs.swap(pairs);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

vxchar CT9Index::get(vxchar letter) const {
  int lo = 0, hi = static_cast<int>(m_keyPairs.size() / 2) - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const vxchar c = m_keyPairs[size_t(mid) * 2];
    if (c == letter) return m_keyPairs[size_t(mid) * 2 + 1];
    if (c < letter) lo = mid + 1;
    else hi = mid - 1;
  }
  return 0;
}

void CT9Index::Encode(vxchar* s) {
  for (; s && *s; ++s)
    if (const vxchar key = get(*s)) *s = key;
}

const vxchar* CT9Index::Encode(const vxchar* s) {
  try {
    m_encoded = s ? s : u"";
  } catch (const std::bad_alloc&) {
    m_encoded.clear();
  }
  Encode(&m_encoded[0]);
  return m_encoded.c_str();
}

// The letters of a key are read only while its pairs follow one another;
// a letter repeated at once counts once.
VXString CT9Index::LettersOf(vxchar key) const {
  VXString letters;
  const int size = static_cast<int>(m_keyTable.size());
  int from = 1;
  while (true) {
    int p = from;
    while (p < size && m_keyTable[size_t(p)] != key) ++p;
    const bool found = p < size;
    // In "a2b2" the first hit is p = 1, then from = 2 and the next key must be at 3; a hit further
    // on means another key's pairs lie between, which ends the list.
    if (!found || p == 0 || (from > 1 && p != from + 1)) {
      if (found && p == from) {
        ++from;
        continue;
      }
      return letters;
    }
    const vxchar letter = m_keyTable[size_t(p) - 1];
    if (letters.empty() || letters.back() != letter) letters.push_back(letter);
    from = p + 1;
  }
}

void CT9Index::SetWildCard(const vxchar* digits) {
  m_combinations.clear();
  if (digits == nullptr) digits = u"";
  try {
    m_digits.assign(digits, std::min(vxwcslen(digits), size_t(kMaxDigits)));
    m_digits.MakeLower();
    for (vxchar d : m_digits) m_combinations.push_back(CT9ValItem{LettersOf(d), 0});
  } catch (const std::bad_alloc&) {
    // No combination: the keys are searched as they were typed.
    m_combinations.clear();
  }
}

int CT9Index::GetNextStr(vxchar* out) const {
  if (out == nullptr || m_combinations.empty()) return 0;
  if (m_combinations[0].current >= static_cast<int>(m_combinations[0].letters.size())) return 0;
  size_t k = 0;
  for (const CT9ValItem& item : m_combinations) out[k++] = item.letters.c_str()[item.current];
  out[k] = 0;
  return 1;
}

// With letters "abc" and "def", pos 0 goes ad, ae, af, bd; pos 1 goes from ae straight to bd.
void CT9Index::CalcNextStr(int pos) {
  const int n = Positions();
  if (n == 0) return;
  if (pos < 1) pos = n;
  for (int k = n; k >= 1; --k) {
    CT9ValItem& item = m_combinations[size_t(k) - 1];
    if (k <= pos && ++item.current < static_cast<int>(item.letters.size())) return;
    item.current = 0;
  }
  // Every position has wrapped: an index past the first list's end is the mark GetNextStr stops
  // on.
  m_combinations[0].current = static_cast<int32_t>(m_combinations[0].letters.size());
}

void CT9Index::ResetIndex() {
  m_keyPairs.clear();
  m_encoded.clear();
  m_keyTable.clear();
  m_combinations.clear();
}
