// VxStreamMemory: the VxStream kind over a byte array (a cMemStruct of
// 1-byte records) that the stream does not own. Datafiles layer.
#pragma once

#include "datafiles/stream.h"

class VxStreamMemory : public VxStream {
 public:
  VxStreamMemory() = default;
  explicit VxStreamMemory(cMemStruct* m) { SetMemory(m); }

  // Binds only an array of 1-byte records (else 0, the old binding kept);
  // the position goes to 0.
  int SetMemory(cMemStruct* m);

  int HasDirectAccess() override { return 1; }
  uint32_t GetDataLength() override;
  int Rewind() override;
  int SetPosition(uint32_t pos) override;
  uint32_t GetPosition() override { return m_pos; }
  uint32_t Read(void* buf, uint32_t n) override;
  // Points into the array; advances by the count handed out.
  unsigned char* GetData(uint32_t count, int* got) override;
  // Empties the array and reserves room for n bytes.
  int SetDataLength(uint32_t n) override;
  int Write(const void* data, uint32_t n) override;
  // The array ends no earlier than position + n afterwards.
  int AllocateToWrite(uint32_t n, void** p) override;
  int Flush() override { return 1; }
  unsigned char* ReadAll(uint32_t*, bool) override { return nullptr; }
  int WriteMemAsSect(void*, uint32_t, VX_FILE_SECTION*, uint32_t*) override { return 0; }
  int Close() override { return 1; }
  int Open() override { return m_mem != nullptr; }
  int Create(bool) override { return m_mem != nullptr; }
  const vxchar* GetSourceName() override { return nullptr; }
  const vxchar* ChangeSourceName(const vxchar*) override { return nullptr; }
  const vxchar* SetSourceName(const vxchar*, bool) override { return nullptr; }

 private:
  uint32_t Held() const { return m_mem ? m_mem->getCount() : 0; }

  cMemStruct* m_mem = nullptr;
  uint32_t m_pos = 0;
};
