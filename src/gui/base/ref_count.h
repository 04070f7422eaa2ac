// The widgets' ownership: the intrusive reference count every widget derives
// from, the pointer that holds one reference, and the intrusive ring of
// siblings that holds one reference per member. GUI layer.
#pragma once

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

// The head of an intrusive ring of T, which has the members m_prev and m_next
// (null while in no ring) and AddRef/Release. The ring holds one reference
// to every member; removing a member releases it.
template <class T>
class Ring {
 public:
  Ring() = default;
  Ring(const Ring&) = delete;
  Ring& operator=(const Ring&) = delete;
  ~Ring() { Clear(); }

  T* First() const { return m_first; }
  T* Last() const { return m_last; }
  bool Empty() const { return m_first == nullptr; }

  void PushBack(T* item) {
    item->AddRef();
    item->m_prev = m_last;
    item->m_next = nullptr;
    if (m_last) m_last->m_next = item;
    else m_first = item;
    m_last = item;
  }
  // Unlinks item and releases the ring's reference (which may delete it).
  void Remove(T* item) {
    if (item->m_prev) item->m_prev->m_next = item->m_next;
    else m_first = item->m_next;
    if (item->m_next) item->m_next->m_prev = item->m_prev;
    else m_last = item->m_prev;
    item->m_prev = item->m_next = nullptr;
    item->Release();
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
