// Interim system-heap implementation of the manager's entry points; the
// small-block pools replace it.
#include "foundation/memory_manager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
bool g_no_memory = false;
vx_mem_trace_hook g_trace_hook = nullptr;
// The bound is exclusive and tested on the rounded size: a request of 0x7FFFFFF bytes rounds up to
// 0x8000000 and is refused, so 0x7FFFFFE is the largest that chkMalloc passes on.
const uint32_t kMaxAlloc = 0x8000000;
}  // namespace

void vx_set_mem_trace_hook(vx_mem_trace_hook hook) { g_trace_hook = hook; }
bool jIsNoMemory() { return g_no_memory; }
void jSetNoMemory(bool value) { g_no_memory = value; }

void vx_say_no_mem(uint32_t size, const char* file, int line) {
  // The flag is sticky: a later successful allocation leaves it set, and only jSetNoMemory(false)
  // clears it.
  g_no_memory = true;
  const char* slash = file ? std::strrchr(file, '/') : nullptr;
  char text[256];
  std::snprintf(text, sizeof text, "no %d bytes in %s at %d", static_cast<int>(size),
                slash ? slash + 1 : (file ? file : ""), line);
  if (g_trace_hook) g_trace_hook(text);
}

void* chkMalloc(uint16_t, uint32_t size, const char* file, int line) {
  // A zero size gives null without a report, so null alone does not mean that memory ran out.
  if (size == 0) return nullptr;
  size += size & 1;
  void* p = size < kMaxAlloc ? std::malloc(size) : nullptr;
  if (!p) vx_say_no_mem(size, file, line);
  return p;
}
void* chkMallocEx(uint16_t tag, uint32_t size, const char*, const char* file, int line) {
  return chkMalloc(tag, size, file, line);
}
void* chkCalloc(uint16_t tag, uint32_t count, uint32_t size, const char* file, int line) {
  // Multiplied in 64 bits because 0x10000 * 0x10000 would wrap to 0 in 32 bits and pass for an
  // empty request.
  uint64_t total = static_cast<uint64_t>(count) * size;
  if (total == 0) return nullptr;
  if (total >= kMaxAlloc) {
    vx_say_no_mem(static_cast<uint32_t>(total > 0xFFFFFFFFu ? 0xFFFFFFFFu : total), file, line);
    return nullptr;
  }
  void* p = chkMalloc(tag, static_cast<uint32_t>(total), file, line);
  // Clears the requested bytes only: 3 items of 1 byte get a 4-byte block, and its padding byte
  // stays unset.
  if (p) std::memset(p, 0, total);
  return p;
}
void* chkRealloc(uint16_t tag, void* block, uint32_t size, const char* file, int line) {
  if (!block) return chkMalloc(tag, size, file, line);
  // Here null means the block is gone, whereas after a failed resize below the old block is still
  // valid and still the caller's to free.
  if (size == 0) {
    std::free(block);
    return nullptr;
  }
  void* p = std::realloc(block, size + (size & 1));
  if (!p) vx_say_no_mem(size, file, line);
  return p;
}
void* chkReallocEx(uint16_t tag, void* block, uint32_t size, const char*, const char* file, int line) {
  return chkRealloc(tag, block, size, file, line);
}
void chkFree(uint16_t, void* block, const char*, int) { std::free(block); }

void* vx_malloc(size_t size) {
  // Checked before the cast, which would turn 0x100000010 into a request for 16 bytes.
  return size > 0xFFFFFFFFu ? nullptr : chkMalloc(0, static_cast<uint32_t>(size), __FILE__, __LINE__);
}
void vx_free(void* block) { chkFree(0, block, __FILE__, __LINE__); }

extern "C" {
void* jMemMalloc(size_t size) { return vx_malloc(size); }
void* jMemCalloc(size_t count, size_t size) {
  if (count > 0xFFFFFFFFu || size > 0xFFFFFFFFu) return nullptr;
  return chkCalloc(0, static_cast<uint32_t>(count), static_cast<uint32_t>(size), __FILE__, __LINE__);
}
void* jMemRealloc(void* block, size_t size) {
  return size > 0xFFFFFFFFu ? nullptr : chkRealloc(0, block, static_cast<uint32_t>(size), __FILE__, __LINE__);
}
void jMemFree(void* block) { vx_free(block); }
}

void* VxOwnNewDelete::operator new(size_t size) {
  // The label stands in for a file name, so a failed 24-byte object is traced as "no 24 bytes in
  // *newop at 0".
  void* p = size > 0xFFFFFFFFu ? nullptr : chkMalloc(0, static_cast<uint32_t>(size), "*newop", 0);
  if (!p) throw std::bad_alloc();
  return p;
}
void* VxOwnNewDelete::operator new[](size_t size) {
  void* p = size > 0xFFFFFFFFu ? nullptr : chkMalloc(0, static_cast<uint32_t>(size), "*new[]", 0);
  if (!p) throw std::bad_alloc();
  return p;
}
void VxOwnNewDelete::operator delete(void* block) noexcept { chkFree(0, block, "*delete", 0); }
void VxOwnNewDelete::operator delete[](void* block) noexcept { chkFree(0, block, "*del[]", 0); }
