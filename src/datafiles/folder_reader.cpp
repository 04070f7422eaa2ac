// The folder reader.
#include "datafiles/folder_reader.h"

#include "datafiles/entry_path.h"

int VxDataReaderPath::Open(const vxchar* path) {
  // Always succeeds, as far as memory allows.
  return VxResultOf([&] { return m_path.setFileNameU(path), 1; }, 0);
}

int VxDataReaderPath::OpenCurrent(int, const char* name, uint32_t, uint32_t) {
  NewEntry();
  m_current.close();
  return VxResultOf(
      [&] {
        VXString path;
        return VxEntryPathInFolder(m_path.getFolderU(), name, &path) ? m_current.openW(path.c_str()) : 0;
      },
      0);
}

int VxDataReaderPath::ReadCurrent(void* buf, uint32_t n, uint32_t* got, int*) {
  *got = m_current.read(buf, n);
  return 1;
}

uint32_t VxDataReaderPath::GetPosition(uint32_t, int*) {
  long pos = m_current.getPosition();
  return pos < 0 ? 0xFFFFFFFF : static_cast<uint32_t>(pos);
}

int VxDataReaderPath::GetSizeCurrent(uint32_t* size) {
  long n = m_current.getLength();
  if (n < 0 || n >= 0xFFFFFFFF) return 0;
  *size = static_cast<uint32_t>(n);
  return 1;
}

int VxDataReaderPath::Extract(int kind, const char* name, uint32_t offset, uint32_t length, cMemStruct* out,
                              bool addZero, uint32_t* stamp) {
  if (stamp) *stamp = 0;
  NewEntry();
  bool opened = !m_current.isOpen();
  if (opened && !OpenCurrent(kind, name, offset, length)) return 0;
  long size = m_current.getLength();
  int ok = 0;
  // The bytes asked for must be in the file before room is taken for them.
  unsigned char* p = nullptr;
  if (size >= 0 && static_cast<uint64_t>(offset) + length <= static_cast<uint64_t>(size) &&
      m_current.positFromBeg(offset) && VxEntryRoom(out, length, addZero ? 1 : 0, &p))
    ok = !length || m_current.read(p, length) == length;
  if (opened) m_current.close();
  return ok;
}
