#include "gui/lists/search_engine_store.h"

namespace {
const size_t kIndexStep = 128;
const size_t kTokensStep = 256;
}  // namespace

VXSearchEngineStore::VXSearchEngineStore() {
  m_engine.Init(&m_data, u"");
  m_result = OwnIndex();
}

int VXSearchEngineStore::GetSize() { return m_result ? static_cast<int>(m_result->items.size()) : 0; }

void VXSearchEngineStore::Init(SEngineData* data, const vxchar* area) {
  m_engine.Init(data, area);
  m_result = m_engine.GetIndex();
}

int VXSearchEngineStore::GetIndexAt(int i) const {
  if (m_result == nullptr || i < 0 || static_cast<size_t>(i) >= m_result->items.size()) return -1;
  return m_result->items[static_cast<size_t>(i)];
}

SEngineDataItem* VXSearchEngineStore::GetDataAt(int n) {
  if (n < 0 || static_cast<size_t>(n) >= m_data.items.size()) return nullptr;
  return &m_data.items[static_cast<size_t>(n)];
}

int VXSearchEngineStore::SetWildcard(const vxchar* text, const vxchar* area, VXString* nextLetters,
                                     unsigned int* count, int add) {
  if (m_listener) m_listener->StoreEventClear();
  const int r = m_engine.SetWildcard(text, area, nextLetters, count);
  m_result = m_engine.GetIndex();
  if (m_listener) {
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
  const bool listed = index && AppendInSteps(index->items, int32_t{n}, kIndexStep);
  // Word lists stand at their item's number: a slot missed earlier is
  // made up now.
  while (m_data.tokens.size() < m_data.items.size() && AppendInSteps(m_data.tokens, CStringTokens(), kTokensStep)) {
  }
  // The list counts rows, not item numbers: the new row is the index's last.
  if (listed && m_listener) m_listener->StoreEventAdd(static_cast<int>(index->items.size()) - 1, 1);
  return n;
}

void VXSearchEngineStore::RemoveAll() {
  m_data.RemoveAll();
  SEngineIndex* index = OwnIndex();
  if (index) VxIntVector().swap(index->items);
  m_result = index;
  if (m_listener) m_listener->StoreEventClear();
}
