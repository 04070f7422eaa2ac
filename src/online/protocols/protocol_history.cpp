/*
 * Appends time-stamped lines to a text log in the documents folder and cuts a long log to its tail
 * when opening it. Opens are counted, and the one that finds no stream does the disk work:
 * recover, trim, end a torn last line, stay open for appending. A line is formatted on the
 * caller's stack without the lock, which is then taken for the write and flush. That lock is a
 * single mutex for the whole process, shared by all history objects. The protocol sink turns a
 * step and its error code into one such line, which reaches the file only between an open and its
 * close.
 */
#include "online/protocols/protocol_history.h"

#include <cstdarg>
#include <mutex>

#include "foundation/storage/durable_file.h"
#include "foundation/storage/wide_file.h"
#include "foundation/text/text_convert.h"
#include "foundation/text/wide_printf.h"
#include "foundation/time/local_clock.h"
#include "foundation/diagnostics/trace.h"
#include "online_links/server_protocol.h"
#include "platform/folders.h"

namespace {

// Recursive, so a thread already holding it through the public Lock can still call Open, Close or
// WriteLine, which take it again.
std::recursive_mutex g_lock;

constexpr vxchar kFileName[] = u"History.txt";
constexpr vxchar kTempSuffix[] = u".tmp";
constexpr long kBlock = 4096;

// The 5 units are ".tmp" with its terminator. The copy runs before that check, so path itself must
// fit in VX_PATH_UNITS.
bool TempPath(const vxchar* path, vxchar* out) {
  unsigned n = 0;
  for (; path[n]; ++n) out[n] = path[n];
  if (n == 0 || n + 5 > VX_PATH_UNITS) return false;
  for (unsigned i = 0; i < 5; ++i) out[n + i] = kTempSuffix[i];
  return true;
}

// Leaves the position at the end of the file, so callers seek again before reading; -1 means the
// size is unknown.
long FileSize(FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  return std::ftell(f);
}

// Keeps the last kTrimTo bytes through the durable replace: a failure or a
// kill leaves the whole old file or the cut one, never none.
void TrimIfLong(const vxchar* path) {
  vxchar temp[VX_PATH_UNITS];
  if (!TempPath(path, temp) || !VxDurableRecover(temp, path)) return;
  FILE* in = vxwfopen(path, u"rb");
  if (!in) return;
  const long size = FileSize(in);
  // A failed size (-1) also leaves here, being below the limit. A file of 70000 bytes is read from
  // offset 4465, so its first kept line may be a partial one. The 4095 bytes between the two
  // limits spare the next opens another cut.
  if (size <= CHistoryFile::kTrimAbove || std::fseek(in, size - CHistoryFile::kTrimTo, SEEK_SET) != 0) {
    std::fclose(in);
    return;
  }
  FILE* out = VxDurableBegin(temp, path);
  bool ok = out != nullptr;
  char block[kBlock];
  for (size_t n; ok && (n = std::fread(block, 1, sizeof block, in)) > 0;) ok = VxDurableWrite(out, block, n, path);
  // fread returns 0 both at the end and on an error; without this test a half-read file would
  // replace the whole one.
  ok = ok && !std::ferror(in);
  std::fclose(in);
  if (!out) return;
  if (!ok) {
    VxDurableAbort(out, temp);
    trace("History.txt: not cut, the copy failed");
    return;
  }
  if (!VxDurableCommit(out, temp, path)) trace("History.txt: not cut, the replace failed");
}

// A kill may have torn the last line: the next one starts on a line of its
// own.
void EndTornLine(FILE* f) {
  const long size = FileSize(f);
  if (size <= 0 || std::fseek(f, size - 1, SEEK_SET) != 0) return;
  const int last = std::fgetc(f);
  // C requires a positioning call between a read and a write on an update stream, so this seek
  // must stay even though the stream appends.
  std::fseek(f, 0, SEEK_END);
  if (last != '\n') std::fputs("\r\n", f);
}

}  // namespace

void CHistoryFile::Lock(const char*, int) { g_lock.lock(); }
void CHistoryFile::UnLock(const char*, int) { g_lock.unlock(); }

// Trims the file and leaves its mark even if no session follows. When the open fails, the write
// and the close both return at once.
CHistoryFile::CHistoryFile(bool writePrefix) : m_writePrefix(writePrefix) {
  Open(nullptr);
  WriteLine(nullptr, u"START HISTORY");
  Close();
}

