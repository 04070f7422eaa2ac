// cIndStr: a string index of entries {pool position, cookie} over a 16-bit
// and an 8-bit string pool, kept sorted by the sorted operations so lookups
// are binary searches. Engine thread only (see the current-index pointer).
// Foundation layer.
#pragma once

#include <cstdint>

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

  // The entry table in table order, for code that stores, moves or loads it
  // whole (the document image). Whatever the caller does to it, the index
  // checks its order again before it next relies on it; the reference is in
  // table order only until the next add.
  cMemStruct& entryTable();
  const cMemStruct& entryTable() const;

  cMemStruct m_poolW;
  cMemStruct m_poolS;
  // 0: strings compare ignoring letter case; otherwise unit by unit.
  int m_exact;

 private:
  // What the index knows about the order of its table under one comparison
  // (pool width and exact flag): unknown, strictly ascending, or not.
  enum Order : uint8_t { kUnknown, kOrdered, kUnordered };
  struct Slot {
    uint32_t hash;
    uint32_t index;  // table index + 1; 0 marks a free slot
  };
  // A pending entry with its key, as the merge sorts it.
  struct Keyed {
    uint64_t key;
    Entry entry;
  };

  template <class C>
  int addPlain(const C* s, unsigned cookie);
  template <class C>
  int addSorted(const C* s, unsigned len, unsigned cookie);
  template <class C>
  int addInOrder(const C* text, unsigned pos, unsigned cookie, cMemStruct& pool);
  int replaceCookie(Entry* e, unsigned cookie, cMemStruct& pool, unsigned candidate);
  int insertAt(unsigned at, unsigned pos, unsigned cookie, cMemStruct& pool);
  template <class C>
  int find(const C* s, unsigned* pos, unsigned* tableIndex);
  template <class C>
  Entry* lookup(const C* text, uint32_t hash, unsigned* at) const;
  template <class C>
  int entryAt(unsigned tableIndex, const C** s, unsigned* cookie) const;
  template <class C>
  bool knowsOrder(bool exact) const;
  template <class C>
  void learnOrder();
  template <class C>
  void mergeAs() const;
  void settle() const;
  bool pendingRoom();
  void placeSlot(uint32_t hash, unsigned index) const;
  void dropPending() const;
  template <class C>
  void buildKeys() const;
  bool keyRoom(unsigned n) const;
  void dropKeys() const;
  unsigned pendingCount() const;

  // Entries [0, m_sorted) are in order; while the order is known, the ones
  // after them were added since and are merged in before anything reads the
  // table by index. Until then m_slots finds them by their folded text.
  mutable cMemStruct m_table;
  mutable unsigned m_sorted;
  mutable Order m_order;
  mutable bool m_orderWide;
  mutable bool m_orderExact;
  // One block: the hash slots (a power of two, at least twice m_room), then
  // room for m_room keyed entries that the merge sorts in.
  mutable Slot* m_slots;
  mutable unsigned m_slotMask;
  mutable unsigned m_room;
  // The folded first units of each ordered entry's text, packed so that
  // comparing two keys orders as comparing the texts does wherever the keys
  // differ: the search reads this array and reaches a text only on a tie.
  // Valid while m_keyCount equals m_sorted: an insert in place or a plain
  // add moves m_sorted on, and a table of unknown order is judged (and its
  // keys made) again before any search relies on its order.
  mutable uint64_t* m_keys;
  mutable unsigned m_keyCount;
  mutable unsigned m_keyRoom;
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
