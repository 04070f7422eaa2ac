// The widgets' ownership: the intrusive reference count every widget derives
// from, the pointer that holds one reference, and the intrusive ring of
// siblings that holds one reference per member. GUI layer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace di {

// A 32-bit count; at 0 the object deletes itself through its virtual
// destructor.
class RefCountObject {
 public:
  RefCountObject() = default;
  RefCountObject(const RefCountObject&) = delete;
  RefCountObject& operator=(const RefCountObject&) = delete;
  virtual ~RefCountObject() = default;

  void AddRef() { ++m_refCount; }
  void Release() {
    if (--m_refCount == 0) delete this;
  }
  uint32_t RefCount() const { return m_refCount; }

 private:
  uint32_t m_refCount = 0;
};

template <class T>
class IntrusivePtr {
 public:
  IntrusivePtr() = default;
  IntrusivePtr(T* p) : m_p(p) {  // NOLINT: taking a raw pointer is the point
    if (m_p) m_p->AddRef();
  }
  IntrusivePtr(const IntrusivePtr& other) : IntrusivePtr(other.m_p) {}
  template <class U>
  IntrusivePtr(const IntrusivePtr<U>& other) : IntrusivePtr(other.get()) {}
  IntrusivePtr(IntrusivePtr&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
  ~IntrusivePtr() {
    if (m_p) m_p->Release();
  }
  IntrusivePtr& operator=(const IntrusivePtr& other) {
    IntrusivePtr(other).swap(*this);
    return *this;
  }
  IntrusivePtr& operator=(IntrusivePtr&& other) noexcept {
    IntrusivePtr(static_cast<IntrusivePtr&&>(other)).swap(*this);
    return *this;
  }
  IntrusivePtr& operator=(T* p) {
    IntrusivePtr(p).swap(*this);
    return *this;
  }
  void reset() { IntrusivePtr().swap(*this); }
  void swap(IntrusivePtr& other) noexcept {
    T* t = m_p;
    m_p = other.m_p;
    other.m_p = t;
  }
  T* get() const { return m_p; }
  T* operator->() const { return m_p; }
  T& operator*() const { return *m_p; }
  explicit operator bool() const { return m_p != nullptr; }
  bool operator==(const T* p) const { return m_p == p; }
  bool operator!=(const T* p) const { return m_p != p; }

 private:
  T* m_p = nullptr;
};

namespace ring {

// The links of a window in its parent's child ring.
template <class T>
struct SiblingLinks {
  static T*& Prev(T* t) { return t->m_prev; }
  static T*& Next(T* t) { return t->m_next; }
};

// The head of an intrusive ring of T, linked through the two pointers Links
// names (null while in no ring); T has AddRef/Release. The ring holds one
// reference to every member; removing a member releases it.
template <class T, class Links = SiblingLinks<T>>
class Ring {
 public:
  Ring() = default;
  Ring(const Ring&) = delete;
  Ring& operator=(const Ring&) = delete;
  ~Ring() { Clear(); }

  T* First() const { return m_first; }
  T* Last() const { return m_last; }
  bool Empty() const { return m_first == nullptr; }
  static T* Next(T* item) { return Links::Next(item); }
  static T* Prev(T* item) { return Links::Prev(item); }

  void PushBack(T* item) { InsertAfter(m_last, item); }
  void PushFront(T* item) { InsertAfter(nullptr, item); }
  // Links item right after pos, or at the front when pos is null.
  void InsertAfter(T* pos, T* item) {
    item->AddRef();
    T* next = pos ? Links::Next(pos) : m_first;
    Links::Prev(item) = pos;
    Links::Next(item) = next;
    if (pos) Links::Next(pos) = item;
    else m_first = item;
    if (next) Links::Prev(next) = item;
    else m_last = item;
  }
  // Unlinks item and releases the ring's reference (which may delete it).
  void Remove(T* item) {
    T*& prev = Links::Prev(item);
    T*& next = Links::Next(item);
    if (prev) Links::Next(prev) = next;
    else m_first = next;
    if (next) Links::Prev(next) = prev;
    else m_last = prev;
    prev = next = nullptr;
    item->Release();
  }
  bool Contains(const T* item) const {
    for (T* m = m_first; m; m = Links::Next(m))
      if (m == item) return true;
    return false;
  }
  size_t Size() const {
    size_t n = 0;
    for (T* m = m_first; m; m = Links::Next(m)) ++n;
    return n;
  }
  void Clear() {
    while (m_first) Remove(m_first);
  }

 private:
  T* m_first = nullptr;
  T* m_last = nullptr;
};

}  // namespace ring
}  // namespace di
