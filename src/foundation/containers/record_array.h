// cMemStruct: the universal record container, a contiguous array of
// fixed-size records that either owns its storage and grows in steps or
// views memory owned elsewhere (a section of a loaded block). Byte and
// 16-bit arrays double as text builders. Foundation layer.
#pragma once

#include <cstdint>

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
  unsigned char* addOne(unsigned* i, const void* src);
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
  void QSort(SortCmp cmp, vxulong first, vxulong n);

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

  // Searches of a sorted array; cmp returns exactly -1, 0 or 1.
  unsigned BSearch(Cmp cmp, const void* key, bool* found) const;
  unsigned BSearchFirst(Cmp cmp, const void* key, bool* found) const;
  unsigned BEqualSearch(Cmp cmp, const void* key, unsigned* n) const;
  unsigned BSearchEx(CmpEx cmp, void* context, const void* key, bool* found) const;
  unsigned BSearchFirstEx(CmpEx cmp, void* context, const void* key, bool* found) const;
  unsigned BEqualSearchEx(CmpEx cmp, void* context, const void* key, unsigned* n) const;

 private:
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
