// VxDataReaderPath: the data reader of a folder of loose files, the folder
// of the path given to Open; an entry's name is its file name there.
// Datafiles layer.
#pragma once

#include "datafiles/data_reader.h"
#include "foundation/storage/binary_file.h"

// Names that would leave the folder ("..", absolute names) are refused.
class VxDataReaderPath : public VxDataReader {
 public:
  int Open(const vxchar* path) override;
  int Reopen() override { return 0; }
  void Close() override {}
  const vxchar* GetMapPath() override { return m_path.getPathU(); }
  // offset and length select the bytes of the named file.
  int Extract(int kind, const char* name, uint32_t offset, uint32_t length, cMemStruct* out, bool addZero,
              uint32_t* stamp) override;
  int Extract(int, const char*, uint32_t, uint32_t, cBinaryFile*) override { return 0; }
  void* GetHandle() override { return nullptr; }
  int OpenCurrent(int kind, const char* name, uint32_t offset, uint32_t length) override;
  void CloseCurrent() override {
    NewEntry();
    m_current.close();
  }
  int ReadCurrent(void* buf, uint32_t n, uint32_t* got, int* kind) override;
  int Rewind() override { return m_current.positFromBeg(0); }
  int SetPosition(uint32_t pos, uint32_t, uint32_t, int*) override { return m_current.positFromBeg(pos); }
  uint32_t GetPosition(uint32_t offset, int* kind) override;
  int GetSizeCurrent(uint32_t* size) override;
  int FirstFile(const char**) override { return 0; }
  int NextFile(const char**) override { return 0; }

 private:
  cBinaryFile m_path;
  cBinaryFile m_current;
};
