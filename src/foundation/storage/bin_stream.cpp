// Binary streams and the scalar and record serialisers.
#include "foundation/storage/bin_stream.h"

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/memory/memory_boundary.h"
#include "foundation/memory/memory_manager.h"

namespace VxIo {

// ---- base ----

int CBinStream::Write(const void*, unsigned) { return 0; }
// These defaults refuse with 0, so a derived stream overrides just the operations it supports.
// GetBytesLeft builds on two of them and fails along with them.
int CBinStream::Read(void*, unsigned) { return 0; }
int CBinStream::GetData(void*, unsigned) { return 0; }
int CBinStream::SetCurPos(unsigned) { return 0; }
int CBinStream::GetCurPos(unsigned&) const { return 0; }
int CBinStream::GetSize(unsigned&) const { return 0; }

int CBinStream::GetBytesLeft(uint64_t& left) const {
  unsigned size = 0, pos = 0;
  if (!GetSize(size) || !GetCurPos(pos)) return 0;
  // A position past the end counts as nothing left; the plain unsigned difference would wrap. Size
  // 10 at position 12 gives 0, at position 4 gives 6.
  left = pos < size ? uint64_t(size) - pos : 0;
  return 1;
}

// ---- file ----

CBinStreamFile::~CBinStreamFile() {
  if (owns && file) fclose(file);
  file = nullptr;
}

void CBinStreamFile::Reset(FILE* handle, bool owns_handle) {
  if (owns && file) fclose(file);
  file = handle;
  owns = owns_handle;
  // The failure belonged to the previous handle and must not carry over to the new one.
  failed = false;
}

int CBinStreamFile::Write(const void* data, unsigned n) {
  if (!Usable()) return 0;
  if (fwrite(data, 1, n, file) != n) failed = true;
  return !failed;
}

int CBinStreamFile::Read(void* data, unsigned n) {
  // A null target is refused unless n is 0, whereas the memory streams take it as a request to
  // skip n bytes.
  if (!Usable() || (!data && n)) return 0;
  if (fread(data, 1, n, file) != n) failed = true;
  return !failed;
}

// Peeks: reads n bytes, then seeks back to where it began. Coming up short marks the stream as
// failed, just as in Read.
int CBinStreamFile::GetData(void* data, unsigned n) {
  if (!Usable()) return 0;
  // Without a target the call just asks whether n bytes are left; a "no" here does not set failed.
  if (!data) {
    uint64_t left = 0;
    return GetBytesLeft(left) && left >= n;
  }
  long at = ftell(file);
  if (at < 0) {
    failed = true;
    return 0;
  }
  size_t got = fread(data, 1, n, file);
  // The seek stands first in the condition so that the position is restored even when the read
  // fell short.
  if (fseek(file, at, SEEK_SET) != 0 || got != n) failed = true;
  return !failed;
}

int CBinStreamFile::SetCurPos(unsigned pos) {
  if (!Usable()) return 0;
  return fseek(file, long(pos), SEEK_SET) == 0;
}

int CBinStreamFile::GetCurPos(unsigned& pos) const {
  if (!Usable()) return 0;
  long at = ftell(file);
  if (at < 0) return 0;
  pos = unsigned(at);
  return 1;
}

// Measures by seeking to the end and back, so the handle's position moves during the call although
// the method is const.
int CBinStreamFile::GetSize(unsigned& size) const {
  if (!Usable()) return 0;
  long at = ftell(file);
  if (at < 0 || fseek(file, 0, SEEK_END) != 0) return 0;
  long end = ftell(file);
  // The seek back is tested before end, so a failed ftell at the end still leaves the old position
  // restored.
  if (fseek(file, at, SEEK_SET) != 0 || end < 0) return 0;
  size = unsigned(end);
  return 1;
}

void CBinStreamFile::Flush() {
  if (file) fflush(file);
}

// ---- memory kinds: shared checks ----

namespace {

// The sum is taken in 64 bits: position 0xFFFFFFF0 plus 0x20 would wrap to 0x10 in 32 bits and
// seem to fit.
bool Fits(uint32_t position, unsigned n, uint32_t size) { return uint64_t(position) + n <= size; }

}  // namespace

// ---- byte vector ----

CBinStreamUCharVec::CBinStreamUCharVec(CBinStream& source) {
  unsigned size = 0, pos = 0;
  if (!source.IsValid() || !source.GetSize(size) || !source.GetCurPos(pos)) {
    ok = false;
    return;
  }
  // Copies what lies between the source's position and its end. It peeks with GetData rather than
  // Read, so a file or memory source keeps its position.
  ok = Grow(pos < size ? size - pos : 0) && source.GetData(bytes.p_arr(), unsigned(bytes.size())) != 0;
  if (!ok) bytes.clear();
}

// The program allocator throws when memory runs out, and the vector refuses
// a size beyond the allocator's largest block; streams report both.
bool CBinStreamUCharVec::Grow(size_t n) {
  if (n > bytes.max_size()) return false;
  try {
    bytes.resize(n);
    return true;
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return false;
  }
}

int CBinStreamUCharVec::Write(const void* data, unsigned n) {
  // Overwrites from the position on and grows only when the end passes the current size. With 4
  // bytes held, writing 5 at position 2 gives end 7: bytes 2 and 3 are replaced and the vector
  // grows to 7. The end must also fit the 32-bit position.
  uint64_t end = uint64_t(position) + n;
  if (end > UINT32_MAX || (end > bytes.size() && !Grow(size_t(end)))) {
    ok = false;
    return 0;
  }
  if (n) memcpy(bytes.data() + position, data, n);
  position = uint32_t(end);
  return 1;
}

int CBinStreamUCharVec::Read(void* data, unsigned n) {
  // A null target skips n bytes. On failure the position goes to the end, so a following read of
  // one byte or more fails too instead of picking up data from the middle of a record.
  if (!GetData(data, n)) {
    ok = false;
    position = uint32_t(bytes.size());
    return 0;
  }
  position += n;
  return 1;
}

int CBinStreamUCharVec::GetData(void* data, unsigned n) {
  // A peek that does not fit changes neither ok nor the position; Read adds that. With a null
  // target this is purely a test for room.
  if (!Fits(position, n, uint32_t(bytes.size()))) return 0;
  if (data && n) memcpy(data, bytes.data() + position, n);
  return 1;
}

int CBinStreamUCharVec::SetCurPos(unsigned pos) {
  // Any position is accepted, even past the end; the next Read or Write decides what it means.
  position = pos;
  return 1;
}

int CBinStreamUCharVec::GetCurPos(unsigned& pos) const {
  pos = position;
  return 1;
}

int CBinStreamUCharVec::GetSize(unsigned& size) const {
  size = unsigned(bytes.size());
  return 1;
}

void CBinStreamUCharVec::Assign(vx_vector<unsigned char>&& data) {
  bytes = std::move(data);
  position = 0;
  ok = true;
}

// ---- fixed buffers ----

int CBinStreamBuffer::Fail() {
  // Moving to the end leaves no room for further bytes. The result is 0 so that callers can return
  // this call directly.
  ok = false;
  position = size;
  return 0;
}

int CBinStreamBuffer::Read(void* data, unsigned n) {
  if (!GetData(data, n)) return Fail();
  position += n;
  return 1;
}

int CBinStreamBuffer::GetData(void* data, unsigned n) {
  if (!ok || !Fits(position, n, size)) return 0;
  if (data && n) memcpy(data, buffer + position, n);
  return 1;
}

int CBinStreamBuffer::SetCurPos(unsigned pos) {
  // The end itself is refused: a size of 8 accepts 0 to 7, and an empty buffer accepts nothing.
  if (pos >= size) return 0;
  position = pos;
  return 1;
}

int CBinStreamBuffer::GetCurPos(unsigned& pos) const {
  if (failed || !ok) return 0;
  pos = position;
  return 1;
}

int CBinStreamBuffer::GetSize(unsigned& n) const {
  n = size;
  return 1;
}

CBinStreamMemBuf::CBinStreamMemBuf(void* buf, unsigned n)
    : CBinStreamBuffer(static_cast<unsigned char*>(buf), n, n == 0 || buf != nullptr) {}

CBinStreamMemBuf::~CBinStreamMemBuf() {
  FreeOwned();
  size = 0;
  position = 0;
}

void CBinStreamMemBuf::FreeOwned() {
  // Allocate sets owns, so memory handed in by the caller is left alone. Size and position are not
  // touched here; both callers set them afterwards, and a new caller must do so too.
  if (owns) vx_free(Writable());
  buffer = nullptr;
  owns = false;
}

int CBinStreamMemBuf::Allocate(unsigned n) {
  FreeOwned();
  // The old contents are already gone and are not carried over. A request for 0 still asks for one
  // byte, so a null result means failure and not an empty buffer.
  buffer = static_cast<unsigned char*>(vx_malloc(n ? n : 1));
  owns = buffer != nullptr;
  ok = buffer != nullptr;
  size = ok ? n : 0;
  position = 0;
  return ok;
}

// Only the room decides, as for reads after a SetCurPos back into the
// buffer; a null buffer with a size (not OK) is never written through.
int CBinStreamMemBuf::Write(const void* data, unsigned n) {
  if (!Fits(position, n, size) || (n && !buffer)) return Fail();
  if (n) memcpy(Writable() + position, data, n);
  position += n;
  return 1;
}

// An empty buffer is not OK here, while the writable CBinStreamMemBuf accepts one.
CBinStreamReadMemBuf::CBinStreamReadMemBuf(const void* buf, unsigned n)
    : CBinStreamBuffer(static_cast<const unsigned char*>(buf), n, n != 0 && buf != nullptr) {}

// ---- scalars ----

void WriteLE(CBinStream& s, uint64_t value, unsigned width) {
  // Low byte first whatever the host's byte order: 0x1234 with width 2 goes out as 34 12. The
  // width must not exceed 8. The result of Write is dropped, so callers learn of a failure from
  // the stream's IsValid.
  unsigned char bytes[8];
  for (unsigned i = 0; i < width; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
  s.Write(bytes, width);
}

bool ReadLE(CBinStream& s, uint64_t& value, unsigned width) {
  unsigned char bytes[8];
  if (!s.Read(bytes, width)) return false;
  // Assembled in a local, so value changes only after a complete read: 34 12 gives 0x1234.
  uint64_t v = 0;
  for (unsigned i = 0; i < width; ++i) v |= uint64_t(bytes[i]) << (8 * i);
  value = v;
  return true;
}

namespace {

// The width is that of the stored field, not sizeof(T), because unsigned long has 8 bytes on some
// platforms. A failed read leaves v as it was.
template <class T>
CBinStream& ReadUnsigned(CBinStream& s, T& v, unsigned width) {
  uint64_t raw;
  if (ReadLE(s, raw, width)) v = static_cast<T>(raw);
  return s;
}

template <class T>
CBinStream& ReadSigned32(CBinStream& s, T& v) {
  uint64_t raw;
  // The step through int32_t restores the sign where T is wider than 32 bits: FE FF FF FF becomes
  // -2, not 4294967294.
  if (ReadLE(s, raw, 4)) v = static_cast<T>(static_cast<int32_t>(static_cast<uint32_t>(raw)));
  return s;
}

}  // namespace

CBinStream& operator<<(CBinStream& s, unsigned char v) {
  WriteLE(s, v, 1);
  return s;
}
CBinStream& operator<<(CBinStream& s, unsigned int v) {
  WriteLE(s, v, 4);
  return s;
}
CBinStream& operator<<(CBinStream& s, int v) {
  WriteLE(s, static_cast<uint32_t>(v), 4);
  return s;
}
CBinStream& operator<<(CBinStream& s, unsigned long v) {
  // Stored in 4 bytes on every platform, so only the low 32 bits go out.
  WriteLE(s, static_cast<uint32_t>(v), 4);
  return s;
}
CBinStream& operator<<(CBinStream& s, long v) {
  WriteLE(s, static_cast<uint32_t>(v), 4);
  return s;
}
CBinStream& operator<<(CBinStream& s, double v) {
  uint64_t bits;
  // The bit pattern is copied, so the value comes back exactly. As an IEEE double, 1.0 is
  // 0x3FF0000000000000 and goes out as six zero bytes, then F0 3F.
  memcpy(&bits, &v, 8);
  WriteLE(s, bits, 8);
  return s;
}

CBinStream& operator>>(CBinStream& s, unsigned char& v) { return ReadUnsigned(s, v, 1); }
CBinStream& operator>>(CBinStream& s, unsigned int& v) { return ReadUnsigned(s, v, 4); }
CBinStream& operator>>(CBinStream& s, unsigned long& v) { return ReadUnsigned(s, v, 4); }
CBinStream& operator>>(CBinStream& s, int& v) { return ReadSigned32(s, v); }
CBinStream& operator>>(CBinStream& s, long& v) { return ReadSigned32(s, v); }
CBinStream& operator>>(CBinStream& s, double& v) {
  uint64_t bits;
  if (ReadLE(s, bits, 8)) memcpy(&v, &bits, 8);
  return s;
}

// ---- records ----

int ToBinStream(CBinStream& s, const vx_file_header& v) {
  // Written field by field, so no struct padding reaches the stream: 8 bytes, with kind at offset
  // 2 and version at offset 6.
  WriteLE(s, v.signature, 2);
  WriteLE(s, v.kind, 4);
  WriteLE(s, v.version, 2);
  return s.IsValid();
}

int FromBinStream(CBinStream& s, vx_file_header& v) {
  ReadUnsigned(s, v.signature, 2);
  ReadUnsigned(s, v.kind, 4);
  ReadUnsigned(s, v.version, 2);
  // Reports the state of the stream, not of one field. Fields read before a failure have already
  // been stored, so a result of 0 may leave the header partly filled.
  return s.IsValid();
}

namespace {

template <class A, class B>
int WritePair(CBinStream& s, const A& a, const B& b) {
  // The overload for each field's type sets its width: 4 bytes for an int or long, 8 for a double.
  // Changing a field's type can therefore change the stored layout.
  s << a << b;
  return s.IsValid();
}

template <class A, class B>
int ReadPair(CBinStream& s, A& a, B& b) {
  s >> a >> b;
  return s.IsValid();
}

}  // namespace

int ToBinStream(CBinStream& s, const jXY& v) { return WritePair(s, v.x, v.y); }
int FromBinStream(CBinStream& s, jXY& v) { return ReadPair(s, v.x, v.y); }
int ToBinStream(CBinStream& s, const jFL& v) { return WritePair(s, v.lat, v.lon); }
int FromBinStream(CBinStream& s, jFL& v) { return ReadPair(s, v.lat, v.lon); }
int ToBinStream(CBinStream& s, const cPoint& v) { return WritePair(s, v.x, v.y); }
int FromBinStream(CBinStream& s, cPoint& v) { return ReadPair(s, v.x, v.y); }
int ToBinStream(CBinStream& s, const cDblPoint& v) { return WritePair(s, v.x, v.y); }
int FromBinStream(CBinStream& s, cDblPoint& v) { return ReadPair(s, v.x, v.y); }
int ToBinStream(CBinStream& s, const cGeoPoint& v) { return WritePair(s, v.lat, v.lon); }
int FromBinStream(CBinStream& s, cGeoPoint& v) { return ReadPair(s, v.lat, v.lon); }

// The minimum corner first.
int ToBinStream(CBinStream& s, const cFrame& v) { return WritePair(s, v.x1, v.y1) && WritePair(s, v.x2, v.y2); }
// When the first corner fails, the second is not attempted and x2 and y2 keep their old values.
int FromBinStream(CBinStream& s, cFrame& v) { return ReadPair(s, v.x1, v.y1) && ReadPair(s, v.x2, v.y2); }

int ToBinStream(CBinStream& s, const cGeoFrame& v) {
  // The top left corner goes first, then the bottom right; the reader takes them in the same
  // order.
  ToBinStream(s, cGeoPoint(v.top, v.left));
  return ToBinStream(s, cGeoPoint(v.bottom, v.right));
}

// Fields that cannot be read stay at the largest finite double.
int FromBinStream(CBinStream& s, cGeoFrame& v) {
  cGeoPoint first(DBL_MAX, DBL_MAX), second(DBL_MAX, DBL_MAX);
  FromBinStream(s, first);
  FromBinStream(s, second);
  // The frame is replaced even after a failed read, unlike the pair readers, which leave unread
  // fields alone.
  v = cGeoFrame(first.lat, first.lon, second.lat, second.lon);
  return s.IsValid();
}

// ---- units ----

namespace {

// DBL_MAX is the stored mark for "no value", and ReadUnit turns it into kUnset. An angle of 1080
// is stored as it is; 1081 is stored as DBL_MAX and comes back unset.
int WriteUnit(CBinStream& s, double value, bool in_range) {
  s << (in_range ? value : DBL_MAX);
  return s.IsValid();
}

int ReadUnit(CBinStream& s, double& value) {
  double raw = 0;
  uint64_t bits;
  if (!ReadLE(s, bits, 8)) return 0;
  memcpy(&raw, &bits, 8);
  // Exact comparison works because doubles are stored bit for bit.
  value = raw == DBL_MAX ? vx_unit::kUnset : raw;
  return s.IsValid();
}

}  // namespace

// Each range test is false for a value that is not a number.
int ToBinStream(CBinStream& s, const vx_unit::c_angle& v) {
  return WriteUnit(s, v.value, v.value >= -1080.0 && v.value <= 1080.0);
}
int FromBinStream(CBinStream& s, vx_unit::c_angle& v) { return ReadUnit(s, v.value); }

int ToBinStream(CBinStream& s, const vx_unit::c_dtime& v) {
  // Zero is in range, 1e20 itself is not.
  return WriteUnit(s, v.value, v.value >= 0.0 && v.value < 1e20);
}
int FromBinStream(CBinStream& s, vx_unit::c_dtime& v) { return ReadUnit(s, v.value); }

// There is no upper limit: infinity is stored as it is, while a value equal to DBL_MAX reads back
// as unset.
int ToBinStream(CBinStream& s, const vx_unit::c_dist& v) { return WriteUnit(s, v.value, v.value >= 0.0); }
int FromBinStream(CBinStream& s, vx_unit::c_dist& v) { return ReadUnit(s, v.value); }

int ToBinStream(CBinStream& s, const vx_unit::c_speed& v) { return WriteUnit(s, v.value, v.value >= 0.0); }
int FromBinStream(CBinStream& s, vx_unit::c_speed& v) { return ReadUnit(s, v.value); }

}  // namespace VxIo
