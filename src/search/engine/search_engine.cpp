#include "search/engine/search_engine.h"

#include <new>

#include "foundation/text/text_case.h"
#include "foundation/text/wide_runtime.h"
#include "search/engine/t9_index.h"

namespace {

const int kNextLettersLimit = 512;
const int kNameUnits = 511;

VXString Lowered(const vxchar* text) {
  VXString lowered(text ? text : u"");
  lowered.MakeLower();
  return lowered;
}

// Where the lower-cased pattern first stands in text lower-cased; -1 when
// nowhere.
int FindLowered(const vxchar* text, const vxchar* pattern) {
  for (int at = 0; text[at]; ++at) {
    size_t i = 0;
    while (pattern[i] && VXCharLower(text[at + i]) == pattern[i]) ++i;
    if (pattern[i] == 0) return at;
  }
  return pattern[0] == 0 ? 0 : -1;
}

// The letter after the typed stretch at the start of word, or a space when
// the word ends there and more words of the name follow.
void AppendNext(const vxchar* word, size_t typed, bool moreWords, VXString* letters) {
  if (word[typed] != 0) letters->push_back(word[typed]);
  else if (moreWords) letters->push_back(u' ');
}

const vxchar* NameOf(const SEngineData* data, int32_t n) {
  return n >= 0 && n < data->items.getNum() ? data->items[n].name : u"";
}

}  // namespace

// What one filtering pass finds: the hits, the items whose words matched
// whatever the area filter said, the next letters and the match position.
struct CSearchEngine::Pass {
  VxIntVector hits, matched;
  VXString letters;
  int pos = -1;
};

// The typed words and the area filter of one filtering call.
struct CSearchEngine::Typed {
  VxStringVector words;
  vx_vector<size_t> lengths;
  int areaTokens = 0;
  // Null: every area; "*": names without "("; else the lowered filter.
  const vxchar* areaFilter = nullptr;
  VXString loweredArea;
};

int CSearchEngine::Init(SEngineData* data, const vxchar* areaName) {
  if (data == nullptr) return 0;
  m_data = data;
  try {
    m_areaName = areaName ? areaName : u"";
  } catch (const std::bad_alloc&) {
    m_areaName.clear();
  }
  SEngineIndex* index = data->GetIndex(m_areaName.c_str(), false);
  if (index == nullptr) {
    // The numbers first: an area made without them would be taken as it
    // is by the next Init.
    VxIntVector all;
    if (!all.setSize(data->items.getNum())) return 0;
    for (int i = 0; i < all.getNum(); ++i) all[i] = i;
    index = data->GetIndex(m_areaName.c_str(), true);
    if (index == nullptr) return 0;
    index->swap(all);
  }
  return TakeWhole(*index);
}

const vxchar* CSearchEngine::GetResult(int i) const {
  if (m_data == nullptr || i < 0 || i >= m_result.getNum()) return nullptr;
  return NameOf(m_data, m_result[i]);
}

int CSearchEngine::SplitString(const vxchar* text, vxchar separator, VxStringVector* out) {
  if (out == nullptr) return 0;
  out->clear();
  if (text == nullptr) text = u"";
  const vxchar* piece = text;
  for (const vxchar* p = text;; ++p) {
    if (*p != 0 && *p != separator) continue;
    if (out->Add(piece, size_t(p - piece)) < 0) return 0;
    if (*p == 0) return 1;
    piece = p + 1;
  }
}

int CSearchEngine::InitEngineData(SEngineData* data, const SEngineIndex* index) {
  if (data == nullptr || index == nullptr) return 0;
  vxchar buffer[kNameUnits + 1];
  bool stored = true;
  for (int32_t n : *index) {
    if (n < 0 || n >= data->items.getNum() || n >= data->tokens.getNum()) continue;
    const vxchar* name = data->items[n].name;
    int i = 0;
    bool words = false;
    for (; i < kNameUnits && name[i]; ++i) {
      buffer[i] = VXCharLower(name[i]);
      words = words || buffer[i] != u' ';
    }
    buffer[i] = 0;
    CStringTokens& tokens = data->tokens[n];
    tokens = buffer;
    if (tokens.Split(u' ') == 0 && words) stored = false;
  }
  ++data->revision;
  data->tokensReady = stored;
  return stored ? 1 : 0;
}

