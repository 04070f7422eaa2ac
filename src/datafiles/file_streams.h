// The file kinds of VxStream: VxStreamVxFile, a window onto a file somebody
// else holds open, and VxStreamBinFile, a whole file the stream owns.
// Datafiles layer.
#pragma once

#include "datafiles/stream.h"
#include "foundation/storage/binary_file.h"

// A window of a file held open elsewhere; it works only while that file is.
// A length of 0xFFFFFFFF stands for the whole file's length (not the length
// after the base).
class VxStreamVxFile : public VxStream {
 public:
  VxStreamVxFile();
  // Binds the file and seeks it to base.
  VxStreamVxFile(cBinaryFile* file, uint32_t base, uint32_t length);

  // Refuses a file that is not open; does not seek.
  int SetFile(cBinaryFile* file, uint32_t base, uint32_t length);

  int HasDirectAccess() override { return 1; }
  uint32_t GetDataLength() override;
  int Rewind() override;
  // A window that ends exactly at the end of the file cannot be positioned
  // at its own end: base + p must lie below the file's length.
  int SetPosition(uint32_t pos) override;
  uint32_t GetPosition() override;
  uint32_t Read(void* buf, uint32_t n) override;
  // Two zero bytes follow the n requested bytes, not the bytes read.
  unsigned char* GetData(uint32_t count, int* got) override;
  int SetDataLength(uint32_t) override { return 1; }
  int Write(const void* data, uint32_t n) override;
  int AllocateToWrite(uint32_t n, void** p) override;
  int Flush() override;
  unsigned char* ReadAll(uint32_t*, bool) override { return nullptr; }
  int WriteMemAsSect(void*, uint32_t, VX_FILE_SECTION*, uint32_t*) override { return 0; }
  int Close() override { return 1; }
  int Open() override { return 0; }
  int Create(bool) override { return 0; }
  const vxchar* GetSourceName() override { return nullptr; }
  const vxchar* ChangeSourceName(const vxchar*) override { return nullptr; }
  const vxchar* SetSourceName(const vxchar*, bool) override { return nullptr; }

 private:
  cBinaryFile* m_file;
  cMemStruct m_scratch;
  uint32_t m_base;
  uint32_t m_length;
};

// A whole file owned by the stream, unnamed and closed until told otherwise.
class VxStreamBinFile : public VxStream {
 public:
  VxStreamBinFile();

  int HasDirectAccess() override { return 1; }
  uint32_t GetDataLength() override;
  int Rewind() override;
  int SetPosition(uint32_t pos) override;
  uint32_t GetPosition() override;
  uint32_t Read(void* buf, uint32_t n) override;
  unsigned char* GetData(uint32_t count, int* got) override;
  int SetDataLength(uint32_t) override { return 1; }
  int Write(const void* data, uint32_t n) override;
  int AllocateToWrite(uint32_t n, void** p) override;
  int Flush() override;
  // Opens and closes the file again when it was closed.
  unsigned char* ReadAll(uint32_t* size, bool addZeros) override;
  // The section's offset becomes the current position; its count is left to
  // the caller. With sum, the bytes' checksum is added to *sum.
  int WriteMemAsSect(void* data, uint32_t size, VX_FILE_SECTION* section, uint32_t* sum) override;
  // A file created with safe replaces the file at its path only now.
  int Close() override;
  int Open() override;
  int Create(bool safe) override;
  const vxchar* GetSourceName() override;
  const vxchar* ChangeSourceName(const vxchar* name) override;
  // flag is the file's trailing-separator switch.
  const vxchar* SetSourceName(const vxchar* path, bool flag) override;

  cBinaryFile* GetFile() { return &m_file; }

 private:
  cBinaryFile m_file;
  cMemStruct m_scratch;
};
