#include "search/engine/engine_data.h"

#include <algorithm>
#include <cstring>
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
  CopyText(other.m_text, other.m_textLength);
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
  size_t length = vxwcslen(text);
  if (length > size_t(kMaxText)) length = kMaxText;
  CopyText(text, static_cast<int>(length) + 1);
  if (m_textLength > 0) m_text[m_textLength - 1] = 0;
  return *this;
}

void CStringTokens::CopyText(const vxchar* text, int length) {
  if (length <= 0) return;
  m_text = static_cast<vxchar*>(chkMalloc(0, uint32_t(length) * sizeof(vxchar), __FILE__, __LINE__));
  if (m_text == nullptr) return;
  std::memcpy(m_text, text, size_t(length) * sizeof(vxchar));
  m_textLength = static_cast<int16_t>(length);
}

int CStringTokens::Split(vxchar separator) {
  if (Count() > 0) return Count();
  for (int i = 0; i < m_textLength; ++i)
    if (m_text[i] == separator) m_text[i] = 0;
  FillTokens();
  return Count();
}

void CStringTokens::FillTokens() {
  m_tokens.clear();
  m_starts = 0;
  for (int i = 0; i < m_textLength; ++i) {
    if (m_text[i] == 0 || (i > 0 && m_text[i - 1] != 0)) continue;
    if (m_tokens.add(static_cast<const vxchar*>(m_text + i)) < 0) {
      m_tokens.clear();
      m_starts = 0;
      return;
    }
    m_starts |= 1u << (m_text[i] & 31);
  }
}

void CStringTokens::sort() {
  std::sort(m_tokens.begin(), m_tokens.end(), [](const vxchar* a, const vxchar* b) { return vxwcscmp(a, b) < 0; });
}

void CStringTokens::moveTo(CStringTokens& dst) noexcept {
  // The text block moves as it is, so the word pointers stay valid.
  dst.m_tokens.swap(m_tokens);
  std::swap(dst.m_text, m_text);
  std::swap(dst.m_textLength, m_textLength);
  std::swap(dst.m_starts, m_starts);
  Clear();
}

void CStringTokens::Clear() {
  m_tokens.clear();
  chkFree(0, m_text, __FILE__, __LINE__);
  m_text = nullptr;
  m_textLength = 0;
  m_starts = 0;
}

int SEngineData::Add(const vxchar* area, const vxchar* name, uint32_t id, uint32_t secondId, int noCopy,
                     uint32_t flags) {
  SEngineDataItem item;
  item.Set(area, name, id, secondId, noCopy, flags);
  // A row whose name could not be copied would show empty: it is not added.
  if (!noCopy && (item.flags & kOwnedName) == 0) return -1;
  ++revision;
  return items.add(std::move(item));
}

SEngineIndex* SEngineData::GetIndex(const vxchar* areaName, bool create) {
  if (areaName == nullptr) areaName = u"";
  for (int i = indexes.getNum(); i-- > 0;)
    if (vxwcscmp(indexes[i]->name.c_str(), areaName) == 0) return indexes[i];
  if (!create) return nullptr;
  SEngineIndex* index = nullptr;
  try {
    index = new SEngineIndex;
    index->name = areaName;
  } catch (const std::bad_alloc&) {
    delete index;
    return nullptr;
  }
  ++revision;
  if (indexes.add(index) >= 0) return index;
  delete index;
  return nullptr;
}

void SEngineData::RemoveAll() {
  ++revision;
  tokensReady = false;
  items.clear();
  for (SEngineIndex* index : indexes) delete index;
  indexes.clear();
  tokens.clear();
}
