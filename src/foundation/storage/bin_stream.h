// Binary streams: the abstract VxIo::CBinStream with its file, byte-vector,
// memory-buffer and read-only-buffer kinds, and the serialisers of scalars
// and of the shared point, frame, header and unit records. Every value goes
// on the stream little-endian with an explicit width. Foundation layer.
#pragma once

#include <cstdint>
#include <cstdio>

#include "foundation/geometry/frame.h"
#include "foundation/geometry/geo_frame.h"
#include "foundation/geometry/geo_point.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/storage/units.h"

// First record of several of the program's own binary files.
struct vx_file_header {
  uint16_t signature;
  uint32_t kind;
  uint16_t version;
};

constexpr uint16_t kVxFileSignature = 0x5856;  // the bytes "VX"

namespace VxIo {

// A stream of bytes. No operation throws: each returns 1 or 0, and a loader
// asks IsValid after a group of reads.
class CBinStream {
 public:
  virtual ~CBinStream() = default;
  virtual int Write(const void* data, unsigned n);
  virtual int Read(void* data, unsigned n);
  // Reads without advancing; a null destination only tests availability.
  virtual int GetData(void* data, unsigned n);
  virtual int SetCurPos(unsigned pos);
  virtual int GetCurPos(unsigned& pos) const;
  virtual int GetSize(unsigned& size) const;
  virtual void Flush() {}
  virtual bool IsOk() const { return true; }

  bool IsValid() const { return !failed && IsOk(); }
  bool IsFailed() const { return failed; }
  // Marks a stored count that the stream cannot satisfy.
  void SetFailed() { failed = true; }
  // Bytes between the position and the end; 0 when the stream cannot say.
  int GetBytesLeft(uint64_t& left) const;

 protected:
  bool failed = false;
};

// Which way a file stream is opened.
enum EReadWrite { kRead = 0, kWrite = 1 };

// Over a stdio handle. One short read or write fails the stream for good.
class CBinStreamFile : public CBinStream {
 public:
  CBinStreamFile(FILE* handle, bool owns_handle) : file(handle), owns(owns_handle) {}
  ~CBinStreamFile() override;
  CBinStreamFile(const CBinStreamFile&) = delete;
  CBinStreamFile& operator=(const CBinStreamFile&) = delete;

  int Write(const void* data, unsigned n) override;
  int Read(void* data, unsigned n) override;
  int GetData(void* data, unsigned n) override;
  int SetCurPos(unsigned pos) override;
  int GetCurPos(unsigned& pos) const override;
  int GetSize(unsigned& size) const override;
  void Flush() override;
  bool IsOk() const override { return file != nullptr; }
  // Closes the handle held (when owned) and takes another, the failure mark cleared.
  void Reset(FILE* handle, bool owns_handle);

 private:
  bool Usable() const { return !failed && file != nullptr; }

  FILE* file;
  bool owns;
};

// Over a byte vector that grows on writes; a write fails only when memory
// or the 32-bit position runs out.
class CBinStreamUCharVec : public CBinStream {
 public:
  CBinStreamUCharVec() = default;
  // Holds a copy of what remains of `source`; the source does not move.
  explicit CBinStreamUCharVec(CBinStream& source);

  int Write(const void* data, unsigned n) override;
  int Read(void* data, unsigned n) override;
  int GetData(void* data, unsigned n) override;
  int SetCurPos(unsigned pos) override;
  int GetCurPos(unsigned& pos) const override;
  int GetSize(unsigned& size) const override;
  bool IsOk() const override { return ok; }

  const vx_vector<unsigned char>& GetVector() const { return bytes; }
  // Takes `data` as the whole content, positioned at its start.
  void Assign(vx_vector<unsigned char>&& data);

 private:
  bool Grow(size_t n);

  bool ok = true;
  uint32_t position = 0;
  vx_vector<unsigned char> bytes;
};

// What the two buffer kinds share: reading, peeking and positioning over
// a fixed span. A failed read clears `ok` and moves to the end.
class CBinStreamBuffer : public CBinStream {
 public:
  int Read(void* data, unsigned n) override;
  int GetData(void* data, unsigned n) override;
  // The end position itself is refused.
  int SetCurPos(unsigned pos) override;
  int GetCurPos(unsigned& pos) const override;
  int GetSize(unsigned& n) const override;
  bool IsOk() const override { return ok; }

 protected:
  CBinStreamBuffer(const unsigned char* data, uint32_t n, bool is_ok) : buffer(data), size(n), ok(is_ok) {}
  // Moves to the end and clears `ok`.
  int Fail();

