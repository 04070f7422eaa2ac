// vx_shared_ptr: a reference-counted object pointer for single-thread use,
// with new_shared_ptr to make one. Foundation layer. Object and count come
// from the global operators, not from the memory manager.
#pragma once

#include <cstdint>

// Shares one object among copies; the last copy to go deletes it.
template <class T>
class vx_shared_ptr {
 public:
  vx_shared_ptr() = default;
  // Takes ownership of `object`; a null object gets no count.
  explicit vx_shared_ptr(T* object) : object_(object), count_(object ? new int32_t(1) : nullptr) {}
  vx_shared_ptr(const vx_shared_ptr& other) : object_(other.object_), count_(other.count_) {
    if (count_) ++*count_;
  }
  vx_shared_ptr& operator=(const vx_shared_ptr& other) {
    vx_shared_ptr copy(other);
    Swap(copy);
    return *this;
  }
  ~vx_shared_ptr() {
    if (count_ && --*count_ == 0) {
      delete count_;
      delete object_;
    }
    count_ = nullptr;
    object_ = nullptr;
  }

  T* GetRef() const { return object_; }

 private:
  void Swap(vx_shared_ptr& other) {
    T* object = object_;
    int32_t* count = count_;
    object_ = other.object_;
    count_ = other.count_;
    other.object_ = object;
    other.count_ = count;
  }

  T* object_ = nullptr;
  int32_t* count_ = nullptr;
};

template <class T, class A>
vx_shared_ptr<T> new_shared_ptr(const A& a) {
  return vx_shared_ptr<T>(new T(a));
}
