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
#include "foundation/containers/record_sort.h"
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

  unsigned char* getAll(unsigned* count) const {
    if (count) *count = m_count;
    return m_count ? m_data : nullptr;
  }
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
  // add(n, nullptr, nullptr): inline while there is room, as for a caller
  // that took the room beforehand and fills the records itself.
  unsigned char* addEx(unsigned n) {
    if (!m_data || uint64_t(m_count) + n > m_capacity) return add(n, nullptr, nullptr);
    unsigned char* p = recordAt(m_count);
    m_count += n;
    return p;
  }
  // Inline while there is room (the usual case); growing is out of line.
  unsigned char* addOne(unsigned* i, const void* src) {
    if (m_count >= m_capacity || !m_data) return addOneGrowing(i, src);
    unsigned char* p = recordAt(m_count);
    if (src) copyRecord(p, src, m_elemSize);
    if (i) *i = m_count;
    ++m_count;
    return p;
  }
  unsigned char* addOneFast() {
    if (m_count >= m_capacity || !m_data) return addOneFastGrowing();
    return recordAt(m_count++);
  }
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
  // A stable sort (equal records keep their order, as C qsort's merge sort
  // keeps them here). Records of a common size are moved as whole values.
  void QSort(SortCmp cmp, vxulong first, vxulong n) {
    if (first >= m_count) return;
    if (n > m_count - first) n = m_count - first;
    if (n < 2) return;
    unsigned char* at = recordAt(first);
    switch (m_elemSize) {
      case 2: return vx_record_sort::sortFixed<2>(at, n, cmp);
      case 4: return vx_record_sort::sortFixed<4>(at, n, cmp);
      case 8: return vx_record_sort::sortFixed<8>(at, n, cmp);
      case 12: return vx_record_sort::sortFixed<12>(at, n, cmp);
      case 16: return vx_record_sort::sortFixed<16>(at, n, cmp);
      case 24: return vx_record_sort::sortFixed<24>(at, n, cmp);
      case 32: return vx_record_sort::sortFixed<32>(at, n, cmp);
      default: return vx_record_sort::sortAnySize(at, n, m_elemSize, cmp);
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
  unsigned BSearchFirst(Cmp cmp, const void* key, bool* found) const {
    return searchFirst([&](const void* r) { return cmp(key, r); }, found);
  }
  unsigned BEqualSearch(Cmp cmp, const void* key, unsigned* n) const {
    return equalSearch([&](const void* r) { return cmp(key, r); }, n);
  }
  unsigned BSearchEx(CmpEx cmp, void* context, const void* key, bool* found) const {
    return search([&](const void* r) { return cmp(context, key, r); }, found);
  }
  unsigned BSearchFirstEx(CmpEx cmp, void* context, const void* key, bool* found) const {
    return searchFirst([&](const void* r) { return cmp(context, key, r); }, found);
  }
  unsigned BEqualSearchEx(CmpEx cmp, void* context, const void* key, unsigned* n) const {
    return equalSearch([&](const void* r) { return cmp(context, key, r); }, n);
  }

 private:
  // One record of n bytes from s to d (they may overlap). Callers fill the
  // record field by field just before, so it is read in 4-byte words: a
  // wider read of narrower fresh stores waits for them to reach the cache,
  // which costs more than the rest of the append (so does calling memmove).
  // The words are written out one by one (first word first) because a loop
  // would be turned back into a call to memcpy. GCC inlines this where a
  // one-unit terminator is appended to a text array and warns about the
  // word path it cannot prove dead there.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif
  static void copyWord(unsigned char* d, const unsigned char* s) {
    uint32_t w;
    std::memcpy(&w, s, 4);
    std::memcpy(d, &w, 4);
  }
  static void copyRecord(unsigned char* d, const void* s, size_t n) {
    const unsigned char* from = static_cast<const unsigned char*>(s);
    // A d within [from, from + n) would overwrite words still to be read by
    // the first-word-first copy below. Compared as addresses: d and from may
    // lie in different arrays, where a pointer difference is not defined.
    if ((n & 3) != 0 || n > 32 || reinterpret_cast<uintptr_t>(d) - reinterpret_cast<uintptr_t>(from) < n) {
      std::memmove(d, from, n);
      return;
    }
    switch (n >> 2) {
      case 8: copyWord(d + n - 32, from + n - 32); [[fallthrough]];
      case 7: copyWord(d + n - 28, from + n - 28); [[fallthrough]];
      case 6: copyWord(d + n - 24, from + n - 24); [[fallthrough]];
      case 5: copyWord(d + n - 20, from + n - 20); [[fallthrough]];
      case 4: copyWord(d + n - 16, from + n - 16); [[fallthrough]];
      case 3: copyWord(d + n - 12, from + n - 12); [[fallthrough]];
      case 2: copyWord(d + n - 8, from + n - 8); [[fallthrough]];
      default: copyWord(d + n - 4, from + n - 4);
    }
  }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  unsigned char* addOneGrowing(unsigned* i, const void* src);
  unsigned char* addOneFastGrowing();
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

// First record for which `stop` holds, over records from..count-1 where the
// records are sorted so that `stop` is false up to some point and true after.
// The range halves without a branch on the outcome, and both records the
// next step may look at are fetched while this one is tested.
template <class Stop>
inline unsigned cMemStruct::partitionPoint(unsigned from, Stop stop) const {
  unsigned base = from, len = m_count - from;
  if (len == 0) return from;
  while (len > 1) {
    const unsigned half = len / 2;
    __builtin_prefetch(recordAt(base + (len - half) / 2));
    __builtin_prefetch(recordAt(base + half + (len - half) / 2));
    base = stop(recordAt(base + half)) ? base : base + half;
    len -= half;
  }
  return stop(recordAt(base)) ? base : base + 1;
}

// The first of a run of equal records is found directly (not by stepping
// back from whichever member the probe order hits, which is linear in the
// run); for a sorted array the result is the same.
template <class Compare>
inline unsigned cMemStruct::searchFirst(Compare cmp, bool* found) const {
  bool hit = false;
  unsigned at = 0;
  if (m_data && m_count) {
    at = partitionPoint(0, [&](const void* r) { return cmp(r) != 1; });
    hit = at < m_count && cmp(recordAt(at)) == 0;
  }
  if (found) *found = hit;
  return at;
}

template <class Compare>
inline unsigned cMemStruct::equalSearch(Compare cmp, unsigned* n) const {
  bool hit = false;
  unsigned first = searchFirst(cmp, &hit);
  unsigned end = first;
  if (hit)
    end = partitionPoint(first, [&](const void* r) {
      const int c = cmp(r);
      return c != 0 && c != 1;
    });
  if (n) *n = end - first;
  return first;
}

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
      // Both records the next step may look at are fetched while this one
      // is compared: on a large array each probe is a cache miss.
      __builtin_prefetch(data + static_cast<size_t>((lo + mid) >> 1) * size);
      __builtin_prefetch(data + static_cast<size_t>((mid + hi) >> 1) * size);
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
