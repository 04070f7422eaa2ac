// The program's memory manager: source-tagged allocation, the small-block
// pools, the no-memory flag, and the allocator under every container.
// Foundation layer; any thread may call it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <list>
#include <map>
#include <new>
#include <set>
#include <vector>

extern "C" {
// Unmangled entry points for the zip reader and other C code.
void* jMemMalloc(size_t size);
void* jMemCalloc(size_t count, size_t size);
void* jMemRealloc(void* block, size_t size);
void jMemFree(void* block);
}

void* chkMalloc(uint16_t tag, uint32_t size, const char* file, int line);
void* chkMallocEx(uint16_t tag, uint32_t size, const char* name, const char* file, int line);
void* chkCalloc(uint16_t tag, uint32_t count, uint32_t size, const char* file, int line);
void* chkRealloc(uint16_t tag, void* block, uint32_t size, const char* file, int line);
void* chkReallocEx(uint16_t tag, void* block, uint32_t size, const char* name, const char* file, int line);
void chkFree(uint16_t tag, void* block, const char* file, int line);

void* vx_malloc(size_t size);
void vx_free(void* block);

// Failure report: sets the no-memory flag and traces "no %d bytes in %s at %d".
void vx_say_no_mem(uint32_t size, const char* file, int line);
bool jIsNoMemory();
void jSetNoMemory(bool value);

// Where the failure line goes. Tracing installs its writer here at start; until
// then (and in tests that leave it null) the line is dropped.
typedef void (*vx_mem_trace_hook)(const char* line);
void vx_set_mem_trace_hook(vx_mem_trace_hook hook);

// Classes deriving from this take their objects from the manager. The
// operators report a failure and throw std::bad_alloc.
struct VxOwnNewDelete {
  static void* operator new(size_t size);
  static void* operator new[](size_t size);
  static void operator delete(void* block) noexcept;
  static void operator delete[](void* block) noexcept;
};

// Standard allocator over the manager. Throws std::bad_alloc on failure so
// containers never see null.
template <class T>
struct vx_allocator {
  typedef T value_type;
  typedef size_t size_type;
  typedef ptrdiff_t difference_type;

  vx_allocator() noexcept = default;
  template <class U>
  vx_allocator(const vx_allocator<U>&) noexcept {}

  T* allocate(size_t n) {
    if (n > max_size()) throw std::bad_alloc();
    void* p = vx_malloc(n * sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) noexcept { vx_free(p); }
  size_t max_size() const noexcept { return 0xFFFFFF; }

  template <class U>
  struct rebind {
    typedef vx_allocator<U> other;
  };
};
template <class T, class U>
bool operator==(const vx_allocator<T>&, const vx_allocator<U>&) noexcept { return true; }
template <class T, class U>
bool operator!=(const vx_allocator<T>&, const vx_allocator<U>&) noexcept { return false; }

template <class T>
class vx_vector : public std::vector<T, vx_allocator<T>> {
 public:
  using std::vector<T, vx_allocator<T>>::vector;
  T* p_arr() { return this->empty() ? nullptr : this->data(); }
  const T* p_arr() const { return this->empty() ? nullptr : this->data(); }
};
template <class K, class V, class C = std::less<K>>
using vx_map = std::map<K, V, C, vx_allocator<std::pair<const K, V>>>;
template <class K, class C = std::less<K>>
using vx_set = std::set<K, C, vx_allocator<K>>;
template <class T>
using vx_list = std::list<T, vx_allocator<T>>;
template <class T>
using vx_deque = std::deque<T, vx_allocator<T>>;
