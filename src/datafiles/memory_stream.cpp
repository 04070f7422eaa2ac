// The byte-array stream kind.
#include "datafiles/memory_stream.h"

#include <cstring>

int VxStreamMemory::SetMemory(cMemStruct* m) {
  if (!m || m->getElemSize() != 1) return 0;
  m_mem = m;
  m_pos = 0;
  return 1;
}

uint32_t VxStreamMemory::GetDataLength() { return Held(); }

int VxStreamMemory::Rewind() {
  if (!m_mem) return 0;
  m_pos = 0;
  return 1;
}

int VxStreamMemory::SetPosition(uint32_t pos) {
  if (!m_mem || pos > Held()) return 0;
  m_pos = pos;
  return 1;
}

uint32_t VxStreamMemory::Read(void* buf, uint32_t n) {
  uint32_t rest = m_pos < Held() ? Held() - m_pos : 0;
  uint32_t k = n < rest ? n : rest;
  if (k) std::memcpy(buf, m_mem->getAll(nullptr) + m_pos, k);
  m_pos += k;
  return k;
}

unsigned char* VxStreamMemory::GetData(uint32_t count, int* got) {
  *got = 0;
  uint32_t rest = m_pos < Held() ? Held() - m_pos : 0;
  if (rest == 0) return nullptr;
  uint32_t k = count < rest ? count : rest;
  unsigned char* p = m_mem->getAll(nullptr) + m_pos;
  m_pos += k;
  *got = static_cast<int>(k);
  return p;
}

int VxStreamMemory::SetDataLength(uint32_t n) {
  if (!m_mem) return 0;
  m_pos = 0;
  // Room already held is kept: a destination unpacked into again and again
  // does not go back to the system each time.
  if (m_mem->isOwner() && m_mem->getCapacity() >= n) {
    m_mem->erase();
    if (m_mem->getCapacity() >= n) return 1;
  }
  m_mem->reset();
  return n == 0 || m_mem->expand(n, nullptr) != nullptr;
}

int VxStreamMemory::Write(const void* data, uint32_t n) {
  void* p = nullptr;
  if (!AllocateToWrite(n, &p)) return 0;
  if (n) std::memcpy(p, data, n);
  return 1;
}

int VxStreamMemory::AllocateToWrite(uint32_t n, void** p) {
  *p = nullptr;
  uint64_t end = static_cast<uint64_t>(m_pos) + n;
  if (!m_mem || end > UINT32_MAX) return 0;
  if (end > Held() && !m_mem->addEx(static_cast<unsigned>(end - Held()))) return 0;
  *p = m_mem->getAll(nullptr) ? m_mem->getAll(nullptr) + m_pos : nullptr;
  m_pos = static_cast<uint32_t>(end);
  return 1;
}
