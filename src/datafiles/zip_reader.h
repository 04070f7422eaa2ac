// VxDataReaderZip: the data reader of zip archives (map catalogues, the
// resource archive, language packs, bitmap libraries) over minizip; after
// an I/O error it closes the archive and reopens it on the next request.
// Datafiles layer.
#pragma once

#include <cstdio>

#include "datafiles/data_reader.h"
#include "foundation/text/wide_string.h"

// minizip over a file already open for reading, through the reader's own
// file functions (so the read-fault seam applies): the handle (an unzFile)
// owns the file from here on and closes it with the archive, or at once when
// the file is not a readable archive. Null on failure.
void* unzOpenFile(FILE* file);

// Only the name addresses an entry. Entries are read front to back.
class VxDataReaderZip : public VxDataReader {
 public:
  VxDataReaderZip();
  ~VxDataReaderZip() override;

  int Open(const vxchar* path) override;
  // Keeps trying on later requests when the archive cannot be opened again.
  int Reopen() override;
  void Close() override;
  const vxchar* GetMapPath() override { return m_path.c_str(); }
  // With addZero two zero bytes follow the data; stamp gets the entry's DOS
  // date (high 16 bits) and time (low 16 bits).
  int Extract(int kind, const char* name, uint32_t offset, uint32_t length, cMemStruct* out, bool addZero,
              uint32_t* stamp) override;
  int Extract(int kind, const char* name, uint32_t offset, uint32_t length, cBinaryFile* out) override;
  void* GetHandle() override { return m_handle; }
  int OpenCurrent(int kind, const char* name, uint32_t offset, uint32_t length) override;
  void CloseCurrent() override;
  int ReadCurrent(void* buf, uint32_t n, uint32_t* got, int* kind) override;
  int Rewind() override { return 0; }
  int SetPosition(uint32_t, uint32_t, uint32_t, int*) override { return 0; }
  uint32_t GetPosition(uint32_t, int*) override { return 0xFFFFFFFF; }
  int GetSizeCurrent(uint32_t* size) override;
  // The name points into the reader's buffer (at most 256 bytes).
  int FirstFile(const char** name) override;
  int NextFile(const char** name) override;

 private:
  bool Valid() const;
  // The error rule: an I/O error (-1) closes the archive for a reopen.
  void Suspend(int error);
  int Locate(const char* name);
  int Walked(int moved, const char** name);
  void* OpenPath(const vxchar* path);

  void* m_handle;
  uint64_t m_archiveLength;  // of the file when it was last opened
  VXString m_path;
  char m_name[257];
};

// Test seam: asked before every read of an archive file; returning true
// makes that read fail as an I/O error of the file. Null restores reading.
typedef bool (*VxZipReadFaultHook)();
void vx_set_zip_read_fault_hook(VxZipReadFaultHook hook);
