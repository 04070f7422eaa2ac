// CSearchEngine: filters an item set by what is typed on a search keyboard
// (every typed word must begin a word of the name, letter case aside,
// within the area filter), tells the letters that may usefully follow, and
// sorts item lists by name. Search layer; uses only the foundation; engine
// thread.
#pragma once

#include "search/engine/engine_data.h"

class CT9Index;

class CSearchEngine {
 public:
  CSearchEngine() = default;
  CSearchEngine(const CSearchEngine&) = delete;
  CSearchEngine& operator=(const CSearchEngine&) = delete;

  // 0 without data (or without memory for the area index); else the area's
  // index (made of every item when missing) becomes the result, and 1.
  int Init(SEngineData* data, const vxchar* areaName);
  // 1 filtered; 0 without data or area index, or without memory: the
  // result, the letters and the position are then as they were.
  // wildcard, areaFilter, nextLetters and matchPos may be null.
  int SetWildcard(const vxchar* wildcard, const vxchar* areaFilter, VXString* nextLetters, unsigned int* matchPos);
  // Phone keys: a typed key also stands for each letter it carries (null:
  // typed characters stand for themselves only). Kept, not owned.
  void SetKeys(const CT9Index* keys) { m_keys = keys; }
  SEngineIndex* GetIndex() { return &m_result; }
  int GetResultCount() const { return m_result.getNum(); }
  // The name at result position i; null outside the results.
  const vxchar* GetResult(int i) const;

  // Pieces between every separator, empty ones included; 0 when out is
  // null or a piece cannot be stored.
  static int SplitString(const vxchar* text, vxchar separator, VxStringVector* out);
  // The words of every item the index lists: its name cut to 511 units,
  // lower-cased and split at spaces. 1, or 0 when a word list could not be
  // stored (that list is then empty and the tokens are not marked ready).
  static int InitEngineData(SEngineData* data, const SEngineIndex* index);
  // Orders the list by lower-cased first and second letter, then by name
  // without regard to case; equal names keep their order. Start with
  // depth 0. 1, or 0 (the list unchanged) when no memory.
  static int Sort(SEngineData* data, VxIntVector* index, int depth);
  // Stable insertion sort by name without regard to case.
  static void SortIndex(SEngineData* data, VxIntVector* index);

 private:
  struct Typed;
  struct Pass;
  static int ReadTyped(const VXString& lowered, const vxchar* areaFilter, Typed* typed);
  int Filter(const vxchar* wildcard, const vxchar* areaFilter, VXString* nextLetters, unsigned int* matchPos);
  int Collect(const VxIntVector& source, const Typed& typed, bool withLetters, Pass* pass) const;
  int WholeArea(const SEngineIndex& area, VXString* nextLetters);
  int TakeWhole(const SEngineIndex& area);
  // Whether every typed word begins one of the item's words before the
  // area's; adds its letters and its match position on the way.
  bool MatchesWords(int32_t item, const Typed& typed, VXString* letters, int* pos) const;
  static bool InArea(const vxchar* name, const Typed& typed);
  bool SameAreaFilter(const vxchar* areaFilter) const;
  // Whether word begins with the typed characters, a key for any of its letters.
  bool BeginsWithTyped(const vxchar* word, const vxchar* typed, size_t length) const;

  SEngineIndex m_result;
  // The items whose words matched the last text, whatever the area filter
  // said: a longer text narrows from them, so that the letters of the
  // items the filter refuses are counted as a fresh filtering counts them.
  VxIntVector m_matched;
  SEngineData* m_data = nullptr;
  VXString m_areaName;
  VXString m_lastWildcard;
  // The area filter of the last filtering call: narrowing from its result
  // is sound only under the same filter.
  bool m_lastAreaGiven = false;
  VXString m_lastArea;
  const CT9Index* m_keys = nullptr;
  // The keys of the last filtering: a result made with others is no base to narrow from.
  const CT9Index* m_lastKeys = nullptr;
  // The data's revision when the result was made.
  uint32_t m_revision = 0;
};
