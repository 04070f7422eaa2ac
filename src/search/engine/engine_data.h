// The item data of the name search engine: the rows (SEngineDataItem), the
// words of each name (CStringTokens), the item lists by area name
// (SEngineIndex) and the whole set a list store fills (SEngineData). Search
// layer; uses only the foundation; engine thread.
#pragma once

#include <cstdint>
#include <new>

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"

// A list of item numbers.
typedef vx_vector<int32_t> VxIntVector;

// One row: a secondary text (never owned), the searched name (owned when
// bit 0 of flags is set, else borrowed), and three values of the caller's.
struct SEngineDataItem {
  SEngineDataItem() = default;
  SEngineDataItem(const SEngineDataItem& other);
  SEngineDataItem(SEngineDataItem&& other) noexcept;
  SEngineDataItem& operator=(const SEngineDataItem& other);
  SEngineDataItem& operator=(SEngineDataItem&& other) noexcept;
  ~SEngineDataItem() { Clear(); }

  // With noCopy non-zero the name is borrowed as it is, else copied.
  void Set(const vxchar* area, const vxchar* name, uint32_t id, uint32_t secondId, int noCopy, uint32_t flags);
  // 1 copied; 0 when no memory: the name is then "".
  int AllocName(const vxchar* name);
  void moveTo(SEngineDataItem& dst) noexcept;
  void Clear();

  const vxchar* area = u"";
  vxchar* name = const_cast<vxchar*>(u"");
  uint32_t id = 0;
  uint32_t flags = 0;
  uint32_t secondId = 0;
};

// The words of one name: a lower-cased copy whose separators became 0, and
// the start of every word in it.
class CStringTokens {
 public:
  CStringTokens() = default;
  CStringTokens(const CStringTokens& other) { *this = other; }
  CStringTokens(CStringTokens&& other) noexcept { other.moveTo(*this); }
  CStringTokens& operator=(const CStringTokens& other);
  CStringTokens& operator=(CStringTokens&& other) noexcept;
  // The text copied as it is, not split yet.
  CStringTokens& operator=(const vxchar* text);

  // Cuts at every separator; a list already split keeps its words.
  int Split(vxchar separator);
  void FillTokens();
  void moveTo(CStringTokens& dst) noexcept;
  void Clear();
  int Count() const { return static_cast<int>(m_tokens.size()); }
  const vxchar* Token(int i) const { return m_tokens[static_cast<size_t>(i)]; }

 private:
  vx_vector<const vxchar*> m_tokens;
  vx_vector<vxchar> m_text;
};

// The item numbers of one area, with its name; assignment copies the
// numbers only.
struct SEngineIndex {
  SEngineIndex& operator=(const SEngineIndex& other) {
    items = other.items;
    return *this;
  }
  VxIntVector items;
  VXString name;
};

class SEngineData {
 public:
  SEngineData() = default;
  SEngineData(const SEngineData&) = delete;
  SEngineData& operator=(const SEngineData&) = delete;
  ~SEngineData() { RemoveAll(); }

  // The new item's number, or -1 when the items cannot grow. Indexes and
  // words are the owner's to add.
  int Add(const vxchar* area, const vxchar* name, uint32_t id, uint32_t secondId, int noCopy, uint32_t flags);
  // The index of that area name, newest first; made when missing with
  // create (null when no memory).
  SEngineIndex* GetIndex(const vxchar* areaName, bool create);
  void RemoveAll();

  vx_vector<SEngineDataItem> items;
  bool tokensReady = false;
  vx_vector<SEngineIndex*> indexes;
  // One word list per item number.
  vx_vector<CStringTokens> tokens;
};

// Appends to v, growing its room by step entries at a time; false (v as it
// was) when that room cannot be had.
template <class V, class T>
bool AppendInSteps(V& v, T&& value, size_t step) {
  try {
    if (v.size() == v.capacity()) v.reserve(v.capacity() + step);
  } catch (const std::bad_alloc&) {
    return false;
  }
  v.push_back(static_cast<T&&>(value));
  return true;
}
