// VXSearchEngineStore: the list store behind the search keyboards' result
// lists. It wraps the name search engine over its own item data (or data
// attached with Init), shows the engine's results as its items, refreshes
// its list when the typed text changes and takes the keyboards' own items.
// Rows come from a layout element manager: it hands out no data models.
// GUI layer; engine thread.
#pragma once

#include "gui/lists/list_store.h"
#include "search/engine/search_engine.h"

class VXSearchEngineStore : public VXListStore {
 public:
  VXSearchEngineStore();
  ~VXSearchEngineStore() override = default;

  int GetSize() override;
  void RemoveAll() override;

  void Init(SEngineData* data, const vxchar* area);
  // The item number at result position i; -1 outside the results.
  int GetIndexAt(int i) const;
  // Item n of the own data; null when there is none.
  SEngineDataItem* GetDataAt(int n);
  // Filters; the list then gets rows for all results (add -1) or for at
  // most add more. The engine's answer.
  int SetWildcard(const vxchar* text, const vxchar* area, VXString* nextLetters, unsigned int* count, int add);
  // Typed phone keys also stand for their letters (null: none); see CSearchEngine::SetKeys.
  void SetKeys(const CT9Index* keys) { m_engine.SetKeys(keys); }
  void NotifyAdd();
  // The new item's number (-1 when it could not be stored); the list hears
  // of it only when it joined the results.
  int Add(const vxchar* area, const vxchar* name, unsigned int id, unsigned int secondId, int noCopy,
          unsigned int flags);
  SEngineData& OwnData() { return m_data; }

 private:
  SEngineIndex* OwnIndex() { return m_data.GetIndex(u"", true); }

  // Destroyed in reverse: the engine first, then the data it works on.
  SEngineData m_data;
  const SEngineIndex* m_result = nullptr;
  CSearchEngine m_engine;
};
