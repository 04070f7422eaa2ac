/*
 * Reports physical memory from sysconf and the process's virtual size from the text of
 * /proc/self/status, and keeps the indicator's threshold. The byte figures are computed in 64 bits
 * and capped only at the end. Zero marks failure in the reading and parsing steps, and
 * GetAvailableMemory then returns 0 without touching its outputs.
 */
#include "platform/memory_info.h"

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The figures are 32-bit; a device with 4 GiB or more would wrap to a small
// number, so they saturate instead.
unsigned int cap32(unsigned long long bytes) {
  return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<unsigned int>(bytes);
}

unsigned long long read_vm_size_kib() {
  FILE* file = std::fopen("/proc/self/status", "r");
  if (!file) return 0;
  char text[8192];
  size_t n = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  text[n] = 0;
  return vx_parse_vm_size_kib(text);
}

}  // namespace

unsigned long long vx_parse_vm_size_kib(const char* status) {
  for (const char* line = status; line && *line;) {
    // Tested at the start of each line only. strtoull skips the blanks and stops at the unit, so
    // "VmSize:   2048 kB" gives 2048.
    if (std::strncmp(line, "VmSize:", 7) == 0) return std::strtoull(line + 7, nullptr, 10);
    line = std::strchr(line, '\n');
    if (line) ++line;
  }
  return 0;
}

int GetAvailableMemory(unsigned int* total, unsigned int* used) {
  long pages = sysconf(_SC_PHYS_PAGES);
  long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  unsigned long long vmKib = read_vm_size_kib();
  if (vmKib == 0) return 0;
  if (total) *total = cap32(static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize));
  if (used) *used = cap32(vmKib * 1024ull);
  return 1;
}

namespace {
// Atomic, so the setter and the reader can be on different threads without a lock.
std::atomic<unsigned> g_memIndicatorMB{0};
}  // namespace

void VX_SetMemIndicatorMB(unsigned megabytes) { g_memIndicatorMB = megabytes; }
unsigned VX_GetMemIndicatorMB() { return g_memIndicatorMB; }
