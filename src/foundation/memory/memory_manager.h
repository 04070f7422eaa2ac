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

#include "foundation/vx_types.h"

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

// Asked to give memory back before a failed allocation is retried; returns
// the bytes released (none so far, so no retry happens).
int askMemory(uint32_t size);

// Where the failure line and the "Ex" traces go. Tracing installs its writer here at start; until
// then (and in tests that leave it null) the line is dropped.
typedef void (*vx_mem_trace_hook)(const char* line);
void vx_set_mem_trace_hook(vx_mem_trace_hook hook);

// Test seams: the block size of the pool that holds `block` (0 when the
// block lives on the system heap), and the chunk count of the pool with the
// given block size (0 for a pool not made yet or a size that is no pool).
uint32_t vx_mem_pool_of(const void* block);
size_t vx_mem_pool_chunks(uint32_t block_size);

// Hooks kept for callers of an earlier, instrumented manager; none has an effect.
class CChkMemState;
int jInitMemMgr(const vxchar* name, int a, int b, int c);
void jFinitMemMgr();
int jStatMemMgr(int* a, int* b, int* c, int* d, int* e, int* f);
void jCompactMemory();
void chkMemLock(void* block);
void chkMemUnlock(void* block);
int chkMemIsValidPtr(const void* block);
void chkMemHeapWalk(const char* title);
CChkMemState* chkMemStartDiff();
void chkMemStopDiff(CChkMemState* state);
void chkMemReleaseDiff(CChkMemState* state);
CChkMemState* chkMemCalcDiff(CChkMemState& a, CChkMemState& b);
CChkMemState* chkMemCalcIntersection(CChkMemState& a, CChkMemState& b);
void chkMemStateTrace(const vxchar* title, CChkMemState& state, vxulong flags);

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
