// VxStream: the random-access byte stream through which map files, map
// resources and their side files are read and written, and the section
// reads and writes of record arrays that every stream kind shares.
// Datafiles layer; engine thread only.
#pragma once

#include <cstdint>
#include <new>

#include "foundation/containers/record_array.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"

class cSimpleCrypt;

// Runs f and gives its result, or `failure` when the containers beneath
// (paths, strings) run out of memory: the exception never leaves an
// operation whose failures are results.
template <class F, class R>
R VxResultOf(F f, R failure) {
  try {
    return f();
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return failure;
  }
}

// Results are success flags (non-zero = success) except the counts, the byte
// pointers and the name operations. A position or count of 0xFFFFFFFF means
// the stream has no file behind it.
class VxStream : public VxOwnNewDelete {
 public:
  VxStream() = default;
  virtual ~VxStream() = default;
  VxStream(const VxStream&) = delete;
  VxStream& operator=(const VxStream&) = delete;

  virtual int HasDirectAccess() = 0;
  virtual uint32_t GetDataLength() = 0;
  virtual int Rewind() = 0;
  virtual int SetPosition(uint32_t pos) = 0;
  virtual uint32_t GetPosition() = 0;
  virtual uint32_t Read(void* buf, uint32_t n) = 0;
  // Up to count bytes in a buffer the stream owns; null when nothing came.
  virtual unsigned char* GetData(uint32_t count, int* got) = 0;
  virtual int SetDataLength(uint32_t n) = 0;
  virtual int Write(const void* data, uint32_t n) = 0;
  // Room for n bytes that the following Flush (or the array itself) takes.
  virtual int AllocateToWrite(uint32_t n, void** p) = 0;
  virtual int Flush() = 0;
  virtual unsigned char* ReadAll(uint32_t* size, bool addZeros) = 0;
  virtual int WriteMemAsSect(void* data, uint32_t size, VX_FILE_SECTION* section, uint32_t* sum) = 0;
  virtual int Close() = 0;
  virtual int Open() = 0;
  virtual int Create(bool safe) = 0;
  virtual const vxchar* GetSourceName() = 0;
  virtual const vxchar* ChangeSourceName(const vxchar* name) = 0;
  virtual const vxchar* SetSourceName(const vxchar* path, bool flag) = 0;

  // The array takes its record size (low 16 bits) from the descriptor first.
  int ReadSectToMemEx(cMemStruct* m, VX_FILE_SECTION_EX* s, cSimpleCrypt* c);
  int ReadSectToMem(cMemStruct* m, VX_FILE_SECTION* s, cSimpleCrypt* c);
  // The caller's array is plain again afterwards, whatever the outcome.
  int WriteSectFromMem(cMemStruct* m, VX_FILE_SECTION* s, cSimpleCrypt* c);

  // The unique id of the map that handed the stream out; -1 for none.
  int32_t m_ownerTag = -1;
};
