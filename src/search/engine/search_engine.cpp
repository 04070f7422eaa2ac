#include "search/engine/search_engine.h"

#include "foundation/text/text_case.h"
#include "foundation/text/wide_runtime.h"

namespace {

const size_t kNextLettersLimit = 512;
const size_t kNameUnits = 511;

bool BeginsWith(const vxchar* word, const vxchar* start) { return vxwcsstr(word, start) == word; }

VXString Lowered(const vxchar* text) {
  VXString lowered(text ? text : u"");
  lowered.MakeLower();
  return lowered;
}

// The letter after the typed stretch at p of word, or a space when the word
// ends there and more words of the name follow.
void AppendNext(const vxchar* word, size_t typed, bool moreWords, VXString* letters) {
  if (vxwcslen(word) > typed) letters->push_back(word[typed]);
  else if (moreWords) letters->push_back(u' ');
}

}  // namespace

int CSearchEngine::Init(SEngineData* data, const vxchar* areaName) {
  if (data == nullptr) return 0;
  m_data = data;
  m_areaName = areaName ? areaName : u"";
  SEngineIndex* index = data->GetIndex(m_areaName.c_str(), false);
  if (index == nullptr) {
    index = data->GetIndex(m_areaName.c_str(), true);
    if (index == nullptr) return 0;
    for (size_t i = 0; i < data->items.size(); ++i) index->items.push_back(static_cast<int32_t>(i));
  }
  m_result = *index;
  return 1;
}

void CSearchEngine::SplitString(const VXString& text, vxchar separator, vx_vector<VXString>* out) {
  if (out == nullptr) return;
  out->clear();
  int start = 0;
  for (int at; (at = text.Find(separator, start)) >= 0; start = at + 1) out->push_back(text.Mid(start, at - start));
  out->push_back(text.Mid(start, static_cast<int>(text.size()) - start));
}

void CSearchEngine::InitEngineData(SEngineData* data, const SEngineIndex* index) {
  if (data == nullptr || index == nullptr) return;
  vxchar buffer[kNameUnits + 1];
  for (int32_t n : index->items) {
    if (n < 0 || static_cast<size_t>(n) >= data->items.size() || static_cast<size_t>(n) >= data->tokens.size())
      continue;
    const vxchar* name = data->items[static_cast<size_t>(n)].name;
    size_t i = 0;
    for (; i < kNameUnits && name[i]; ++i) buffer[i] = VXCharLower(name[i]);
    buffer[i] = 0;
    CStringTokens& tokens = data->tokens[static_cast<size_t>(n)];
    tokens = buffer;
    tokens.Split(u' ');
  }
  data->tokensReady = true;
}

bool CSearchEngine::InArea(const vxchar* name, const vxchar* areaFilter) {
  if (areaFilter == nullptr) return true;
  if (areaFilter[0] == u'*') return vxwcschr(name, u'(') == nullptr;
  return Lowered(name).Find(Lowered(areaFilter).c_str()) >= 0;
}

bool CSearchEngine::Matches(int32_t n, const vx_vector<VXString>& typed, int areaTokens, VXString* nextLetters,
                            unsigned int* matchPos) const {
  // An item whose words could not be stored never matches.
  if (n < 0 || static_cast<size_t>(n) >= m_data->tokens.size()) return false;
  const CStringTokens& words = m_data->tokens[static_cast<size_t>(n)];
  const int count = words.Count();
  const int k = count - areaTokens;
  if (count < static_cast<int>(typed.size()) || k < 1) return false;
  for (size_t t = 0; t < typed.size(); ++t) {
    int j = 0;
    while (j < k && !BeginsWith(words.Token(j), typed[t].c_str())) ++j;
    if (j == k) return false;
    if (matchPos && m_result.items.empty()) {
      const int at = Lowered(m_data->items[static_cast<size_t>(n)].name).Find(words.Token(j));
      *matchPos = at < 0 ? 0u : static_cast<unsigned int>(at);
    }
    if (nextLetters == nullptr || t + 1 != typed.size()) continue;
    const size_t length = typed[t].size();
    AppendNext(words.Token(j), length, j < count - 1 - areaTokens, nextLetters);
    for (int j2 = j + 1; j2 < count; ++j2)
      if (const vxchar* p = vxwcsstr(words.Token(j2), typed[t].c_str()))
        AppendNext(p, length, j2 < count - 1 - areaTokens, nextLetters);
  }
  return true;
}

int CSearchEngine::SetWildcard(const vxchar* wildcard, const vxchar* areaFilter, VXString* nextLetters,
                               unsigned int* matchPos) {
  if (m_data == nullptr) return 0;
  const VXString lowered = Lowered(wildcard);
  vx_vector<VXString> areaWords, typed;
  if (areaFilter && areaFilter[0] != u'*') SplitString(Lowered(areaFilter), u' ', &areaWords);
  SplitString(lowered, u' ', &typed);
  const SEngineIndex* area = m_data->GetIndex(m_areaName.c_str(), false);
  if (area == nullptr) return 0;
  if (nextLetters) nextLetters->clear();
  if (lowered.empty() && areaFilter == nullptr) {
    m_result = *area;
    if (nextLetters && area->items.size() > kNextLettersLimit) *nextLetters = u"*";
    else if (nextLetters)
      for (int32_t n : area->items)
        if (n >= 0 && static_cast<size_t>(n) < m_data->tokens.size())
          for (int w = 0; w < m_data->tokens[static_cast<size_t>(n)].Count(); ++w)
            nextLetters->push_back(m_data->tokens[static_cast<size_t>(n)].Token(w)[0]);
    return 1;
  }
  // Every keystroke filters the whole area: the result is the same as
  // narrowing the last one, whatever the area filter did meanwhile.
  m_result.items.clear();
  const int areaTokens = static_cast<int>(areaWords.size());
  for (int32_t n : area->items)
    if (Matches(n, typed, areaTokens, nextLetters, matchPos) &&
        InArea(m_data->items[static_cast<size_t>(n)].name, areaFilter))
      m_result.items.push_back(n);
  m_lastWildcard = lowered;
  return 1;
}
