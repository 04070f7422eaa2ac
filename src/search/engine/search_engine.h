// CSearchEngine: filters an item set by what is typed on a search keyboard
// (every typed word must begin a word of the name, letter case aside,
// within the area filter) and tells the letters that may usefully follow.
// Search layer; uses only the foundation; engine thread.
#pragma once

#include "search/engine/engine_data.h"

class CSearchEngine {
 public:
  CSearchEngine() = default;
  CSearchEngine(const CSearchEngine&) = delete;
  CSearchEngine& operator=(const CSearchEngine&) = delete;

  // 0 without data; else the area's index (made of every item when
  // missing) becomes the result, and 1.
  int Init(SEngineData* data, const vxchar* areaName);
  // 1 filtered; 0 without data or area index (the result unchanged).
  // nextLetters and matchPos may be null.
  int SetWildcard(const vxchar* wildcard, const vxchar* areaFilter, VXString* nextLetters, unsigned int* matchPos);
  SEngineIndex* GetIndex() { return &m_result; }
  int GetResultCount() const { return static_cast<int>(m_result.items.size()); }

  // Pieces between every separator, empty ones included.
  static void SplitString(const VXString& text, vxchar separator, vx_vector<VXString>* out);
  // The words of every item the index lists: its name cut to 511 units,
  // lower-cased and split at spaces.
  static void InitEngineData(SEngineData* data, const SEngineIndex* index);

 private:
  bool Matches(int32_t item, const vx_vector<VXString>& typed, int areaTokens, VXString* nextLetters,
               unsigned int* matchPos) const;
  static bool InArea(const vxchar* name, const vxchar* areaFilter);

  SEngineIndex m_result;
  SEngineData* m_data = nullptr;
  VXString m_areaName;
  VXString m_lastWildcard;
};
