// VxDataReader: uniform access to the named entries of one data source (a
// zip archive, a single-file map container or a folder), and the streams
// that present a reader's current entry as a VxStream or a CBinStream.
// Datafiles layer; engine thread only.
#pragma once

#include <cstdint>
#include <string>

#include "datafiles/memory_stream.h"
#include "datafiles/stream.h"
#include "foundation/storage/bin_stream.h"

class cBinaryFile;

// An entry is addressed by kind (1 = a block-compressed container, 0 =
// plain bytes), name, offset and length; each reader uses the parts that
// mean something to it. Where an operation takes `int* kind`, a non-null
// pointer stands in for the reader's sequential flag.
class VxDataReader : public VxOwnNewDelete {
 public:
  VxDataReader() = default;
  virtual ~VxDataReader() = default;
  VxDataReader(const VxDataReader&) = delete;
  VxDataReader& operator=(const VxDataReader&) = delete;

  virtual int Open(const vxchar* path) = 0;
  virtual int Reopen() = 0;
  virtual void Close() = 0;
  virtual const vxchar* GetMapPath() = 0;
  // The whole entry into a byte array; stamp (when given) gets the entry's
  // date and time word where the source has one, else 0.
  virtual int Extract(int kind, const char* name, uint32_t offset, uint32_t length, cMemStruct* out,
                      bool addZero, uint32_t* stamp) = 0;
  // The whole entry into an open file.
  virtual int Extract(int kind, const char* name, uint32_t offset, uint32_t length, cBinaryFile* out) = 0;
  virtual void* GetHandle() = 0;
  virtual int OpenCurrent(int kind, const char* name, uint32_t offset, uint32_t length) = 0;
  virtual void CloseCurrent() = 0;
  virtual int ReadCurrent(void* buf, uint32_t n, uint32_t* got, int* kind) = 0;
  virtual int Rewind() = 0;
  virtual int SetPosition(uint32_t pos, uint32_t offset, uint32_t length, int* kind) = 0;
  virtual uint32_t GetPosition(uint32_t offset, int* kind) = 0;
  // The unpacked size of the current entry.
  virtual int GetSizeCurrent(uint32_t* size) = 0;
  virtual int FirstFile(const char** name) = 0;
  virtual int NextFile(const char** name) = 0;

  // Makes the entry current and hands out a new stream over it (the caller
  // owns it); with inMemory the whole entry is read into the stream first.
  int GetVxStream(int kind, int inMemory, const char* name, uint32_t offset, uint32_t length, VxStream** out);
  int GetBinStream(int kind, const char* name, uint32_t offset, uint32_t length, VxIo::CBinStream** out);

  // Non-zero when the current entry can only be read front to back.
  int GetSequential() const { return m_sequential; }
  // Changes whenever an entry is opened or closed, or the source is read
  // past the current entry; a stream that last read at another stamp must
  // open its entry again.
  uint32_t EntryStamp() const { return m_entryStamp; }

 protected:
  void NewEntry() { ++m_entryStamp; }

  int m_sequential = 0;

 private:
  uint32_t m_entryStamp = 0;
};

// Empties out and gives it room for n bytes followed by `zeros` zero bytes,
// in whole records of its size; *p = the room (null for no bytes at all).
bool VxEntryRoom(cMemStruct* out, uint32_t n, uint32_t zeros, unsigned char** p);

// One entry of a reader as a stream; positioning works only when the flag
// is 0. Streams over several entries of one reader may be used in turn:
// each keeps its own entry and position, and makes its entry current again
// when another was opened since it last read.
class VxStreamDataReader : public VxStream {
 public:
  VxStreamDataReader(VxDataReader* reader, int kind, int flag, const char* name, uint32_t offset,
                     uint32_t length);

  int HasDirectAccess() override { return m_flag == 0; }
  uint32_t GetDataLength() override;
  int Rewind() override;
  int SetPosition(uint32_t pos) override;
  uint32_t GetPosition() override;
  uint32_t Read(void* buf, uint32_t n) override;
  // Always the scratch data, even when nothing was read.
  unsigned char* GetData(uint32_t count, int* got) override;
  int SetDataLength(uint32_t) override { return 0; }
  int Write(const void*, uint32_t) override { return 0; }
  int AllocateToWrite(uint32_t, void**) override { return 0; }
  int Flush() override { return 0; }
  unsigned char* ReadAll(uint32_t*, bool) override { return nullptr; }
  int WriteMemAsSect(void*, uint32_t, VX_FILE_SECTION*, uint32_t*) override { return 0; }
  int Close() override { return 1; }
  int Open() override { return 0; }
  int Create(bool) override { return 0; }
  const vxchar* GetSourceName() override { return nullptr; }
  const vxchar* ChangeSourceName(const vxchar*) override { return nullptr; }
  const vxchar* SetSourceName(const vxchar*, bool) override { return nullptr; }

 private:
  bool Resume();
  bool SkipTo(uint32_t pos);

  VxDataReader* m_reader;
  cMemStruct m_scratch;
  int m_kind;
  int m_flag;
  bool m_named;
  std::string m_name;
  uint32_t m_offset;
  uint32_t m_length;
  uint32_t m_pos = 0;
  uint32_t m_stamp;
};

// A copy of the whole current entry in memory, so it has direct access even
// for a compressed entry; empty when the entry could not be read whole.
class VxStreamDataReaderMem : public VxStreamMemory {
 public:
  VxStreamDataReaderMem(VxDataReader* reader, int kind, int flag, const char* name, uint32_t offset,
                        uint32_t length);

  int Open() override;
  int Close() override;

 private:
  VxStreamDataReader m_entry;
  cMemStruct m_bytes;
};

namespace VxIo {

// The reader's current entry as a binary stream; the entry is closed with
// the stream.
class CBinStreamMapData : public CBinStream, public VxOwnNewDelete {
 public:
  explicit CBinStreamMapData(VxDataReader* reader) : m_reader(reader) {}
  ~CBinStreamMapData() override;
  CBinStreamMapData(const CBinStreamMapData&) = delete;
  CBinStreamMapData& operator=(const CBinStreamMapData&) = delete;

  // Only a read of all n bytes succeeds; a short one fails the stream.
  int Read(void* data, unsigned n) override;
  int GetSize(unsigned& size) const override;

 private:
  VxDataReader* m_reader;
};

}  // namespace VxIo
