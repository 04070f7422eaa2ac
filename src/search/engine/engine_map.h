// The polymorphic forms of the engine's arrays: VxVector, whose item size,
// order, growth step and item handling are virtual, and VxMap, a sorted
// array of key-value pairs over it. Same growth and search rules as the
// template arrays. Search layer; uses only the foundation; engine thread.
#pragma once

#include <cstdint>

class VxVector {
 public:
  VxVector() = default;
  VxVector(const VxVector&) = delete;
  VxVector& operator=(const VxVector&) = delete;

  // Slots in this order; the base keeps 4-byte items in steps of 16.
  virtual int getHashSize() const { return 16; }
  virtual int getItemSize() const { return 4; }
  // Three-way; the base holds every two items equal.
  virtual int cmp(const void* a, const void* b) const;
  // Copies getItemSize() bytes; 1.
  virtual int initItem(void* slot, const void* src);
  virtual void destroyItem(void* slot);
  virtual int getAllocedNum() const;
  // Told the new capacity after every growth and 0 after clear().
  virtual void setAllocedNum(int n);
  // Frees the block; a class whose items own memory clears in its own.
  virtual ~VxVector();
  virtual void clear();
  virtual int getNum() const { return m_count; }

  // The index of an item equal to key (found 1) or where key belongs.
  int search(const void* key, int* found) const;
  // A copy of item at index (0..count); its index, or -1 (the array as it
  // was) when the block cannot grow or the copy cannot be made.
  int insert(int index, const void* item);
  void* at(int i) const { return m_data + static_cast<intptr_t>(i) * getItemSize(); }

 protected:
  // A zeroed slot at index, the later items moved up, count + 1; false
  // (nothing changed) when the block cannot grow.
  bool openSlot(int index);
  void closeSlot(int index);
  void freeBlock();

  char* m_data = nullptr;
  int32_t m_count = 0;
};

// Pairs sorted by key: each a key immediately followed by its value. The
// concrete map gives the sizes and cmp (a key against an item's key).
class VxMap : public VxVector {
 public:
  int getItemSize() const override;
  void clear() override;
  virtual void getPairSizes(int* keySize, int* valueSize) const = 0;
  // Copies the key and the value; 1.
  virtual int initPair(void* keySlot, void* valueSlot, const void* key, const void* value);
  virtual void destroyPair(void* keySlot, void* valueSlot);

  // The value of key; null when missing.
  void* get(const void* key) const;
  // 1 with the addresses of pair i's key and value; 0 outside the pairs.
  int getPair(int i, void** key, void** value) const;
  // key's pair made again in place when present, else inserted in order;
  // its index, or -1 when the block cannot grow.
  int add(const void* key, const void* value);
  // key's value; a new pair with a zeroed value when missing (*where -1,
  // else its index); null when the block cannot grow.
  void* get_or_add(const void* key, int* where);
};
