// The zip reader. minizip reads the archive through file functions of our
// own over a handle opened on a wide path, which also carry the test seam.
// Sizes from an archive are checked against the archive's own length before
// room is taken for an entry.
#include "datafiles/zip_reader.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/storage/binary_file.h"
#include "foundation/storage/wide_file.h"
#include "unzip.h"

namespace {

// Marks an archive that was closed after an I/O error but should be tried again. The handle has
// three states: null (closed, requests fail), this mark (the next Locate or FirstFile reopens from
// m_path) and a live unzFile. The mark must never reach minizip, hence the Valid checks.
void* const kSuspended = reinterpret_cast<void*>(~static_cast<uintptr_t>(0));
const uint32_t kCopyChunk = 1048576;
// Deflate packs at most 1032 to 1, so no honest entry claims more.
const uint64_t kMaxDeflateRatio = 1032;

VxZipReadFaultHook g_readFault = nullptr;

// The stream minizip hands back to each file function. Once set, failed stays set until the
// archive is closed, so only a reopen, which makes a new record, clears it.
struct ArchiveFile {
  FILE* f;
  bool failed;
};

// The "path" given to unzOpen2_64 is already the ArchiveFile, so opening just passes it through as
// the stream.
voidpf OpenFile(voidpf, const void* file, int) { return const_cast<void*>(file); }

uLong ReadFile(voidpf, voidpf stream, void* buf, uLong size) {
  ArchiveFile* a = static_cast<ArchiveFile*>(stream);
  // A read of 0 bytes alone would look like the end of the file; the flag makes TestError report
  // it, which minizip turns into UNZ_ERRNO.
  if (g_readFault && g_readFault()) {
    a->failed = true;
    return 0;
  }
  return static_cast<uLong>(std::fread(buf, 1, size, a->f));
}

uLong WriteFile(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T TellFile(voidpf, voidpf stream) {
  off_t pos = ftello(static_cast<ArchiveFile*>(stream)->f);
  return pos < 0 ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(pos);
}

long SeekFile(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  int whence = origin == ZLIB_FILEFUNC_SEEK_CUR ? SEEK_CUR : origin == ZLIB_FILEFUNC_SEEK_END ? SEEK_END : SEEK_SET;
  return fseeko(static_cast<ArchiveFile*>(stream)->f, static_cast<off_t>(offset), whence) == 0 ? 0 : -1;
}

int CloseFile(voidpf, voidpf stream) {
  ArchiveFile* a = static_cast<ArchiveFile*>(stream);
  int r = std::fclose(a->f);
  // Frees the record allocated in unzOpenFile; minizip calls this once as it closes the archive,
  // and the stream is gone afterwards.
  vx_free(a);
  return r;
}

int TestError(voidpf, voidpf stream) {
  ArchiveFile* a = static_cast<ArchiveFile*>(stream);
  return a->failed || std::ferror(a->f);
}

// Restores the position it found. A failure gives 0, which makes PlausibleSize refuse any entry
// with packed data.
uint64_t FileLength(FILE* f) {
  off_t pos = ftello(f);
  if (pos < 0 || fseeko(f, 0, SEEK_END) != 0) return 0;
  off_t end = ftello(f);
  fseeko(f, pos, SEEK_SET);
  return end < 0 ? 0 : static_cast<uint64_t>(end);
}

}  // namespace

void vx_set_zip_read_fault_hook(VxZipReadFaultHook hook) { g_readFault = hook; }

void* unzOpenFile(FILE* file) {
  if (!file) return nullptr;
  ArchiveFile* a = static_cast<ArchiveFile*>(vx_malloc(sizeof(ArchiveFile)));
  if (!a) {
    // The file is owned from the call on, so it is closed here too and callers never close it
    // after a failure.
    std::fclose(file);
    return nullptr;
  }
  *a = {file, false};
  zlib_filefunc64_def funcs = {OpenFile, ReadFile, WriteFile, TellFile, SeekFile, CloseFile, TestError, nullptr};
  return unzOpen2_64(a, &funcs);
}

VxDataReaderZip::VxDataReaderZip() : m_handle(nullptr), m_archiveLength(0) {
  m_sequential = 1;
  m_name[0] = 0;
}

VxDataReaderZip::~VxDataReaderZip() { Close(); }

bool VxDataReaderZip::Valid() const { return m_handle && m_handle != kSuspended; }

// The path is stored only when the file opened.
void* VxDataReaderZip::OpenPath(const vxchar* path) {
  FILE* f = path && path[0] ? VxResultOf([&] { return vxwfopen(path, u"rb"); }, static_cast<FILE*>(nullptr)) : nullptr;
  if (!f) return nullptr;
  // Reopen passes m_path's own buffer, which must not be assigned to itself; any other path is
  // copied, and running out of memory there fails the open.
  if (path != m_path.c_str() && !VxResultOf([&] { return m_path = path, true; }, false)) {
    std::fclose(f);
    return nullptr;
  }
  // Measured at every open, because the file may have changed since the last one.
  m_archiveLength = FileLength(f);
  return unzOpenFile(f);
}

// Unlike Reopen, a failure leaves the handle null, so later requests fail without trying again.
int VxDataReaderZip::Open(const vxchar* path) {
  Close();
  m_handle = OpenPath(path);
  return m_handle != nullptr;
}

// A failed reopen leaves the archive marked for the next request to try
// again, rather than closed for good.
int VxDataReaderZip::Reopen() {
  if (Valid()) unzClose(m_handle);
  m_handle = kSuspended;
  unzFile h = OpenPath(m_path.c_str());
  if (!h) return 0;
  m_handle = h;
  return 1;
}

void VxDataReaderZip::Close() {
  if (Valid()) unzClose(m_handle);
  m_handle = nullptr;
}

void VxDataReaderZip::Suspend(int error) {
  // Other codes, such as the end of the entry list or a bad checksum, concern an entry and leave
  // the archive open.
  if (error != UNZ_ERRNO || !Valid()) return;
  unzClose(m_handle);
  m_handle = kSuspended;
}

// Makes the named entry the archive's current one; 1 when found.
int VxDataReaderZip::Locate(const char* name) {
  if (m_handle == kSuspended && !Reopen()) return 0;
  if (!m_handle || !name) return 0;
  int r = unzLocateFile(m_handle, name, 0);
  if (r == UNZ_ERRNO) {
    // One retry on a fresh handle. If the reopen fails, the handle is already suspended and the
    // Suspend below does nothing.
    r = Reopen() ? unzLocateFile(m_handle, name, 0) : UNZ_ERRNO;
  }
  if (r != UNZ_OK) {
    Suspend(r);
    return 0;
  }
  return 1;
}

int VxDataReaderZip::OpenCurrent(int, const char* name, uint32_t, uint32_t) {
  NewEntry();
  if (!Locate(name)) return 0;
  unz_file_info info;
  int r = unzGetCurrentFileInfo(m_handle, &info, nullptr, 0, nullptr, 0, nullptr, 0);
  if (r == UNZ_OK) r = unzOpenCurrentFile(m_handle);
  if (r != UNZ_OK) {
    Suspend(r);
    return 0;
  }
  return 1;
}

void VxDataReaderZip::CloseCurrent() {
  NewEntry();
  if (Valid()) unzCloseCurrentFile(m_handle);
}

int VxDataReaderZip::ReadCurrent(void* buf, uint32_t n, uint32_t* got, int*) {
  *got = 0;
  if (!Valid()) return 0;
  int r = unzReadCurrentFile(m_handle, buf, n);
  if (r < 0) {
    Suspend(r);
    return 0;
  }
  *got = static_cast<uint32_t>(r);
  return 1;
}

// The uncompressed size of the current entry, when the archive could hold
// it: stored entries exactly their packed size, deflated ones within the
// deflate ratio, packed data within the archive.
namespace {

int PlausibleSize(unzFile h, unz_file_info* info, uint64_t archive) {
  if (unzGetCurrentFileInfo(h, info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return 0;
  uint64_t packed = info->compressed_size, size = info->uncompressed_size;
  // Packed size is bounded by the archive first, which keeps the ratio product small. For example,
  // 100 packed bytes may claim up to 100 * 1032 + 64 = 103264; methods other than stored and
  // deflated are refused.
  bool fits = packed <= archive && size <= UINT32_MAX &&
              ((info->compression_method == 0 && size == packed) ||
               (info->compression_method == Z_DEFLATED && size <= packed * kMaxDeflateRatio + 64));
  if (!fits) trace("zip entry claims %llu bytes from %llu", static_cast<unsigned long long>(size),
                   static_cast<unsigned long long>(packed));
  return fits;
}

}  // namespace

int VxDataReaderZip::GetSizeCurrent(uint32_t* size) {
  unz_file_info info;
  if (!Valid() || !PlausibleSize(m_handle, &info, m_archiveLength)) return 0;
  *size = static_cast<uint32_t>(info.uncompressed_size);
  return 1;
}

int VxDataReaderZip::Extract(int, const char* name, uint32_t, uint32_t, cMemStruct* out, bool addZero,
                             uint32_t* stamp) {
  if (stamp) *stamp = 0;
  NewEntry();
  out->reset();
  unz_file_info info;
  // The claimed size is checked before VxEntryRoom takes memory for it.
  if (!Locate(name) || !PlausibleSize(m_handle, &info, m_archiveLength)) return 0;
  uint32_t size = static_cast<uint32_t>(info.uncompressed_size);
  unsigned char* p = nullptr;
  if (!VxEntryRoom(out, size, addZero ? 2 : 0, &p)) return 0;
  int r = unzOpenCurrentFile(m_handle);
  if (r != UNZ_OK) {
    Suspend(r);
    return 0;
  }
  // An empty entry needs no read, but is still opened and closed like the others.
  int got = size ? unzReadCurrentFile(m_handle, p, size) : 0;
  // Closing checks the entry's CRC once all of it was read.
  int closed = got >= 0 ? unzCloseCurrentFile(m_handle) : UNZ_OK;
  if (got < 0) Suspend(got);
  if (got != static_cast<int>(size) || closed != UNZ_OK) return 0;
  if (stamp) *stamp = static_cast<uint32_t>(info.dosDate);
  return 1;
}

int VxDataReaderZip::Extract(int kind, const char* name, uint32_t offset, uint32_t length, cBinaryFile* out) {
  if (!OpenCurrent(kind, name, offset, length)) return 0;
  unsigned char* chunk = static_cast<unsigned char*>(vx_malloc(kCopyChunk));
  // The loop ends well when a read succeeds with 0 bytes: an entry of 2500000 bytes comes as
  // 1048576, 1048576, 402848, then 0. On a failure, pieces already written stay in out.
  int ok = chunk != nullptr;
  uint32_t got = 0;
  while (ok && (ok = ReadCurrent(chunk, kCopyChunk, &got, nullptr)) && got) ok = out->write(chunk, got);
  vx_free(chunk);
  CloseCurrent();
  return ok;
}

int VxDataReaderZip::Walked(int moved, const char** name) {
  *name = m_name;
  // Emptied first, so after a failure or at the end of the list the caller's name points to an
  // empty string.
  m_name[0] = 0;
  if (moved != UNZ_OK) {
    Suspend(moved);
    return 0;
  }
  unz_file_info info;
  // minizip is told 256 of the 257 bytes, leaving one for the terminator: a 300-byte name is cut
  // to 256 and ended at index 256.
  int r = unzGetCurrentFileInfo(m_handle, &info, m_name, sizeof(m_name) - 1, nullptr, 0, nullptr, 0);
  if (r != UNZ_OK) {
    m_name[0] = 0;
    Suspend(r);
    return 0;
  }
  // minizip leaves a name of the buffer's full size unterminated.
  m_name[info.size_filename < sizeof(m_name) - 1 ? info.size_filename : sizeof(m_name) - 1] = 0;
  return 1;
}

int VxDataReaderZip::FirstFile(const char** name) {
  if (m_handle == kSuspended && !Reopen()) return 0;
  return Walked(m_handle ? unzGoToFirstFile(m_handle) : UNZ_PARAMERROR, name);
}

int VxDataReaderZip::NextFile(const char** name) {
  // A suspended archive is not reopened here, since a new handle has lost the place in the walk;
  // the walk ends with 0 and must restart at FirstFile.
  return Walked(Valid() ? unzGoToNextFile(m_handle) : UNZ_PARAMERROR, name);
}
