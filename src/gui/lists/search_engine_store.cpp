/*
 * Gives a list the results of a search as rows that stand for item numbers. SetWildcard runs the
 * engine and m_result then points at its index, from which GetIndexAt turns a row into an item
 * number; GetDataAt looks such a number up in m_data. Add, RemoveAll and SetWildcard tell the
 * listener, if there is one.
 */
#include "gui/lists/search_engine_store.h"

VXSearchEngineStore::VXSearchEngineStore() {
  m_engine.Init(&m_data, u"");
  m_result = OwnIndex();
}

int VXSearchEngineStore::GetSize() { return m_result ? m_result->getNum() : 0; }

void VXSearchEngineStore::Init(SEngineData* data, const vxchar* area) {
  m_engine.Init(data, area);
  m_result = m_engine.GetIndex();
}

int VXSearchEngineStore::GetIndexAt(int i) const {
  if (m_result == nullptr || i < 0 || i >= m_result->getNum()) return -1;
  return (*m_result)[i];
}

SEngineDataItem* VXSearchEngineStore::GetDataAt(int n) {
  if (n < 0 || n >= m_data.items.getNum()) return nullptr;
  return &m_data.items[n];
}

int VXSearchEngineStore::SetWildcard(const vxchar* text, const vxchar* area, VXString* nextLetters,
                                     unsigned int* count, int add) {
  // The listener drops its rows before the result changes, so that none is left standing for the
  // old one.
  if (m_listener) m_listener->StoreEventClear();
  const int r = m_engine.SetWildcard(text, area, nextLetters, count);
  m_result = m_engine.GetIndex();
  if (m_listener) {
    // With -1 all results are announced by range, otherwise just a number of rows to add.
    if (add == -1) m_listener->StoreEventAdd(0, GetSize());
    else m_listener->StoreEventAdd(add);
  }
  return r;
}

void VXSearchEngineStore::NotifyAdd() {
  if (m_listener) m_listener->StoreEventAdd(0, GetSize());
}

int VXSearchEngineStore::Add(const vxchar* area, const vxchar* name, unsigned int id, unsigned int secondId,
                             int noCopy, unsigned int flags) {
  const int n = m_data.Add(area, name, id, secondId, noCopy, flags);
  if (n < 0) return n;
  SEngineIndex* index = OwnIndex();
  const bool listed = index && index->add(int32_t{n}) >= 0;
  // Word lists stand at their item's number: a slot missed earlier is
  // made up now.
  while (m_data.tokens.getNum() < m_data.items.getNum() && m_data.tokens.add(CStringTokens()) >= 0) {
  }
  // The list counts rows, not item numbers: the new row is the index's last.
  if (listed && m_listener) m_listener->StoreEventAdd(index->getNum() - 1, 1);
  return n;
}

void VXSearchEngineStore::RemoveAll() {
  m_data.RemoveAll();
  SEngineIndex* index = OwnIndex();
  if (index) index->clear();
  // Any earlier search result is replaced by the emptied index.
  m_result = index;
  if (m_listener) m_listener->StoreEventClear();
}