int CSearchEngine::SetWildcard(const vxchar* wildcard, const vxchar* areaFilter, VXString* nextLetters,
                               unsigned int* matchPos) {
  if (m_data == nullptr) return 0;
  try {
    return Filter(wildcard, areaFilter, nextLetters, matchPos);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

// The typed words and their lengths, and the area filter's word count.
int CSearchEngine::ReadTyped(const VXString& lowered, const vxchar* areaFilter, Typed* typed) {
  typed->areaFilter = areaFilter;
  if (areaFilter && areaFilter[0] != u'*') {
    typed->loweredArea = Lowered(areaFilter);
    typed->areaFilter = typed->loweredArea.c_str();
    VxStringVector areaWords;
    if (!SplitString(typed->loweredArea.c_str(), u' ', &areaWords)) return 0;
    typed->areaTokens = areaWords.getNum();
  }
  if (!SplitString(lowered.c_str(), u' ', &typed->words)) return 0;
  for (const vxchar* word : typed->words) typed->lengths.push_back(vxwcslen(word));
  return 1;
}

int CSearchEngine::Filter(const vxchar* wildcard, const vxchar* areaFilter, VXString* nextLetters,
                          unsigned int* matchPos) {
  VXString lowered = Lowered(wildcard);
  Typed typed;
  if (!ReadTyped(lowered, areaFilter, &typed)) return 0;
  const SEngineIndex* area = m_data->GetIndex(m_areaName.c_str(), false);
  if (area == nullptr) return 0;
  if (lowered.empty() && areaFilter == nullptr) return WholeArea(*area, nextLetters);

  const bool narrow = lowered.Find(m_lastWildcard.c_str()) == 0 && SameAreaFilter(areaFilter) &&
                      m_revision == m_data->revision && m_keys == m_lastKeys;
  Pass pass;
  if (!Collect(narrow ? m_matched : static_cast<const VxIntVector&>(*area), typed, nextLetters != nullptr, &pass))
    return 0;
  VXString lastArea(areaFilter && areaFilter[0] != u'*' ? typed.loweredArea : Lowered(areaFilter));
  m_result.swap(pass.hits);
  m_matched.swap(pass.matched);
  m_revision = m_data->revision;
  m_lastWildcard.swap(lowered);
  m_lastAreaGiven = areaFilter != nullptr;
  m_lastKeys = m_keys;
  m_lastArea.swap(lastArea);
  if (nextLetters) nextLetters->swap(pass.letters);
  if (matchPos && pass.pos >= 0) *matchPos = static_cast<unsigned int>(pass.pos);
  return 1;
}

// One pass over the source. Room for all of it at once, cut down to the
// hits after: growing step by step would move a long list every step.
int CSearchEngine::Collect(const VxIntVector& source, const Typed& typed, bool withLetters, Pass* pass) const {
  if (!pass->hits.setSize(source.getNum()) || !pass->matched.setSize(source.getNum())) return 0;
  int hitCount = 0, matchCount = 0;
  for (int32_t n : source) {
    if (!MatchesWords(n, typed, withLetters ? &pass->letters : nullptr, hitCount == 0 ? &pass->pos : nullptr))
      continue;
    pass->matched[matchCount++] = n;
    if (typed.areaFilter == nullptr || InArea(m_data->items[n].name, typed)) pass->hits[hitCount++] = n;
  }
  // A block that cannot be made smaller keeps its room: the numbers are
  // all there either way.
  pass->hits.shrink(hitCount);
  pass->matched.shrink(matchCount);
  return 1;
}

// The whole area: the first letter of every word, or "*" for any key when
// there are too many items to list them.
int CSearchEngine::WholeArea(const SEngineIndex& area, VXString* nextLetters) {
  VXString letters;
  if (nextLetters && area.getNum() > kNextLettersLimit) letters = u"*";
  else if (nextLetters)
    for (int32_t n : area)
      if (n >= 0 && n < m_data->tokens.getNum())
        for (int w = 0; w < m_data->tokens[n].Count(); ++w) letters.push_back(m_data->tokens[n].Token(w)[0]);
  if (!TakeWhole(area)) return 0;
  if (nextLetters) nextLetters->swap(letters);
  return 1;
}

// The area as the result and as what a longer text narrows from; 0 (both
// as they were) without memory.
int CSearchEngine::TakeWhole(const SEngineIndex& area) {
  VxIntVector result, matched;
  if (!result.assign(area) || !matched.assign(area)) return 0;
  m_result.swap(result);
  m_matched.swap(matched);
  m_revision = m_data->revision;
  return 1;
}

bool CSearchEngine::SameAreaFilter(const vxchar* areaFilter) const {
  if (areaFilter == nullptr || !m_lastAreaGiven) return areaFilter == nullptr && !m_lastAreaGiven;
  return m_lastArea == Lowered(areaFilter);
}

// The words of a list in order, read from its text: the text lies in one
// block, so a pass over many items reads no pointer array.
class WordWalk {
 public:
  explicit WordWalk(const CStringTokens& words) : m_at(words.Text()), m_end(words.Text() + words.TextLength()) {}
  const vxchar* Next() {
    while (m_at < m_end && *m_at == 0) ++m_at;
    const vxchar* word = m_at;
    while (m_at < m_end && *m_at != 0) ++m_at;
    return word;
  }

 private:
  const vxchar* m_at;
  const vxchar* m_end;
};

bool CSearchEngine::MatchesWords(int32_t n, const Typed& typed, VXString* letters, int* pos) const {
  // An item whose words could not be stored never matches.
  if (n < 0 || n >= m_data->tokens.getNum() || n >= m_data->items.getNum()) return false;
  const CStringTokens& words = m_data->tokens[n];
  const int count = words.Count();
  const int k = count - typed.areaTokens;
  const int typedCount = typed.words.getNum();
  if (count < typedCount || k < 1) return false;
  for (int t = 0; t < typedCount; ++t)
    if (m_keys == nullptr && typed.lengths[size_t(t)] > 0 && !words.MayBeginWith(typed.words[t][0])) return false;
  for (int t = 0; t < typedCount; ++t) {
    const vxchar* typedWord = typed.words[t];
    const size_t length = typed.lengths[size_t(t)];
    WordWalk walk(words);
    const vxchar* word = walk.Next();
    int j = 0;
    while (!BeginsWithTyped(word, typedWord, length)) {
      if (++j == k) return false;
      word = walk.Next();
    }
    if (pos) *pos = FindLowered(m_data->items[n].name, word);
    if (letters == nullptr || t + 1 != typedCount) continue;
    AppendNext(word + length, 0, j < count - 1 - typed.areaTokens, letters);
    for (int j2 = j + 1; j2 < count; ++j2)
      if (const vxchar* p = vxwcsstr(walk.Next(), typedWord))
        AppendNext(p + length, 0, j2 < count - 1 - typed.areaTokens, letters);
  }
  return true;
}

bool CSearchEngine::BeginsWithTyped(const vxchar* word, const vxchar* typed, size_t length) const {
  for (size_t i = 0; i < length; ++i)
    if (word[i] != typed[i] && (m_keys == nullptr || word[i] == 0 || m_keys->get(word[i]) != typed[i])) return false;
  return true;
}

bool CSearchEngine::InArea(const vxchar* name, const Typed& typed) {
  if (typed.areaFilter == nullptr) return true;
  if (typed.areaFilter[0] == u'*') return vxwcschr(name, u'(') == nullptr;
  return FindLowered(name, typed.areaFilter) >= 0;
}

int CSearchEngine::Sort(SEngineData* data, VxIntVector* index, int depth) {
  if (data == nullptr || index == nullptr) return 0;
  // Buckets by the lower-cased letter at depth (0 past the name's end);
  // the map keeps them in ascending key order.
  VxMapInt2VecInt buckets;
  for (int32_t n : *index) {
    const vxchar* name = NameOf(data, n);
    int at = 0;
    while (at < depth && name[at]) ++at;
    VxIntVector* bucket = buckets.get_or_add(at == depth ? VXCharLower(name[depth]) : 0);
    if (bucket == nullptr || bucket->add(n) < 0) return 0;
  }
  VxIntVector sorted;
  for (VxMapPair& pair : buckets) {
    if (depth == 1) SortIndex(data, pair.value);
    else if (!Sort(data, pair.value, depth + 1)) return 0;
    if (sorted.Append(*pair.value) < 0) return 0;
  }
  index->swap(sorted);
  return 1;
}

void CSearchEngine::SortIndex(SEngineData* data, VxIntVector* index) {
  if (data == nullptr || index == nullptr) return;
  int32_t* items = index->data();
  const int count = index->getNum();
  for (int i = 1; i < count; ++i) {
    const int32_t item = items[i];
    const vxchar* key = NameOf(data, item);
    int scan = i - 1;
    if (i >= 6 && vxwcsicmp(key, NameOf(data, items[(i - 1) / 2])) < 0) scan = (i - 1) / 2;
    while (scan >= 0 && vxwcsicmp(key, NameOf(data, items[scan])) < 0) --scan;
    const int place = scan + 1;
    if (place == i) continue;
    for (int j = i; j > place; --j) items[j] = items[j - 1];
    items[place] = item;
  }
}