  const unsigned char* buffer;
  uint32_t size;
  uint32_t position = 0;
  bool ok;
};

// Over a fixed-size buffer, the caller's or one of its own.
class CBinStreamMemBuf : public CBinStreamBuffer {
 public:
  CBinStreamMemBuf(void* buffer, unsigned size);
  explicit CBinStreamMemBuf(unsigned size) : CBinStreamMemBuf(nullptr, 0) { Allocate(size); }
  ~CBinStreamMemBuf() override;
  CBinStreamMemBuf(const CBinStreamMemBuf&) = delete;
  CBinStreamMemBuf& operator=(const CBinStreamMemBuf&) = delete;

  // Replaces the buffer by a fresh one of n bytes from the engine's heap.
  int Allocate(unsigned n);

  int Write(const void* data, unsigned n) override;
  virtual unsigned char* GetBuffer() { return Writable(); }
  virtual unsigned char* GetCurPtr() { return buffer ? Writable() + position : nullptr; }

 private:
  // The buffer came in writable: from the caller as such, or from vx_malloc.
  unsigned char* Writable() { return const_cast<unsigned char*>(buffer); }
  void FreeOwned();

  bool owns = false;
};

// Over a borrowed read-only buffer; empty is not OK.
class CBinStreamReadMemBuf : public CBinStreamBuffer {
 public:
  CBinStreamReadMemBuf(const void* buffer, unsigned size);

  int Write(const void*, unsigned) override { return 0; }
  virtual const unsigned char* GetBuffer() const { return buffer; }
  virtual const unsigned char* GetCurPtr() const { return buffer ? buffer + position : nullptr; }
};

// Little-endian integers of 1 to 8 bytes; a failed read leaves `value` as it was.
void WriteLE(CBinStream& s, uint64_t value, unsigned width);
bool ReadLE(CBinStream& s, uint64_t& value, unsigned width);

// Scalars. A long is 4 bytes on the stream on every platform, as is an int.
CBinStream& operator<<(CBinStream& s, unsigned char v);
CBinStream& operator<<(CBinStream& s, unsigned int v);
CBinStream& operator<<(CBinStream& s, int v);
CBinStream& operator<<(CBinStream& s, unsigned long v);
CBinStream& operator<<(CBinStream& s, long v);
CBinStream& operator<<(CBinStream& s, double v);
CBinStream& operator>>(CBinStream& s, unsigned char& v);
CBinStream& operator>>(CBinStream& s, unsigned int& v);
CBinStream& operator>>(CBinStream& s, int& v);
CBinStream& operator>>(CBinStream& s, unsigned long& v);
CBinStream& operator>>(CBinStream& s, long& v);
CBinStream& operator>>(CBinStream& s, double& v);

// Records, field by field; each returns IsValid afterwards.
int ToBinStream(CBinStream& s, const vx_file_header& v);
int FromBinStream(CBinStream& s, vx_file_header& v);
int ToBinStream(CBinStream& s, const jXY& v);
int FromBinStream(CBinStream& s, jXY& v);
int ToBinStream(CBinStream& s, const jFL& v);
int FromBinStream(CBinStream& s, jFL& v);
int ToBinStream(CBinStream& s, const cPoint& v);
int FromBinStream(CBinStream& s, cPoint& v);
int ToBinStream(CBinStream& s, const cFrame& v);
int FromBinStream(CBinStream& s, cFrame& v);
int ToBinStream(CBinStream& s, const cDblPoint& v);
int FromBinStream(CBinStream& s, cDblPoint& v);
int ToBinStream(CBinStream& s, const cGeoPoint& v);
int FromBinStream(CBinStream& s, cGeoPoint& v);
int ToBinStream(CBinStream& s, const cGeoFrame& v);
int FromBinStream(CBinStream& s, cGeoFrame& v);

// Units: a value out of its range (or not a number) goes as the largest
// finite double, which reads back as the unset value.
int ToBinStream(CBinStream& s, const vx_unit::c_angle& v);
int FromBinStream(CBinStream& s, vx_unit::c_angle& v);
int ToBinStream(CBinStream& s, const vx_unit::c_dtime& v);
int FromBinStream(CBinStream& s, vx_unit::c_dtime& v);
int ToBinStream(CBinStream& s, const vx_unit::c_dist& v);
int FromBinStream(CBinStream& s, vx_unit::c_dist& v);
int ToBinStream(CBinStream& s, const vx_unit::c_speed& v);
int FromBinStream(CBinStream& s, vx_unit::c_speed& v);

}  // namespace VxIo
