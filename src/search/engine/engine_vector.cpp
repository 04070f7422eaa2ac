#include "search/engine/engine_vector.h"

#include "foundation/text/wide_runtime.h"

namespace {

vxchar* CopyText(const vxchar* s, size_t length) {
  if (length >= 0x7FFFFFFF / sizeof(vxchar)) return nullptr;
  vxchar* copy = static_cast<vxchar*>(chkMalloc(0, uint32_t((length + 1) * sizeof(vxchar)), __FILE__, __LINE__));
  if (copy == nullptr) return nullptr;
  if (length) std::memcpy(copy, s, length * sizeof(vxchar));
  copy[length] = 0;
  return copy;
}

}  // namespace

int VxIntVector::addSlot(int index, int n) {
  const int count = getNum();
  if (index < 0 || index > count || n < 0 || int64_t{count} + n > VxIntVectorVirt::maxNum()) return 0;
  if (!reserve(count + n)) return 0;
  int32_t* items = data();
  std::memmove(items + index + n, items + index, size_t(count - index) * sizeof(int32_t));
  std::memset(items + index, 0, size_t(n) * sizeof(int32_t));
  return 1;
}

int VxIntVector::Append(const VxIntVector& other) {
  const int count = getNum();
  const int more = other.getNum();
  if (more == 0) return count;
  if (int64_t{count} + more > VxIntVectorVirt::maxNum() || !setSize(count + more)) return -1;
  std::memcpy(data() + count, other.data(), size_t(more) * sizeof(int32_t));
  return count;
}

int VxIntVector::assign(const VxIntVector& other) {
  if (&other == this) return 1;
  VxIntVector copy;
  if (copy.Append(other) < 0) return 0;
  swap(copy);
  return 1;
}

int VxStringVectorVirt::initItem(const vxchar** slot, const vxchar* const& src) {
  const vxchar* text = src ? src : u"";
  *slot = CopyText(text, vxwcslen(text));
  return *slot != nullptr;
}

void VxStringVectorVirt::destroyItem(const vxchar** slot) { chkFree(0, const_cast<vxchar*>(*slot), __FILE__, __LINE__); }

int VxStringVector::Add(const vxchar* s) { return insert(getNum(), s); }

int VxStringVector::Add(const vxchar* s, size_t length) {
  vxchar* copy = CopyText(s, length);
  if (copy == nullptr) return -1;
  // The copy is the new item's own: the slot takes the pointer as it is.
  const vxchar* owned = copy;
  const int at = insert(getNum(), std::move(owned));
  if (at < 0) chkFree(0, copy, __FILE__, __LINE__);
  return at;
}

void VxMapInt2VecInt::clear() {
  for (int i = getNum(); i-- > 0;) {
    VxIntVector* value = (*this)[i].value;
    if (value == nullptr) continue;
    value->~VxIntVector();
    chkFree(0, value, __FILE__, __LINE__);
  }
  VxVectorT::clear();
}

// Keys are characters; a plain comparison orders them as their difference
// would, without the difference's overflow on keys far apart.
int VxMapInt2VecInt::search(int32_t key, int* found) const {
  const VxMapPair* pairs = data();
  return VxBinarySearch(getNum(), [&](int i) { return key < pairs[i].key ? -1 : key > pairs[i].key ? 1 : 0; }, found);
}

VxIntVector* VxMapInt2VecInt::get_or_add(int32_t key) {
  int found = 0;
  const int at = search(key, &found);
  if (found) return (*this)[at].value;
  void* block = chkMalloc(0, sizeof(VxIntVector), __FILE__, __LINE__);
  if (block == nullptr) return nullptr;
  VxMapPair pair = {key, new (block) VxIntVector};
  if (insert(at, pair) < 0) {
    pair.value->~VxIntVector();
    chkFree(0, block, __FILE__, __LINE__);
    return nullptr;
  }
  return pair.value;
}

int VxMapString2IntVirt::initItem(VxMapStrPtr2IntPair* slot, const VxMapStrPtr2IntPair& src) {
  const vxchar* text = src.key ? src.key : u"";
  slot->key = CopyText(text, vxwcslen(text));
  slot->value = src.value;
  return slot->key != nullptr;
}

void VxMapString2IntVirt::destroyItem(VxMapStrPtr2IntPair* slot) {
  chkFree(0, const_cast<vxchar*>(slot->key), __FILE__, __LINE__);
}
