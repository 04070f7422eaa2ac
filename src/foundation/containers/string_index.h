// cIndStr: a string index of entries {pool position, cookie} over a 16-bit
// and an 8-bit string pool, kept sorted by the sorted operations so lookups
// are binary searches. Engine thread only (see the current-index pointer).
// Foundation layer.
#pragma once

#include "foundation/containers/record_array.h"
#include "foundation/vx_types.h"

class cIndStr {
 public:
  struct Entry {
    vxulong pos;
    vxulong cookie;
  };

  cIndStr(unsigned tableStep, unsigned poolStep);
  ~cIndStr();
  cIndStr(const cIndStr&) = delete;
  cIndStr& operator=(const cIndStr&) = delete;

  int addStrW(const vxchar* s, unsigned cookie);
  int addStr(const vxchar* s, unsigned cookie) { return addStrW(s, cookie); }
  int addStrS(const char* s, unsigned cookie);
  int addSortedStrW(const vxchar* s, unsigned len, unsigned cookie);
  int addSortedStrW(const vxchar* s, unsigned cookie);
  int addSortedStr(const vxchar* s, unsigned len, unsigned cookie) { return addSortedStrW(s, len, cookie); }
  int addSortedStr(const vxchar* s, unsigned cookie) { return addSortedStrW(s, cookie); }
  int addSortedStrS(const char* s, unsigned len, unsigned cookie);
  int addSortedStrS(const char* s, unsigned cookie);
  int findStrW(const vxchar* s, unsigned* pos, unsigned* tableIndex);
  int findStr(const vxchar* s, unsigned* pos, unsigned* tableIndex) { return findStrW(s, pos, tableIndex); }
  int findStrS(const char* s, unsigned* pos, unsigned* tableIndex);
  int getByPositW(unsigned tableIndex, const vxchar** s, unsigned* cookie) const;
  int getByPosit(unsigned tableIndex, const vxchar** s, unsigned* cookie) const {
    return getByPositW(tableIndex, s, cookie);
  }
  int getByPositS(unsigned tableIndex, const char** s, unsigned* cookie) const;
  int setCookieByTablePos(unsigned tableIndex, unsigned cookie);
  const vxchar* getStrW(unsigned pos) const;
  const vxchar* getStr(unsigned pos) const { return getStrW(pos); }
  const char* getStrS(unsigned pos) const;
  void sortW();
  void sort() { sortW(); }
  void sortS();
  unsigned GetPositsNumber() const { return m_table.getCount(); }
  void resetAll();

  cMemStruct m_table;
  cMemStruct m_poolW;
  cMemStruct m_poolS;
  // 0: strings compare ignoring letter case; otherwise unit by unit.
  int m_exact;

 private:
  template <class C>
  int addSorted(cMemStruct& pool, const C* s, unsigned len, unsigned cookie);
  template <class C>
  int entryAt(unsigned tableIndex, const C** s, unsigned* cookie) const;
  template <class C>
  int find(const C* s, unsigned* pos, unsigned* tableIndex);
};

// Comparisons of the index; the plain ones reach the index through the
// current-index pointer set by the constructor, sorts, sorted adds and finds
// and cleared when that index is destroyed (a null index compares equal).
int CmpSortIndStrW(const void* a, const void* b);
int CmpSortIndStrS(const void* a, const void* b);
int CmpSearchIndStrW(const void* key, const void* entry);
int CmpSearchIndStrS(const void* key, const void* entry);
int CmpSearchIndStrExW(void* index, const void* key, const void* entry);
int CmpSearchIndStrExS(void* index, const void* key, const void* entry);
