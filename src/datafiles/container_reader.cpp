// The single-file container reader.
#include "datafiles/container_reader.h"

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_manager.h"

namespace {

const uint32_t kNone = 0xFFFFFFFF;
const uint32_t kCopyChunk = 1048576;

}  // namespace

VxDataReaderVxFile::VxDataReaderVxFile() : m_offset(kNone), m_length(kNone), m_restart(false) {}

VxDataReaderVxFile::~VxDataReaderVxFile() { Close(); }

int VxDataReaderVxFile::Open(const vxchar* path) {
  return VxResultOf([&] { return m_file.openW(path); }, 0);
}

void VxDataReaderVxFile::Close() {
  CloseCurrent();
  m_file.close();
}

// Entries announced past the end of the file are refused before anything
// is allocated or read for them.
bool VxDataReaderVxFile::InsideFile(uint32_t offset, uint32_t length) {
  long size = m_file.getLength();
  if (size >= 0 && static_cast<uint64_t>(offset) + length <= static_cast<uint64_t>(size)) return true;
  trace(u"container entry at %u of %u bytes lies outside the file '%s'", static_cast<unsigned>(offset),
        static_cast<unsigned>(length), m_file.getPathU() ? m_file.getPathU() : u"");
  return false;
}

int VxDataReaderVxFile::OpenCurrent(int kind, const char*, uint32_t offset, uint32_t length) {
  NewEntry();
  if (!InsideFile(offset, length)) return 0;
  m_offset = offset;
  m_length = length;
  m_sequential = kind;
  m_restart = true;
  return m_file.positFromBeg(offset);
}

void VxDataReaderVxFile::CloseCurrent() {
  NewEntry();
  m_offset = m_length = kNone;
  m_sequential = 0;
  m_compress.StreamDecompressResetInBuff();
}

int VxDataReaderVxFile::ReadCurrent(void* buf, uint32_t n, uint32_t* got, int* kind) {
  *got = 0;
  if (m_offset == kNone) return 0;
  if (Compressed(kind)) {
    if (m_restart) {
      if (!m_window.SetFile(&m_file, m_offset, m_length) || !m_compress.StreamDecompressStartInBuff(&m_window))
        return 0;
      m_restart = false;
    }
    int r = m_compress.StreamDecompressInBuff(&m_window, buf, n);
    if (r < 0) return 0;
    *got = static_cast<uint32_t>(r);
    return 1;
  }
  long pos = m_file.getPosition();
  int64_t left = static_cast<int64_t>(m_offset) + m_length - pos;
  if (pos < 0) return 0;
  uint32_t k = left <= 0 ? 0 : left < n ? static_cast<uint32_t>(left) : n;
  if (k == 0) return 1;
  if (m_file.read(buf, k) != k) return 0;
  *got = k;
  return 1;
}

int VxDataReaderVxFile::Rewind() {
  if (m_offset == kNone) return 0;
  if (m_sequential) {
    m_restart = true;
    return 1;
  }
  return m_file.positFromBeg(m_offset);
}

int VxDataReaderVxFile::SetPosition(uint32_t pos, uint32_t offset, uint32_t length, int* kind) {
  if (Compressed(kind) || pos > length) return 0;
  uint64_t at = static_cast<uint64_t>(offset) + pos;
  return at <= UINT32_MAX ? m_file.positFromBeg(static_cast<uint32_t>(at)) : 0;
}

uint32_t VxDataReaderVxFile::GetPosition(uint32_t offset, int* kind) {
  long pos = m_file.getPosition();
  if (Compressed(kind) || pos < 0) return kNone;
  return static_cast<uint32_t>(pos - offset);
}

int VxDataReaderVxFile::GetSizeCurrent(uint32_t* size) {
  if (m_offset == kNone) return 0;
  if (!m_sequential) {
    *size = m_length;
    return 1;
  }
  // Reading the header moves the file; a piecewise read in progress must
  // carry on from where it was.
  long pos = m_file.getPosition();
  VxStreamVxFile window(&m_file, m_offset, m_length);
  int total = VxCompress().GetDecompressedDataLength(&window);
  if (pos >= 0) m_file.positFromBeg(static_cast<unsigned>(pos));
  // The size is what the entry's stream takes room for.
  if (total < 0 || m_length < 12 || !VxCompressTotalFits(static_cast<uint32_t>(total), m_length - 12)) return 0;
  *size = static_cast<uint32_t>(total);
  return 1;
}

int VxDataReaderVxFile::Extract(int kind, const char*, uint32_t offset, uint32_t length, cMemStruct* out,
                                bool addZero, uint32_t* stamp) {
  if (stamp) *stamp = 0;
  NewEntry();
  if (!m_file.isOpen() || !InsideFile(offset, length)) return 0;
  if (kind) {
    VxStreamVxFile window(&m_file, offset, length);
    VxStreamMemory dst;
    return dst.SetMemory(out) && VxCompress().StreamDecompress(&window, &dst);
  }
  unsigned char* p = nullptr;
  if (!m_file.positFromBeg(offset) || !VxEntryRoom(out, length, addZero ? 1 : 0, &p)) return 0;
  return !length || m_file.read(p, length) == length;
}

int VxDataReaderVxFile::Extract(int kind, const char*, uint32_t offset, uint32_t length, cBinaryFile* out) {
  NewEntry();
  if (!m_file.isOpen() || !InsideFile(offset, length)) return 0;
  VxStreamVxFile window(&m_file, offset, length);
  VxStreamVxFile dst;
  if (!dst.SetFile(out, 0, 0xFFFFFFFF)) return 0;
  if (kind) return VxCompress().StreamDecompress(&window, &dst);
  unsigned char* chunk = static_cast<unsigned char*>(vx_malloc(kCopyChunk));
  if (!chunk) return 0;
  int ok = 1;
  for (;;) {
    uint32_t n = window.Read(chunk, kCopyChunk);
    if (n == 0) break;
    if (n == 0xFFFFFFFF || !dst.Write(chunk, n)) {
      ok = 0;
      break;
    }
  }
  vx_free(chunk);
  return ok;
}
