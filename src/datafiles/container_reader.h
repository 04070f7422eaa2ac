// VxDataReaderVxFile: the data reader of the single-file map container,
// whose entries are byte ranges of the file, plain or block-compressed.
// Datafiles layer.
#pragma once

#include "datafiles/block_compress.h"
#include "datafiles/data_reader.h"
#include "datafiles/file_streams.h"
#include "foundation/storage/binary_file.h"

// The name of an entry is not used; kind, offset and length address it. An
// entry that reaches past the end of the file is refused. A compressed
// entry cannot be positioned: Rewind restarts its unpacking.
class VxDataReaderVxFile : public VxDataReader {
 public:
  VxDataReaderVxFile();
  ~VxDataReaderVxFile() override;

  int Open(const vxchar* path) override;
  int Reopen() override { return 0; }
  void Close() override;
  const vxchar* GetMapPath() override { return m_file.getPathU(); }
  // A compressed entry is unpacked whole; addZero is not applied to it.
  int Extract(int kind, const char* name, uint32_t offset, uint32_t length, cMemStruct* out, bool addZero,
              uint32_t* stamp) override;
  int Extract(int kind, const char* name, uint32_t offset, uint32_t length, cBinaryFile* out) override;
  void* GetHandle() override { return nullptr; }
  int OpenCurrent(int kind, const char* name, uint32_t offset, uint32_t length) override;
  void CloseCurrent() override;
  int ReadCurrent(void* buf, uint32_t n, uint32_t* got, int* kind) override;
  int Rewind() override;
  int SetPosition(uint32_t pos, uint32_t offset, uint32_t length, int* kind) override;
  uint32_t GetPosition(uint32_t offset, int* kind) override;
  int GetSizeCurrent(uint32_t* size) override;
  int FirstFile(const char**) override { return 0; }
  int NextFile(const char**) override { return 0; }

 private:
  bool Compressed(const int* kind) const { return (kind ? *kind : m_sequential) != 0; }
  bool InsideFile(uint32_t offset, uint32_t length);

  cBinaryFile m_file;
  uint32_t m_offset;
  uint32_t m_length;
  VxCompress m_compress;
  VxStreamVxFile m_window;
  bool m_restart;
};
