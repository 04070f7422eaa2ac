#include "search/engine/engine_data.h"

#include <memory>
#include <new>

#include "foundation/text/wide_runtime.h"

namespace {
const uint32_t kOwnedName = 1;
}

SEngineDataItem::SEngineDataItem(const SEngineDataItem& other) { *this = other; }

SEngineDataItem::SEngineDataItem(SEngineDataItem&& other) noexcept { other.moveTo(*this); }

SEngineDataItem& SEngineDataItem::operator=(const SEngineDataItem& other) {
  if (this == &other) return *this;
  Clear();
  area = other.area;
  id = other.id;
  secondId = other.secondId;
  flags = other.flags & ~kOwnedName;
  if (other.flags & kOwnedName) AllocName(other.name);
  else name = other.name;
  return *this;
}

SEngineDataItem& SEngineDataItem::operator=(SEngineDataItem&& other) noexcept {
  if (this != &other) {
    Clear();
    other.moveTo(*this);
  }
  return *this;
}

void SEngineDataItem::Set(const vxchar* a, const vxchar* n, uint32_t i, uint32_t second, int noCopy, uint32_t f) {
  Clear();
  id = i;
  secondId = second;
  area = a ? a : u"";
  flags = f & ~kOwnedName;
  if (noCopy) name = const_cast<vxchar*>(n ? n : u"");
  else AllocName(n);
}

int SEngineDataItem::AllocName(const vxchar* text) {
  if (flags & kOwnedName) vx_free(name);
  flags &= ~kOwnedName;
  name = const_cast<vxchar*>(u"");
  if (text == nullptr) text = u"";
  const size_t length = vxwcslen(text);
  vxchar* copy = static_cast<vxchar*>(vx_malloc((length + 1) * sizeof(vxchar)));
  if (copy == nullptr) return 0;
  for (size_t i = 0; i <= length; ++i) copy[i] = text[i];
  name = copy;
  flags |= kOwnedName;
  return 1;
}

void SEngineDataItem::moveTo(SEngineDataItem& dst) noexcept {
  dst.area = area;
  dst.name = name;
  dst.id = id;
  dst.flags = flags;
  dst.secondId = secondId;
  name = const_cast<vxchar*>(u"");
  flags &= ~kOwnedName;
}

void SEngineDataItem::Clear() {
  if (flags & kOwnedName) vx_free(name);
  area = u"";
  name = const_cast<vxchar*>(u"");
  id = flags = secondId = 0;
}

CStringTokens& CStringTokens::operator=(const CStringTokens& other) {
  if (this == &other) return *this;
  Clear();
  m_text = other.m_text;
  FillTokens();
  return *this;
}

CStringTokens& CStringTokens::operator=(CStringTokens&& other) noexcept {
  if (this != &other) {
    Clear();
    other.moveTo(*this);
  }
  return *this;
}

CStringTokens& CStringTokens::operator=(const vxchar* text) {
  Clear();
  if (text == nullptr) text = u"";
  try {
    m_text.assign(text, text + vxwcslen(text) + 1);
  } catch (const std::bad_alloc&) {
    m_text.clear();
  }
  return *this;
}

int CStringTokens::Split(vxchar separator) {
  if (!m_tokens.empty()) return Count();
  for (vxchar& c : m_text)
    if (c == separator) c = 0;
  FillTokens();
  return Count();
}

// A list that cannot hold all its words keeps none: a name is matched
// whole or not at all.
void CStringTokens::FillTokens() {
  m_tokens.clear();
  try {
    for (size_t i = 0; i < m_text.size(); ++i)
      if (m_text[i] != 0 && (i == 0 || m_text[i - 1] == 0)) m_tokens.push_back(&m_text[i]);
  } catch (const std::bad_alloc&) {
    m_tokens.clear();
  }
}

void CStringTokens::moveTo(CStringTokens& dst) noexcept {
  // A moved vector keeps its block, so the word pointers stay valid.
  dst.m_text = std::move(m_text);
  dst.m_tokens = std::move(m_tokens);
  m_text.clear();
  m_tokens.clear();
}

void CStringTokens::Clear() {
  vx_vector<const vxchar*>().swap(m_tokens);
  vx_vector<vxchar>().swap(m_text);
}

int SEngineData::Add(const vxchar* area, const vxchar* name, uint32_t id, uint32_t secondId, int noCopy,
                     uint32_t flags) {
  SEngineDataItem item;
  item.Set(area, name, id, secondId, noCopy, flags);
  try {
    items.push_back(std::move(item));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return static_cast<int>(items.size()) - 1;
}

SEngineIndex* SEngineData::GetIndex(const vxchar* areaName, bool create) {
  const VXString wanted(areaName ? areaName : u"");
  for (size_t i = indexes.size(); i-- > 0;)
    if (indexes[i]->name == wanted) return indexes[i];
  if (!create) return nullptr;
  try {
    indexes.reserve(indexes.size() + 1);
    std::unique_ptr<SEngineIndex> index(new SEngineIndex);
    index->name = wanted;
    indexes.push_back(index.get());
    return index.release();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void SEngineData::RemoveAll() {
  tokensReady = false;
  vx_vector<SEngineDataItem>().swap(items);
  for (SEngineIndex* index : indexes) delete index;
  vx_vector<SEngineIndex*>().swap(indexes);
  vx_vector<CStringTokens>().swap(tokens);
}
