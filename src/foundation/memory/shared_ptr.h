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
    if (other.count_ == count_) return *this;
    if (other.count_) ++*other.count_;
    Release();
    object_ = other.object_;
    count_ = other.count_;
    return *this;
  }
  ~vx_shared_ptr() { Release(); }

  T* GetRef() const { return object_; }

 private:
// GCC cannot see that the count stays above zero while other copies live and
// warns after inlining several copies' destructors into one function.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
  void Release() {
    T* object = object_;
    int32_t* count = count_;
    object_ = nullptr;
    count_ = nullptr;
    if (count && --*count == 0) {
      delete count;
      delete object;
    }
  }
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif

  T* object_ = nullptr;
  int32_t* count_ = nullptr;
};

template <class T, class A>
vx_shared_ptr<T> new_shared_ptr(const A& a) {
  return vx_shared_ptr<T>(new T(a));
}