CHistoryFile::~CHistoryFile() {
  if (m_file) std::fclose(m_file);
}

bool CHistoryFile::OpenFile() {
  vxchar path[VX_PATH_UNITS];
  AddDocumentsFolder(path, kFileName);
  if (path[0] == 0) return false;
  // Trimming replaces the file on disk, so it must come before the append stream is opened on it.
  TrimIfLong(path);
  // Binary mode keeps the written CR LF as it is; the "+" lets EndTornLine read the last byte.
  m_file = vxwfopen(path, u"a+b");
  if (!m_file) {
    trace("History.txt: cannot be opened for appending");
    return false;
  }
  EndTornLine(m_file);
  return true;
}

bool CHistoryFile::Open(const vxchar* session) {
  Lock(__FILE__, __LINE__);
  // A failed open leaves the count alone, and a later Close then finds nothing open and does
  // nothing.
  if (m_open || m_file || OpenFile()) {
    m_open = true;
    ++m_openCount;
  }
  const bool open = m_open;
  UnLock(__FILE__, __LINE__);
  if (open && session) {
    SYSTEMTIME now;
    VXGetLocalTime(&now);
    WriteLine(nullptr, u"");
    WriteLine(nullptr, u"START SESSION: %s %04d-%02d-%02d", session, int(now.wYear), int(now.wMonth),
              int(now.wDay));
  }
  return open;
}

bool CHistoryFile::Close() {
  if (!m_open) return true;
  Lock(__FILE__, __LINE__);
  if (--m_openCount <= 0) {
    m_openCount = 0;
    std::fclose(m_file);
    m_file = nullptr;
    m_open = false;
  }
  UnLock(__FILE__, __LINE__);
  return true;
}

bool CHistoryFile::WriteLine(const vxchar* prefix, const vxchar* format, ...) {
  if (!m_open) return false;
  // The 3 extra units hold CR, LF and the terminator: with at clamped to 1024 they land on 1024,
  // 1025 and 1026, the last index.
  vxchar line[kLineUnits + 3];
  SYSTEMTIME now;
  VXGetLocalTime(&now);
  // The count returned is taken to include the terminator, hence the - 1: "09:05:07 " gives 10 and
  // at becomes 9. A prefix "HANGUP" and its space then move it to 16.
  int at = vxswprintf(line, u"%02d:%02d:%02d ", int(now.wHour), int(now.wMinute), int(now.wSecond)) - 1;
  if (m_writePrefix && prefix && prefix[0]) {
    const int room = kLineUnits - at;
    at += vxswprintf(line + at, u"%.*s ", room > 1 ? room - 1 : 0, prefix) - 1;
    if (at > kLineUnits) at = kLineUnits;
  }
  va_list args;
  va_start(args, format);
  const int made = vxvsnwprintf(line + at, size_t(kLineUnits - at + 1), format, args);
  va_end(args);
  if (made > 0) at += made - 1;
  if (at > kLineUnits) at = kLineUnits;
  line[at] = u'\r';
  line[at + 1] = u'\n';
  line[at + 2] = 0;
  char narrow[kLineUnits + 3];
  if (Wide2Char(line, narrow, int(sizeof narrow)) < 0) return false;
  Lock(__FILE__, __LINE__);
  // m_file is tested again under the lock, since another thread may have closed the file while the
  // line was being built. The flush hands the line to the system before returning, so a later kill
  // does not lose it.
  const bool ok = m_file && std::fputs(narrow, m_file) >= 0 && std::fflush(m_file) == 0;
  UnLock(__FILE__, __LINE__);
  return ok;
}

VXProtocolHistory::VXProtocolHistory(bool writePrefix) : m_file(new CHistoryFile(writePrefix)) {}

VXProtocolHistory::~VXProtocolHistory() {
  // Gives back one open; any opens still counted are ended by the file object's destructor.
  m_file->Close();
  delete m_file;
}

void VXProtocolHistory::OpenHistory(const vxchar* session) { m_file->Open(session); }
void VXProtocolHistory::CloseHistory() { m_file->Close(); }

void VXProtocolHistory::DoWriteHistory(const vxchar* prefix, const vxchar* text, int number, int err) {
  if (err == 0) {
    m_file->WriteLine(prefix, u"%s %d ok", text ? text : u"", number);
    return;
  }
  const VXString why = GetSrvProtErrorCodeString(err);
  m_file->WriteLine(prefix, u"%s %d - failed (%s)", text ? text : u"", number, why.c_str());
}
