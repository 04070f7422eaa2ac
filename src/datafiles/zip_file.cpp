// The package zip reader. Entries are copied in fixed pieces whatever size
// the archive claims, so a hostile claim costs no memory, and a file whose
// data does not match its claim or checksum is not left behind.
#include "datafiles/zip_file.h"

#include <cstdio>
#include <cstring>

#include "datafiles/entry_path.h"
#include "datafiles/zip_reader.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/storage/wide_file.h"
#include "unzip.h"

namespace {

const unsigned kPiece = 16384;
const unsigned kLongestName = 256;
// Deflate packs at most 1032 to 1, so no honest entry claims more.
const unsigned long long kMaxDeflateRatio = 1032;

unsigned long long FileLength(FILE* f) {
  if (fseeko(f, 0, SEEK_END) != 0) return 0;
  const off_t end = ftello(f);
  fseeko(f, 0, SEEK_SET);
  return end < 0 ? 0 : static_cast<unsigned long long>(end);
}

// Reads the open entry into buf until n bytes came or the entry ended; the
// count read, or -1 on a read error.
long long ReadUpTo(void* handle, char* buf, unsigned long long n) {
  unsigned long long got = 0;
  while (got < n) {
    const unsigned long long left = n - got;
    const int r = unzReadCurrentFile(handle, buf + got, left < kPiece ? unsigned(left) : kPiece);
    if (r < 0) return -1;
    if (r == 0) break;
    got += unsigned(r);
  }
  return static_cast<long long>(got);
}

// The entry ends exactly where it claimed to and its checksum matches; the
// entry is closed in every case.
bool EndsWhole(void* handle) {
  char extra;
  const bool ended = unzReadCurrentFile(handle, &extra, 1) == 0;
  return unzCloseCurrentFile(handle) == UNZ_OK && ended;
}

bool IsFolderEntry(const char* name) {
  const size_t n = std::strlen(name);
  return n > 0 && name[n - 1] == '/';
}

}  // namespace

ZipFile::ZipFile(const vxchar* path) : m_path(path ? path : u"") {}

ZipFile& ZipFile::operator=(const ZipFile& other) {
  if (this != &other) {
    Close();
    m_path = other.m_path;
  }
  return *this;
}

ZipFile::~ZipFile() { Close(); }

bool ZipFile::Open(const vxchar* path) {
  Close();
  return VxFailOnNoMemory("open an archive", [&] {
    m_path = path ? path : u"";
    return Open();
  });
}

bool ZipFile::Open() {
  Close();
  FILE* f = m_path.empty() ? nullptr : vxwfopen(m_path.c_str(), u"rb");
  if (!f) return false;
  m_length = FileLength(f);
  m_handle = unzOpenFile(f);
  return m_handle != nullptr;
}

int ZipFile::Close() {
  if (!m_handle) return 0;
  const int closed = unzClose(m_handle) == UNZ_OK;
  m_handle = nullptr;
  return closed;
}

void* ZipFile::ExtractFile(const char* name, unsigned& size) {
  size = 0;
  if (!m_handle || !name || unzLocateFile(m_handle, name, 2) != UNZ_OK) return nullptr;
  unz_file_info64 info;
  if (unzGetCurrentFileInfo64(m_handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return nullptr;
  const unsigned long long n = info.uncompressed_size;
  if (n > 0xFFFFFFF0ull || info.compressed_size > m_length || n > m_length * kMaxDeflateRatio) {
    trace(u"%ls: the entry %hs claims more than the archive holds", m_path.c_str(), name);
    return nullptr;
  }
  char* buf = static_cast<char*>(vx_malloc(size_t(n) + 2));
  if (!buf) return nullptr;
  bool whole = unzOpenCurrentFile(m_handle) == UNZ_OK;
  if (whole) whole = ReadUpTo(m_handle, buf, n) == static_cast<long long>(n) && EndsWhole(m_handle);
  if (!whole) {
    trace(u"%ls: the entry %hs cannot be read whole", m_path.c_str(), name);
    vx_free(buf);
    return nullptr;
  }
  buf[n] = buf[n + 1] = 0;
  size = unsigned(n);
  return buf;
}

int ZipFile::ExtractAll(const vxchar* folder) {
  if (!m_handle) return 1;
  return VxFailOnNoMemory("unpack an archive", [&] {
    for (int at = unzGoToFirstFile(m_handle); at == UNZ_OK; at = unzGoToNextFile(m_handle)) {
      unz_file_info64 info;
      char name[kLongestName + 1];
      if (unzGetCurrentFileInfo64(m_handle, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) continue;
      if (info.size_filename > kLongestName || std::strlen(name) != info.size_filename) {
        trace(u"%ls: an entry name longer than %u bytes or holding a zero byte is skipped", m_path.c_str(),
              kLongestName);
        continue;
      }
      ExtractEntry(folder, name, info.uncompressed_size);
    }
    return 1;
  });
}

bool ZipFile::ExtractEntry(const vxchar* folder, const char* name, unsigned long long size) {
  VXString path;
  if (!VxEntryPathInFolder(folder, name, &path)) return false;
  if (IsFolderEntry(name)) {
    path.pop_back();
    return VXCreateDirectory(path.c_str(), nullptr) == 1;
  }
  if (unzOpenCurrentFile(m_handle) != UNZ_OK) return false;
  return CopyEntry(path, size);
}

// The open entry into the file at path, piece by piece.
bool ZipFile::CopyEntry(const VXString& path, unsigned long long size) {
  FILE* out = vxwfopen(path.c_str(), u"wb");
  if (!out) {
    trace(u"Cannot create file %ls", path.c_str());
    unzCloseCurrentFile(m_handle);
    return false;
  }
  char piece[kPiece];
  unsigned long long copied = 0;
  bool written = true;
  long long got;
  while ((got = ReadUpTo(m_handle, piece, kPiece)) > 0 && copied <= size) {
    copied += static_cast<unsigned long long>(got);
    written = written && std::fwrite(piece, 1, size_t(got), out) == size_t(got);
  }
  const bool closed = unzCloseCurrentFile(m_handle) == UNZ_OK;  // the checksum, once read to the end
  const bool whole = got == 0 && copied == size && closed;
  written = std::fclose(out) == 0 && written;
  if (!written) trace(u"Error writing file %ls", path.c_str());
  if (!whole) {
    trace(u"%ls: the data end short of the size the archive gives, run past it or fail the checksum; removed",
          path.c_str());
    VXDeleteFile(path.c_str());
  }
  return whole && written;
}
