// cMemStruct: the universal record container, a contiguous array of
// fixed-size records that either owns its storage and grows in steps or
// views memory owned elsewhere (a section of a loaded block). Byte and
// 16-bit arrays double as text builders. Foundation layer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/checksums/section_crc.h"
#include "foundation/vx_types.h"

// Section descriptor, also a stored record: offset in bytes, record count.
struct VX_FILE_SECTION {
  vxulong offset;
  vxulong count;
};
struct VX_FILE_SECTION_EX {
  vxulong offset;
  vxulong count;
  vxulong recSize;  // readers take its low 16 bits
};

class cSimpleCrypt;

class cMemStruct {
 public:
  typedef int (*Cmp)(const void* key, const void* record);
  typedef int (*CmpEx)(void* context, const void* key, const void* record);
  typedef int (*SortCmp)(const void* a, const void* b);

  cMemStruct();
  cMemStruct(unsigned elementSize, unsigned step);
  explicit cMemStruct(cMemStruct* other);
  ~cMemStruct();
  cMemStruct(const cMemStruct&) = delete;
  cMemStruct& operator=(const cMemStruct&) = delete;

  void reset();
  void erase();
  void squeezeMemory();
  void moveFrom(cMemStruct* other);
  void setMemoryData(unsigned char* data, unsigned count);
  void setMemoryData(unsigned char* block, VX_FILE_SECTION* s, cSimpleCrypt* c);
  void setMemoryData(unsigned char* block, VX_FILE_SECTION* s, unsigned unit, cSimpleCrypt* c);

  unsigned char* getAll(unsigned* count) const;
  unsigned char* getByIndex(unsigned i, void* out) const;
  unsigned char* getByIndex(const unsigned char* i3, void* out) const;
  unsigned char* getLast(unsigned* i) const;
  unsigned char* getLastFast() const { return m_count ? recordAt(m_count - 1) : nullptr; }
  unsigned char* getFree() const { return m_data ? recordAt(m_count) : nullptr; }
  int getRest() const { return m_owns ? -1 : static_cast<int>(m_capacity - m_count); }

  unsigned getElemSize() const { return m_elemSize; }
  unsigned getCount() const { return m_count; }
  unsigned getCapacity() const { return m_capacity; }
  unsigned getStep() const { return m_step; }
  bool isOwner() const { return m_owns != 0; }

  unsigned char* add(unsigned n, unsigned* first, const void* src);
  unsigned char* addEx(unsigned n) { return add(n, nullptr, nullptr); }
  // Inline while there is room (the usual case); growing is out of line.
  unsigned char* addOne(unsigned* i, const void* src) {
    if (m_count >= m_capacity || !m_data) return addOneGrowing(i, src);
    unsigned char* p = recordAt(m_count);
    if (src) std::memmove(p, src, m_elemSize);
    if (i) *i = m_count;
    ++m_count;
    return p;
  }
  unsigned char* addOneFast();
  unsigned char* addOneTestLast(const void* src);
  unsigned char* expand(unsigned n, unsigned* count);
  unsigned char* insertByIndex(vxulong i, vxulong n, const void* src);
  unsigned char* setByIndex(unsigned i, const void* src);
  unsigned char* set(unsigned n, const void* src);
  int changeByIndex(unsigned first, unsigned n, const void* src);
  void remove(unsigned first, unsigned n);
  void truncate(unsigned n);
  void cut(unsigned n);
  void fillBy(unsigned char b);
  // A stable sort (the order C qsort gives equal records here), over records
  // moved as whole values of their size where the size is a common one.
  void QSort(SortCmp cmp, vxulong first, vxulong n) {
    if (first >= m_count) return;
    if (n > m_count - first) n = m_count - first;
    if (n < 2) return;
    unsigned char* at = recordAt(first);
    switch (m_elemSize) {
      case 2: return sortRecords<2>(cmp, at, n);
      case 4: return sortRecords<4>(cmp, at, n);
      case 8: return sortRecords<8>(cmp, at, n);
      case 12: return sortRecords<12>(cmp, at, n);
      case 16: return sortRecords<16>(cmp, at, n);
      case 24: return sortRecords<24>(cmp, at, n);
      case 32: return sortRecords<32>(cmp, at, n);
      default: std::qsort(at, n, m_elemSize, cmp);
    }
  }

