/*
 * Finds one named file through the container's trailer, directory and name pool, then confines
 * seeks and reads to its bytes. InitExtFiles closes what was open, checks the trailer and the
 * ranges it gives, and records the start and length of the matching entry. The other calls work
 * only with the index that CurrentIndex() then reports. They share the stream position of the
 * underlying file, so a read goes on where the last seek or read ended.
 */
#include "mapdata/ext_files/ext_map_files.h"

#include <cstring>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/text/string_proc.h"
#include "foundation/text/text_convert.h"

namespace {

// The top byte is widened to unsigned before the shift: bytes 00 00 00 80 give 0x80000000 and not
// a negative int.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// A byte range of the container lies inside its length, in 64 bits so that
// offsets near 4 GiB cannot wrap.
bool inside(uint64_t offset, uint64_t size, uint64_t length) { return offset <= length && size <= length - offset; }

}  // namespace

void VxExtMapFiles::InitExtFiles(const vxchar* containerPath, const vxchar* name) {
  CloseExtFile(m_index);
  cBinaryFile::close();
  // The directory and pool buffers take their sizes from the container, so running out of memory
  // counts as not found.
  const bool found = VxFailOnNoMemory("open an external map file", [&] { return openContainer(containerPath, name) ? 1 : 0; });
  if (found) return;
  m_index = kNone;
  cBinaryFile::close();
}

bool VxExtMapFiles::openContainer(const vxchar* containerPath, const vxchar* name) {
  char wanted[256];
  if (!containerPath || !name || Wide2Char(name, wanted, sizeof wanted) < 0 || !openW(containerPath)) return false;
  const long signedLength = getLength();
  // A negative length from a failed query ends here too, before the conversion to unsigned.
  if (signedLength < long(kTrailerSize)) {
    trace("external map files: container too short");
    return false;
  }
  const uint64_t length = uint64_t(signedLength);
  uint8_t t[kTrailerSize];
  // Seeks take an unsigned offset, so a trailer that starts beyond 4 GiB is refused rather than
  // cut to 32 bits.
  if (length - kTrailerSize > UINT32_MAX || !positFromBeg(unsigned(length - kTrailerSize)) ||
      !readTestLength(t, kTrailerSize))
    return false;
  if (le32(t + 32) != kMagic1 || le32(t + 36) != kMagic2 || le32(t) != kVersion) {
    trace("external map files: not a container (trailer magic or version)");
    return false;
  }
  const uint32_t dirOffset = le32(t + 12), dirSize = le32(t + 16), poolOffset = le32(t + 20), poolSize = le32(t + 24);
  if (!inside(dirOffset, dirSize, length) || !inside(poolOffset, poolSize, length)) {
    trace("external map files: directory or name pool outside the container");
    return false;
  }
  vx_vector<uint8_t> dir(dirSize), pool(poolSize);
  if ((dirSize && (!positFromBeg(dirOffset) || !readTestLength(dir.data(), dirSize))) ||
      (poolSize && (!positFromBeg(poolOffset) || !readTestLength(pool.data(), poolSize))))
    return false;
  const uint32_t dataBase = le32(t + 4);
  // Bytes after the last whole entry are ignored: a directory of 30 bytes has 2 entries.
  for (uint32_t i = 0; i < dirSize / kEntrySize; ++i) {
    const uint8_t* e = dir.data() + uint64_t(i) * kEntrySize;
    const uint32_t nameAt = le32(e), dataOffset = le32(e + 4), fileLength = le32(e + 8);
    // A name must end inside the pool.
    if (nameAt >= poolSize || !std::memchr(pool.data() + nameAt, 0, poolSize - nameAt)) continue;
    if (cStrProc::StringCompareS(reinterpret_cast<const char*>(pool.data() + nameAt), wanted, 0,
                                 static_cast<unsigned*>(nullptr)) != 0)
      continue;
    const uint64_t start = uint64_t(dataBase) + dataOffset;
    // A matching entry with a bad range ends the search; later entries of that name are not tried.
    if (!inside(start, fileLength, length) || start > UINT32_MAX || !positFromBeg(unsigned(start))) {
      trace("external map files: \"%s\" lies outside the container", wanted);
      return false;
    }
    // Set only after all checks and the seek have passed, so m_index never names a file that was
    // refused.
    m_dataBase = dataBase, m_nameOffset = nameAt, m_dataOffset = dataOffset, m_length = fileLength;
    m_start = start;
    m_index = i;
    return true;
  }
  return false;
}

int VxExtMapFiles::SeekAExtFile(uint32_t index, uint32_t pos) {
  // A position equal to the length is accepted, but reads from there give 0.
  if (!isOpen() || index == kNone || index != m_index || pos > m_length) return 0;
  const uint64_t at = m_start + pos;
  return at <= UINT32_MAX && positFromBeg(unsigned(at)) ? 1 : 0;
}

bool VxExtMapFiles::bytesLeft(uint64_t* left) {
  const long pos = getPosition();
  // The end itself counts as outside. With start 1000 and length 50, position 1030 leaves 20 bytes
  // and position 1050 fails.
  if (pos < 0 || uint64_t(pos) < m_start || uint64_t(pos) >= m_start + m_length) return false;
  *left = m_start + m_length - uint64_t(pos);
  return true;
}

int VxExtMapFiles::ReadExtFile(uint32_t index, void* buf, uint32_t n) {
  uint64_t left = 0;
  if (!isOpen() || index == kNone || index != m_index || !buf || !bytesLeft(&left)) return 0;
  // Capped at the largest int, because the number of bytes is returned as one.
  const uint64_t cap = n < 0x7FFFFFFFu ? n : 0x7FFFFFFFu;
  const unsigned want = unsigned(cap < left ? cap : left);
  return want && readTestLength(buf, want) ? int(want) : 0;
}

int VxExtMapFiles::ReadTestLengthExtFile(uint32_t index, void* buf, uint32_t n) {
  uint64_t left = 0;
  if (!isOpen() || index == kNone || index != m_index || !buf || !bytesLeft(&left) || n > left) return 0;
  return readTestLength(buf, n);
}

// The index is not looked at: whichever file is current is closed, along with the container.
void VxExtMapFiles::CloseExtFile(uint32_t) {
  cBinaryFile::close();
  m_index = kNone;
  m_length = 0;
  m_start = 0;
}
