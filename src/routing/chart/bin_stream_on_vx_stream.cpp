// A resource stream read as a binary stream.
#include "routing/chart/bin_stream_on_vx_stream.h"

#include "datafiles/stream.h"
#include "foundation/diagnostics/trace.h"

CBinStreamOnVxStream::CBinStreamOnVxStream(VxStream* stream) : m_stream(stream), m_ok(stream != nullptr) {}

CBinStreamOnVxStream::~CBinStreamOnVxStream() { delete m_stream; }

int CBinStreamOnVxStream::fail() {
  m_ok = false;
  return 0;
}

// A request for zero bytes succeeds on a usable stream even with a null destination. The position
// advances only after a full read.
int CBinStreamOnVxStream::Read(void* data, unsigned n) {
  if (!usable() || (!data && n)) return fail();
  if (n == 0) return 1;
  if (m_stream->Read(data, n) != n) return fail();
  m_pos += n;
  return 1;
}

int CBinStreamOnVxStream::GetData(void* data, unsigned n) {
  if (!usable()) return 0;
  // Too few bytes left answers 0 here without failing the stream, unlike a short read below.
  if (!data) {
    uint64_t left = 0;
    return GetBytesLeft(left) && left >= n;
  }
  // Kept before Read moves it; the final seek restores it.
  const uint32_t at = m_pos;
  if (!Read(data, n)) return 0;
  return SetCurPos(at);
}

int CBinStreamOnVxStream::SetCurPos(unsigned pos) {
  if (!usable() || !m_stream->SetPosition(pos)) return fail();
  m_pos = pos;
  return 1;
}

int CBinStreamOnVxStream::GetCurPos(unsigned& pos) const {
  pos = m_pos;
  return usable();
}

int CBinStreamOnVxStream::GetSize(unsigned& size) const {
  if (!usable()) return 0;
  size = m_stream->GetDataLength();
  // Only traced: the length is still handed out as a success.
  if (size == 0 || size >= kSuspectLength) trace("IBe");
  return 1;
}
