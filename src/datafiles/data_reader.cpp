// The reader base's stream factories and the streams over a reader's
// current entry.
#include "datafiles/data_reader.h"

#include <cstring>
#include <new>

#include "foundation/memory/memory_boundary.h"

bool VxEntryRoom(cMemStruct* out, uint32_t n, uint32_t zeros, unsigned char** p) {
  out->reset();
  *p = nullptr;
  uint64_t bytes = static_cast<uint64_t>(n) + zeros, elem = out->getElemSize();
  uint64_t records = (bytes + elem - 1) / elem;
  if (records == 0) return true;
  if (records > UINT32_MAX || !(*p = out->addEx(static_cast<unsigned>(records)))) return false;
  std::memset(*p + n, 0, records * elem - n);
  return true;
}

int VxDataReader::GetVxStream(int kind, int inMemory, const char* name, uint32_t offset, uint32_t length,
                              VxStream** out) {
  *out = nullptr;
  if (!OpenCurrent(kind, name, offset, length)) return 0;
  int flag = kind ? 1 : m_sequential;
  try {
    if (inMemory)
      *out = new VxStreamDataReaderMem(this, kind, flag, name, offset, length);
    else
      *out = new VxStreamDataReader(this, kind, flag, name, offset, length);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return 0;
  }
  return 1;
}

int VxDataReader::GetBinStream(int kind, const char* name, uint32_t offset, uint32_t length,
                               VxIo::CBinStream** out) {
  *out = nullptr;
  if (!OpenCurrent(kind, name, offset, length)) return 0;
  try {
    *out = new VxIo::CBinStreamMapData(this);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return 0;
  }
  return 1;
}

// Made by GetVxStream right after it opened the entry.
VxStreamDataReader::VxStreamDataReader(VxDataReader* reader, int kind, int flag, const char* name, uint32_t offset,
                                       uint32_t length)
    : m_reader(reader),
      m_scratch(1, 256),
      m_kind(kind),
      m_flag(flag),
      m_named(name != nullptr),
      m_name(name ? name : ""),
      m_offset(offset),
      m_length(length),
      m_stamp(reader->EntryStamp()) {}

// The entry opened again where another took its place, the reading put
// back where this stream left it.
bool VxStreamDataReader::Resume() {
  if (m_reader->EntryStamp() == m_stamp) return true;
  if (!m_reader->OpenCurrent(m_kind, m_named ? m_name.c_str() : nullptr, m_offset, m_length)) return false;
  m_stamp = m_reader->EntryStamp();
  return SkipTo(m_pos);
}

// A sequential entry, just opened, is read up to pos.
bool VxStreamDataReader::SkipTo(uint32_t pos) {
  if (!m_flag) return m_reader->SetPosition(pos, m_offset, m_length, &m_flag) != 0;
  unsigned char chunk[4096];
  for (uint32_t done = 0; done < pos;) {
    uint32_t got = 0, want = pos - done < sizeof chunk ? pos - done : uint32_t(sizeof chunk);
    if (!m_reader->ReadCurrent(chunk, want, &got, &m_flag) || got == 0) return false;
    done += got;
  }
  return true;
}

uint32_t VxStreamDataReader::GetDataLength() {
  uint32_t size = 0;
  return Resume() && m_reader->GetSizeCurrent(&size) ? size : 0;
}

int VxStreamDataReader::Rewind() {
  if (!Resume() || !m_reader->Rewind()) return 0;
  m_pos = 0;
  return 1;
}

int VxStreamDataReader::SetPosition(uint32_t pos) {
  if (m_flag || !Resume() || !m_reader->SetPosition(pos, m_offset, m_length, &m_flag)) return 0;
  m_pos = pos;
  return 1;
}

uint32_t VxStreamDataReader::GetPosition() { return m_flag ? 0xFFFFFFFF : m_pos; }

uint32_t VxStreamDataReader::Read(void* buf, uint32_t n) {
  uint32_t got = 0;
  if (!Resume() || !m_reader->ReadCurrent(buf, n, &got, &m_flag)) return 0;
  m_pos += got;
  return got;
}

unsigned char* VxStreamDataReader::GetData(uint32_t count, int* got) {
  *got = 0;
  m_scratch.erase();
  unsigned char* p = m_scratch.addEx(count);
  if (p) *got = static_cast<int>(Read(p, count));
  return m_scratch.getAll(nullptr);
}

VxStreamDataReaderMem::VxStreamDataReaderMem(VxDataReader* reader, int kind, int flag, const char* name,
                                             uint32_t offset, uint32_t length)
    : m_entry(reader, kind, flag, name, offset, length), m_bytes(1, 256) {
  SetMemory(&m_bytes);
  Open();
}

int VxStreamDataReaderMem::Open() {
  m_bytes.reset();
  uint32_t length = m_entry.GetDataLength();
  unsigned char* p = length ? m_bytes.addEx(length) : nullptr;
  uint32_t done = 0;
  if (p) {
    // A zip entry cannot rewind; it is read from where it was opened.
    m_entry.Rewind();
    while (done < length) {
      uint32_t n = m_entry.Read(p + done, length - done);
      if (n == 0) break;
      done += n;
    }
  }
  if (done != length || (length && !p)) {
    m_bytes.reset();
    Rewind();
    return 0;
  }
  Rewind();
  return 1;
}

int VxStreamDataReaderMem::Close() {
  m_bytes.reset();
  Rewind();
  return 1;
}

namespace VxIo {

CBinStreamMapData::~CBinStreamMapData() { m_reader->CloseCurrent(); }

int CBinStreamMapData::Read(void* data, unsigned n) {
  uint32_t got = 0;
  if (!failed && m_reader->ReadCurrent(data, n, &got, nullptr) && got == n) return 1;
  failed = true;
  return 0;
}

int CBinStreamMapData::GetSize(unsigned& size) const {
  uint32_t s = 0;
  if (!m_reader->GetSizeCurrent(&s)) return 0;
  size = s;
  return 1;
}

}  // namespace VxIo
