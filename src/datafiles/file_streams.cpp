// The window and whole-file stream kinds.
#include "datafiles/file_streams.h"

#include <cstring>

#include "foundation/checksums/section_crc.h"

namespace {

const uint32_t kWholeFile = 0xFFFFFFFF;
const uint32_t kNoFile = 0xFFFFFFFF;

uint32_t FileLength(cBinaryFile* f) {
  long n = f->getLength();
  return n < 0 ? 0 : static_cast<uint32_t>(n);
}

// GetData of both file kinds: n bytes read into the scratch array, followed
// by two zero bytes after the n requested (the count read may be smaller).
unsigned char* FillScratch(VxStream* s, cMemStruct* scratch, uint32_t n, int* got) {
  *got = 0;
  scratch->erase();
  if (static_cast<uint64_t>(n) + 2 > UINT32_MAX) return nullptr;
  unsigned char* p = scratch->addEx(n + 2);
  if (!p) return nullptr;
  uint32_t read = s->Read(p, n);
  if (read == kNoFile || read == 0) return nullptr;
  p[n] = p[n + 1] = 0;
  *got = static_cast<int>(read);
  return p;
}

int ScratchRoom(cMemStruct* scratch, uint32_t n, void** p) {
  scratch->erase();
  *p = scratch->addEx(n);
  return *p != nullptr || n == 0;
}

}  // namespace

VxStreamVxFile::VxStreamVxFile() : m_file(nullptr), m_scratch(1, 256), m_base(0), m_length(kWholeFile) {}

VxStreamVxFile::VxStreamVxFile(cBinaryFile* file, uint32_t base, uint32_t length) : VxStreamVxFile() {
  if (!SetFile(file, 0, kWholeFile)) return;
  m_file->positFromBeg(base);
  m_base = base;
  m_length = length == kWholeFile ? FileLength(file) : length;
}

int VxStreamVxFile::SetFile(cBinaryFile* file, uint32_t base, uint32_t length) {
  if (!file || !file->isOpen()) return 0;
  m_file = file;
  m_base = base;
  m_length = length == kWholeFile ? FileLength(file) : length;
  return 1;
}

uint32_t VxStreamVxFile::GetDataLength() { return m_file ? m_length : 0; }

int VxStreamVxFile::Rewind() { return m_file ? m_file->positFromBeg(m_base) : 0; }

int VxStreamVxFile::SetPosition(uint32_t pos) {
  if (!m_file || pos > m_length) return 0;
  uint64_t at = static_cast<uint64_t>(m_base) + pos;
  if (at >= FileLength(m_file) || at > UINT32_MAX) return 0;
  return m_file->positFromBeg(static_cast<uint32_t>(at));
}

uint32_t VxStreamVxFile::GetPosition() {
  if (!m_file) return kNoFile;
  long pos = m_file->getPosition();
  return pos < 0 ? kNoFile : static_cast<uint32_t>(pos - m_base);
}

uint32_t VxStreamVxFile::Read(void* buf, uint32_t n) {
  if (!m_file) return kNoFile;
  long pos = m_file->getPosition();
  int64_t left = static_cast<int64_t>(m_base) + m_length - pos;
  if (pos < 0 || left <= 0) return 0;
  return m_file->read(buf, left < n ? static_cast<uint32_t>(left) : n);
}

unsigned char* VxStreamVxFile::GetData(uint32_t count, int* got) {
  *got = 0;
  return m_file ? FillScratch(this, &m_scratch, count, got) : nullptr;
}

int VxStreamVxFile::Write(const void* data, uint32_t n) { return m_file ? m_file->write(data, n) : 0; }

int VxStreamVxFile::AllocateToWrite(uint32_t n, void** p) { return ScratchRoom(&m_scratch, n, p); }

int VxStreamVxFile::Flush() {
  if (!m_file) return 0;
  unsigned n = 0;
  unsigned char* data = m_scratch.getAll(&n);
  return m_file->write(data, n);
}

VxStreamBinFile::VxStreamBinFile() : m_scratch(1, 256) {}

uint32_t VxStreamBinFile::GetDataLength() { return FileLength(&m_file); }

int VxStreamBinFile::Rewind() { return m_file.positFromBeg(0); }

int VxStreamBinFile::SetPosition(uint32_t pos) { return m_file.positFromBeg(pos); }

uint32_t VxStreamBinFile::GetPosition() {
  long pos = m_file.getPosition();
  return pos < 0 ? kNoFile : static_cast<uint32_t>(pos);
}

uint32_t VxStreamBinFile::Read(void* buf, uint32_t n) { return m_file.read(buf, n); }

unsigned char* VxStreamBinFile::GetData(uint32_t count, int* got) { return FillScratch(this, &m_scratch, count, got); }

int VxStreamBinFile::Write(const void* data, uint32_t n) { return m_file.write(data, n); }

int VxStreamBinFile::AllocateToWrite(uint32_t n, void** p) { return ScratchRoom(&m_scratch, n, p); }

int VxStreamBinFile::Flush() {
  unsigned n = 0;
  unsigned char* data = m_scratch.getAll(&n);
  return Write(data, n);
}

unsigned char* VxStreamBinFile::ReadAll(uint32_t* size, bool addZeros) {
  *size = 0;
  m_scratch.erase();
  if (!m_file.readAll(&m_scratch, addZeros ? 1 : 0)) return nullptr;
  // readAll leaves two records after the content.
  *size = m_scratch.getCount() - 2;
  return m_scratch.getAll(nullptr);
}

int VxStreamBinFile::WriteMemAsSect(void* data, uint32_t size, VX_FILE_SECTION* section, uint32_t* sum) {
  if (sum) *sum += cCrc32(0).add(data, size);
  long pos = m_file.getPosition();
  if (pos < 0 || pos > static_cast<long>(UINT32_MAX)) return 0;
  section->offset = static_cast<vxulong>(pos);
  return Write(data, size);
}

int VxStreamBinFile::Close() { return m_file.close(); }

int VxStreamBinFile::Open() {
  return VxResultOf([&] { return m_file.openW(); }, 0);
}

int VxStreamBinFile::Create(bool safe) {
  return VxResultOf([&] { return m_file.createW(nullptr, safe); }, 0);
}

const vxchar* VxStreamBinFile::GetSourceName() { return m_file.getPathU(); }

const vxchar* VxStreamBinFile::ChangeSourceName(const vxchar* name) {
  return VxResultOf([&] { return m_file.changeFileNameW(name); }, static_cast<const vxchar*>(nullptr));
}

const vxchar* VxStreamBinFile::SetSourceName(const vxchar* path, bool flag) {
  auto store = [&] {
    m_file.setFileNameU(path, flag ? 1 : 0);
    return m_file.getPathU();
  };
  return VxResultOf(store, static_cast<const vxchar*>(nullptr));
}
