// The growable arrays of the name search engine: VxVectorT, whose capacity
// follows from its count (rounded up to a fixed step), its item policies,
// and the instances the engine keeps its numbers, split pieces and sort
// buckets in. Search layer; uses only the foundation; engine thread.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

#include "foundation/memory/memory_manager.h"

// Where an array keeps its count (and, for one policy, its capacity).
struct VxCount32 {
  int32_t num = 0;
};
struct VxCount16 {
  int16_t num = 0;
};
struct VxCountAndRoom32 {
  int32_t num = 0;
  int32_t alloced = 0;
};

// Whether a T may move to another address as its bytes: true of trivially
// copyable types and of the engine's records that point only to blocks of
// their own, never into themselves (they say so below).
template <class T>
struct VxRelocatable : std::is_trivially_copyable<T> {};

// The default item policy: the count in Fields, the capacity from the
// count, items copied and destroyed as objects.
template <class T, class Fields_ = VxCount32>
struct VxVirtBase {
  typedef Fields_ Fields;
  static int getNum(const Fields& f) { return f.num; }
  static void setNum(Fields& f, int n) { f.num = static_cast<decltype(f.num)>(n); }
  static int getAllocedNum(const Fields& f, int step) { return (f.num + step - 1) / step * step; }
  static void setAllocedNum(Fields&, int) {}
  static int maxNum() { return std::numeric_limits<decltype(Fields::num)>::max(); }
  // 1 when the slot holds a copy of src; 0 (slot left raw) when not.
  static int initItem(T* slot, const T& src) {
    new (slot) T(src);
    return 1;
  }
  static void destroyItem(T* slot) { slot->~T(); }
};

// The binary search of the sorted arrays: cmp(i) compares the key with
// item i (negative when the key sorts before it). The index of an equal
// item (found 1) or where the key belongs (found 0).
template <class Cmp>
int VxBinarySearch(int count, Cmp cmp, int* found) {
  int hit = 0;
  int at = 0;
  if (count > 0) {
    int lo = 0;
    int hi = count - 1;
    while (hi != lo && !hit) {
      if (hi - lo == 1) {
        const int c = cmp(lo);
        if (c <= 0) {
          at = lo;
          hit = c == 0;
          break;
        }
        const int d = cmp(hi);
        at = d <= 0 ? hi : hi + 1;
        hit = d == 0;
        break;
      }
      const int mid = (lo + hi) / 2;
      const int c = cmp(mid);
      if (c == 0) {
        at = mid;
        hit = 1;
      } else if (c < 0) {
        hi = mid;
      } else {
        lo = mid;
      }
    }
    if (hi == lo && !hit) {
      const int c = cmp(lo);
      at = c > 0 ? lo + 1 : lo;
      hit = c == 0;
    }
  }
  if (found) *found = hit;
  return at;
}

// One block of items, count items long, capacity = count rounded up to Step;
// slots past the count are zero; growing reallocates the block. No operation throws: a failed growth
// reports -1 or 0 and keeps the block and the count as they were.
template <class T, class Policy, int Step>
class VxVectorT {
  static_assert(VxRelocatable<T>::value, "items move with the block as their bytes");

 public:
  typedef T Item;
  VxVectorT() = default;
  VxVectorT(const VxVectorT&) = delete;
  VxVectorT& operator=(const VxVectorT&) = delete;
  ~VxVectorT() { clear(); }

  int getNum() const { return Policy::getNum(m_fields); }
  int getAllocedNum() const { return Policy::getAllocedNum(m_fields, Step); }
  T* data() { return m_data; }
  const T* data() const { return m_data; }
  T& operator[](int i) { return m_data[i]; }
  const T& operator[](int i) const { return m_data[i]; }
  T* begin() { return m_data; }
  T* end() { return m_data + getNum(); }
  const T* begin() const { return m_data; }
  const T* end() const { return m_data + getNum(); }

  // The new item at index (0..count) through the policy's copy; the index,
  // or -1 when the block cannot grow or the copy cannot be made.
  int insert(int index, const T& item) {
    if (!openSlot(index)) return -1;
    if (!Policy::initItem(m_data + index, item)) {
      closeSlot(index);
      return -1;
    }
    return index;
  }
  // The same, taking the item over as it is: no copy through the policy.
  int insert(int index, T&& item) {
    if (!openSlot(index)) return -1;
    new (m_data + index) T(std::move(item));
    return index;
  }
  int add(const T& item) { return insert(getNum(), item); }
  int add(T&& item) { return insert(getNum(), std::move(item)); }

  // Count n (not above the count), the room above it given back. 0 when the
  // smaller block cannot be had: the count is n in the old block.
  int shrink(int n) {
    const int count = getNum();
    if (n < 0 || n > count) return 0;
    for (int i = count; i-- > n;) destroyAt(i);
    const int oldRoom = getAllocedNum();
    Policy::setNum(m_fields, n);
    const int room = Policy::getAllocedNum(m_fields, Step);
    if (room >= oldRoom) return 1;
    if (room == 0) {
      freeBlock();
      return 1;
    }
    return moveBlock(room) ? 1 : 0;
  }
  // Count n: fewer items destroyed (0 frees the block), new ones made as
  // T(). 0 when the block cannot grow (the array as it was).
  int setSize(int n) {
    const int count = getNum();
    if (n < 0) return 0;
    if (n == 0) {
      clear();
      return 1;
    }
    if (n <= count) return shrink(n);
    if (!reserve(n)) return 0;
    for (int i = count; i < n; ++i) new (m_data + i) T();
    Policy::setNum(m_fields, n);
    return 1;
  }
  // Destroys the items from the last to the first and frees the block.
  void clear() {
    for (int i = getNum(); i-- > 0;) Policy::destroyItem(m_data + i);
    freeBlock();
  }
  void swap(VxVectorT& other) noexcept {
    std::swap(m_data, other.m_data);
    std::swap(m_fields, other.m_fields);
  }

