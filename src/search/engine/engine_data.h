// The item data of the name search engine: the rows (SEngineDataItem), the
// words of each name (CStringTokens), the item lists by area name
// (SEngineIndex) and the whole set a list store fills (SEngineData). Search
// layer; uses only the foundation; engine thread.
#pragma once

#include <cstdint>

#include "foundation/text/wide_string.h"
#include "search/engine/engine_vector.h"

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

// Its name is a block of its own or borrowed: the bytes move as they are.
template <>
struct VxRelocatable<SEngineDataItem> : std::true_type {};
struct SEngineDataVirt : VxVirtBase<SEngineDataItem> {};
typedef VxVectorT<SEngineDataItem, SEngineDataVirt, 128> SEngineDataItems;

// The token array of CStringTokens: its 16-bit count is the list's count.
struct CStringTokensVirt : VxVirtBase<const vxchar*, VxCount16> {};

// The words of one name: a lower-cased copy whose separators became 0, and
// the start of every word in it. A text is cut at kMaxText units so that
// its length with the final 0 fits the 16-bit length.
class CStringTokens {
 public:
  static constexpr int kMaxText = 32766;

  CStringTokens() = default;
  CStringTokens(const CStringTokens& other) { *this = other; }
  CStringTokens(CStringTokens&& other) noexcept { other.moveTo(*this); }
  ~CStringTokens() { Clear(); }
  CStringTokens& operator=(const CStringTokens& other);
  CStringTokens& operator=(CStringTokens&& other) noexcept;
  // The text copied as it is, not split yet; text length 0 when no memory.
  CStringTokens& operator=(const vxchar* text);

  // Cuts at every separator; a list already split keeps its words.
  int Split(vxchar separator);
  // A list that cannot hold all its words keeps none.
  void FillTokens();
  // Words in vxwcscmp order.
  void sort();
  void moveTo(CStringTokens& dst) noexcept;
  void Clear();
  int Count() const { return m_tokens.getNum(); }
  const vxchar* Token(int i) const { return m_tokens[i]; }
  int TextLength() const { return m_textLength; }
  // The words one after another, each ended by one or more 0.
  const vxchar* Text() const { return m_text; }
  // False when no word begins with c: a pass over many lists skips those
  // without reading their text.
  bool MayBeginWith(vxchar c) const { return (m_starts >> (c & 31)) & 1; }

 private:
  void CopyText(const vxchar* text, int length);

  VxVectorT<const vxchar*, CStringTokensVirt, 16> m_tokens;
  vxchar* m_text = nullptr;
  int16_t m_textLength = 0;
  // Bit c % 32 set for the first letter c of every word.
  uint32_t m_starts = 0;
};
// The words point into the text block, not into the list: the bytes move
// as they are.
template <>
struct VxRelocatable<CStringTokens> : std::true_type {};
struct SEngineDataTokensVirt : VxVirtBase<CStringTokens> {};
typedef VxVectorT<CStringTokens, SEngineDataTokensVirt, 256> SEngineDataTokens;

// The item numbers of one area, with its name; assignment copies the
// numbers only.
struct SEngineIndex : VxIntVector, VxOwnNewDelete {
  SEngineIndex() = default;
  SEngineIndex(const SEngineIndex& other) : VxIntVector() { assign(other); }
  // No room for the numbers leaves these as they were.
  SEngineIndex& operator=(const SEngineIndex& other) {
    assign(other);
    return *this;
  }
  VXString name;
};

struct SEngineIndexPtrVirt : VxVirtBase<SEngineIndex*> {};

class SEngineData {
 public:
  SEngineData() = default;
  SEngineData(const SEngineData&) = delete;
  SEngineData& operator=(const SEngineData&) = delete;
  ~SEngineData() { RemoveAll(); }

  // The new item's number, or -1 (the items as they were) when the items
  // cannot grow or the name cannot be copied. Indexes and words are the
  // owner's to add.
  int Add(const vxchar* area, const vxchar* name, uint32_t id, uint32_t secondId, int noCopy, uint32_t flags);
  // The index of that area name, newest first; made when missing with
  // create (null when no memory).
  SEngineIndex* GetIndex(const vxchar* areaName, bool create);
  void RemoveAll();
  int IndexCount() const { return indexes.getNum(); }

  SEngineDataItems items;
  bool tokensReady = false;
  // Grown one entry at a time; the count is the index count.
  VxVectorT<SEngineIndex*, SEngineIndexPtrVirt, 1> indexes;
  // One word list per item number.
  SEngineDataTokens tokens;
  // Counts the changes a search result depends on (items added or removed,
  // indexes made, words built): a result made under another count cannot
  // be narrowed.
  uint32_t revision = 0;
};