  // Text and block builders (element size 1, or 2 for the W forms).
  unsigned char* addAsString(unsigned len, unsigned* first, const void* s, int pad);
  unsigned char* addAsWString(unsigned len, unsigned* first, const void* s, int pad);
  unsigned char* appendAsString(const void* s, unsigned len);
  unsigned char* appendAsWString(const void* s, unsigned len);
  unsigned char* appendAsString(unsigned v);
  unsigned char* appendAsString(double v);
  unsigned char* add(cMemStruct* other, unsigned* first);
  int makeEven();
  int addMemAsSect(cMemStruct* other, VX_FILE_SECTION* s, cSimpleCrypt* c);
  // s's record count counts records of recordSize bytes.
  int addMemAsSect(cMemStruct* other, VX_FILE_SECTION* s, unsigned recordSize, cSimpleCrypt* c);
  vxulong addCrc(cCrc32* crc) const;

  // Searches of a sorted array; cmp returns exactly -1, 0 or 1. Inline, so a
  // comparison known at the call can be inlined into the loop.
  unsigned BSearch(Cmp cmp, const void* key, bool* found) const {
    return search([&](const void* r) { return cmp(key, r); }, found);
  }
  unsigned BSearchFirst(Cmp cmp, const void* key, bool* found) const;
  unsigned BEqualSearch(Cmp cmp, const void* key, unsigned* n) const;
  unsigned BSearchEx(CmpEx cmp, void* context, const void* key, bool* found) const {
    return search([&](const void* r) { return cmp(context, key, r); }, found);
  }
  unsigned BSearchFirstEx(CmpEx cmp, void* context, const void* key, bool* found) const;
  unsigned BEqualSearchEx(CmpEx cmp, void* context, const void* key, unsigned* n) const;

 private:
  template <unsigned N>
  struct Record {
    unsigned char b[N];
  };
  template <unsigned N>
  static void sortRecords(SortCmp cmp, unsigned char* at, vxulong n) {
    Record<N>* r = reinterpret_cast<Record<N>*>(at);
    std::stable_sort(r, r + n, [cmp](const Record<N>& a, const Record<N>& b) { return cmp(&a, &b) < 0; });
  }
  unsigned char* addOneGrowing(unsigned* i, const void* src);
  unsigned char* recordAt(uint64_t i) const { return m_data + i * m_elemSize; }
  uint64_t bytes(uint64_t records) const { return records * m_elemSize; }
  bool growTo(uint64_t capacity, bool zeroFill);
  bool ensureAppend(uint64_t n);
  uint64_t ownOffset(const void* src) const;
  const void* rebased(const void* src, uint64_t own) const;
  template <class Compare>
  unsigned search(Compare cmp, bool* found) const;
  template <class Compare>
  unsigned searchFirst(Compare cmp, bool* found) const;
  template <class Compare>
  unsigned equalSearch(Compare cmp, unsigned* n) const;
  template <class Stop>
  unsigned partitionPoint(unsigned from, Stop stop) const;
  unsigned char* addText(unsigned len, unsigned* first, const void* s, unsigned padTo);
  bool appendUnits(unsigned units, const void* s, unsigned extraZero, unsigned char** at);

  uint16_t m_elemSize;
  uint8_t m_regrow;
  uint8_t m_owns;
  vxulong m_count;
  vxulong m_step;
  vxulong m_capacity;
  unsigned char* m_data;
};

// Binary search with the probe order callers depend on: two records are
// compared directly, longer ranges halve on the middle record.
template <class Compare>
inline unsigned cMemStruct::search(Compare cmp, bool* found) const {
  bool hit = false;
  unsigned at = 0;
  if (m_data && m_count) {
    const unsigned char* const data = m_data;
    const size_t size = m_elemSize;
    int64_t lo = 0, hi = static_cast<int64_t>(m_count) - 1;
    // Halving while three or more records are left (lo and hi never go
    // negative, so the signed middle is a shift), then the one or two left.
    bool done = false;
    while (hi - lo >= 2) {
      const int64_t mid = (lo + hi) >> 1;
      const int r = cmp(data + static_cast<size_t>(mid) * size);
      if (r == 0) {
        hit = done = true;
        at = static_cast<unsigned>(mid);
        break;
      }
      lo = r == 1 ? mid : lo;
      hi = r == 1 ? hi : mid;
    }
    if (!done && hi == lo) {
      const int r = cmp(data + static_cast<size_t>(lo) * size);
      hit = r == 0;
      at = static_cast<unsigned>(r == 1 ? lo + 1 : lo);
    } else if (!done) {
      int r = cmp(data + static_cast<size_t>(lo) * size);
      if (r != 1) {
        hit = r == 0;
        at = static_cast<unsigned>(lo);
      } else {
        r = cmp(data + static_cast<size_t>(hi) * size);
        hit = r == 0;
        at = static_cast<unsigned>(r == 1 ? hi + 1 : hi);
      }
    }
  }
  if (found) *found = hit;
  return at;
}