 protected:
  // Room for total items by the growth rule; false (nothing changed) when
  // it cannot be had.
  bool reserve(int total) {
    if (total <= getAllocedNum() && m_data != nullptr) return true;
    if (total < 0 || total > Policy::maxNum()) return false;
    const int64_t room = (int64_t{total} + Step - 1) / Step * Step;
    if (room > Policy::maxNum() + int64_t{Step} || room * int64_t{sizeof(T)} >= (int64_t{1} << 31)) return false;
    if (!moveBlock(static_cast<int>(room))) return false;
    Policy::setAllocedNum(m_fields, static_cast<int>(room));
    return true;
  }
  // Makes slot index raw (zeroed), the items from it one up, count + 1.
  bool openSlot(int index) {
    const int count = getNum();
    if (index < 0 || index > count || !reserve(count + 1)) return false;
    moveItems(index + 1, index, count - index);
    std::memset(static_cast<void*>(m_data + index), 0, sizeof(T));
    Policy::setNum(m_fields, count + 1);
    return true;
  }
  // Undoes openSlot on a slot left raw.
  void closeSlot(int index) {
    const int count = getNum() - 1;
    moveItems(index, index + 1, count - index);
    std::memset(static_cast<void*>(m_data + count), 0, sizeof(T));
    Policy::setNum(m_fields, count);
  }
  void moveItems(int to, int from, int n) {
    std::memmove(static_cast<void*>(m_data + to), static_cast<const void*>(m_data + from), size_t(n) * sizeof(T));
  }
  void destroyAt(int i) {
    Policy::destroyItem(m_data + i);
    std::memset(static_cast<void*>(m_data + i), 0, sizeof(T));
  }

 private:
  // A block of room items holding the current ones, the rest zero.
  bool moveBlock(int room) {
    const int count = getNum();
    const uint32_t bytes = static_cast<uint32_t>(room) * sizeof(T);
    T* block = static_cast<T*>(chkRealloc(0, m_data, bytes, __FILE__, __LINE__));
    if (block == nullptr) return false;
    std::memset(static_cast<void*>(block + count), 0, (static_cast<size_t>(room) - count) * sizeof(T));
    m_data = block;
    return true;
  }
  void freeBlock() {
    chkFree(0, m_data, __FILE__, __LINE__);
    m_data = nullptr;
    Policy::setNum(m_fields, 0);
    Policy::setAllocedNum(m_fields, 0);
  }

  T* m_data = nullptr;
  typename Policy::Fields m_fields;
};

struct VxIntVectorVirt : VxVirtBase<int32_t> {};

// A list of item numbers.
class VxIntVector : public VxVectorT<int32_t, VxIntVectorVirt, 128> {
 public:
  // Room for n zeroed numbers at index, the later ones moved up; the count
  // is the caller's to set. 1, or 0 when the block cannot grow.
  int addSlot(int index, int n);
  // other's numbers after these; the index of the first, or -1 (nothing
  // changed) when the block cannot grow.
  int Append(const VxIntVector& other);
  // A copy of other's numbers; 0 (these unchanged) when no room.
  int assign(const VxIntVector& other);
};

// Owned copies of texts: the copy is made on insertion, freed on removal.
struct VxStringVectorVirt : VxVirtBase<const vxchar*> {
  static int initItem(const vxchar** slot, const vxchar* const& src);
  static void destroyItem(const vxchar** slot);
};

class VxStringVector : public VxVectorT<const vxchar*, VxStringVectorVirt, 4> {
 public:
  // An owned copy of s (length + 1 units); its index, or -1 (the count
  // unchanged) when no memory.
  int Add(const vxchar* s);
  // The same for the first length units of s.
  int Add(const vxchar* s, size_t length);
};

// A sort bucket: the numbers of the items whose key character is key.
struct VxMapPair {
  int32_t key;
  VxIntVector* value;
};
struct VxMapInt2VecIntVirt : VxVirtBase<VxMapPair> {};

// Pairs sorted by key, ascending, keys unique; the map owns the value
// vectors.
class VxMapInt2VecInt : public VxVectorT<VxMapPair, VxMapInt2VecIntVirt, 256> {
 public:
  VxMapInt2VecInt() = default;
  ~VxMapInt2VecInt() { clear(); }
  // Frees every value vector from the last pair to the first, then the pairs.
  void clear();
  int search(int32_t key, int* found) const;
  // The vector of key, made empty when missing; null when no memory.
  VxIntVector* get_or_add(int32_t key);
};

// The policies of maps the engine does not keep itself: the same rules,
// and for texts held as copies a capacity field of their own.
struct VxMapInt2IntPair {
  int32_t key;
  int32_t value;
};
struct VxMapStrPtr2IntPair {
  const vxchar* key;
  int32_t value;
};
struct VxMapInt2IntVirt : VxVirtBase<VxMapInt2IntPair> {};
struct VxMapStrPtr2IntVirt : VxVirtBase<VxMapStrPtr2IntPair> {};
struct VxMapString2IntVirt : VxVirtBase<VxMapStrPtr2IntPair, VxCountAndRoom32> {
  static int getAllocedNum(const Fields& f, int) { return f.alloced; }
  static void setAllocedNum(Fields& f, int n) { f.alloced = n; }
  static int initItem(VxMapStrPtr2IntPair* slot, const VxMapStrPtr2IntPair& src);
  static void destroyItem(VxMapStrPtr2IntPair* slot);
};
