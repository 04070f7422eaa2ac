#include "search/engine/engine_map.h"

#include <cstring>

#include "foundation/memory/memory_manager.h"
#include "search/engine/engine_vector.h"

int VxVector::cmp(const void*, const void*) const { return 0; }

int VxVector::initItem(void* slot, const void* src) {
  std::memcpy(slot, src, size_t(getItemSize()));
  return 1;
}

void VxVector::destroyItem(void*) {}

int VxVector::getAllocedNum() const {
  const int step = getHashSize();
  return (m_count + step - 1) / step * step;
}

void VxVector::setAllocedNum(int) {}

VxVector::~VxVector() { freeBlock(); }

void VxVector::clear() {
  for (int i = m_count; i-- > 0;) destroyItem(at(i));
  freeBlock();
  setAllocedNum(0);
}

int VxVector::search(const void* key, int* found) const {
  return VxBinarySearch(m_count, [&](int i) { return cmp(key, at(i)); }, found);
}

int VxVector::insert(int index, const void* item) {
  if (!openSlot(index)) return -1;
  if (initItem(at(index), item)) return index;
  closeSlot(index);
  return -1;
}

bool VxVector::openSlot(int index) {
  const int size = getItemSize();
  if (index < 0 || index > m_count || size <= 0) return false;
  if (m_data == nullptr || m_count + 1 > getAllocedNum()) {
    const int step = getHashSize();
    const int64_t room = (int64_t{m_count} + 1 + step - 1) / step * step;
    if (room * size >= (int64_t{1} << 31)) return false;
    void* block = chkRealloc(0, m_data, uint32_t(room * size), __FILE__, __LINE__);
    if (block == nullptr) return false;
    m_data = static_cast<char*>(block);
    std::memset(at(m_count), 0, size_t(room - m_count) * size_t(size));
    setAllocedNum(static_cast<int>(room));
  }
  std::memmove(at(index + 1), at(index), size_t(m_count - index) * size_t(size));
  std::memset(at(index), 0, size_t(size));
  ++m_count;
  return true;
}

void VxVector::closeSlot(int index) {
  const int size = getItemSize();
  --m_count;
  std::memmove(at(index), at(index + 1), size_t(m_count - index) * size_t(size));
  std::memset(at(m_count), 0, size_t(size));
}

void VxVector::freeBlock() {
  chkFree(0, m_data, __FILE__, __LINE__);
  m_data = nullptr;
  m_count = 0;
}

int VxMap::getItemSize() const {
  int keySize = 0, valueSize = 0;
  getPairSizes(&keySize, &valueSize);
  return keySize + valueSize;
}

void VxMap::clear() {
  for (int i = m_count; i-- > 0;) {
    void *key, *value;
    getPair(i, &key, &value);
    destroyPair(key, value);
  }
  freeBlock();
  setAllocedNum(0);
}

int VxMap::initPair(void* keySlot, void* valueSlot, const void* key, const void* value) {
  int keySize = 0, valueSize = 0;
  getPairSizes(&keySize, &valueSize);
  std::memcpy(keySlot, key, size_t(keySize));
  if (value) std::memcpy(valueSlot, value, size_t(valueSize));
  return 1;
}

void VxMap::destroyPair(void*, void*) {}

void* VxMap::get(const void* key) const {
  int found = 0;
  const int i = search(key, &found);
  void *k, *value;
  return found && getPair(i, &k, &value) ? value : nullptr;
}

int VxMap::getPair(int i, void** key, void** value) const {
  if (i < 0 || i >= m_count) return 0;
  int keySize = 0, valueSize = 0;
  getPairSizes(&keySize, &valueSize);
  *key = at(i);
  *value = static_cast<char*>(*key) + keySize;
  return 1;
}

int VxMap::add(const void* key, const void* value) {
  int found = 0;
  const int i = search(key, &found);
  void *k, *v;
  if (found) {
    getPair(i, &k, &v);
    destroyPair(k, v);
    std::memset(k, 0, size_t(getItemSize()));
    initPair(k, v, key, value);
    return i;
  }
  if (!openSlot(i)) return -1;
  getPair(i, &k, &v);
  if (initPair(k, v, key, value)) return i;
  closeSlot(i);
  return -1;
}

void* VxMap::get_or_add(const void* key, int* where) {
  int found = 0;
  const int i = search(key, &found);
  void *k, *v;
  if (found) {
    if (where) *where = i;
    getPair(i, &k, &v);
    return v;
  }
  if (!openSlot(i)) return nullptr;
  getPair(i, &k, &v);
  if (!initPair(k, v, key, nullptr)) {
    closeSlot(i);
    return nullptr;
  }
  if (where) *where = -1;
  return v;
}
