/*
 * Keeps one path, 8-bit or 16-bit, together with one stdio handle, and writes either straight to
 * the file or to a temporary that takes the target's place on close. The path sits in a record
 * array whose element size tells its kind; path edits copy it out, change the copy and store it
 * back. The open and create calls pass through one helper that stores the path and then starts a
 * plain open or a safe write. A safe write is settled only in close, so the result of close
 * decides whether the save succeeded. The section calls build on positioning, read and write, and
 * record offsets and counts for a later read.
 */
#include "foundation/storage/binary_file.h"

#include <cstring>
#include <string>

#include "foundation/text/code_converter.h"
#include "foundation/storage/durable_file.h"
#include "foundation/checksums/simple_scrambler.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/wide_file.h"

namespace {

template <class T>
using PathText = std::basic_string<T, std::char_traits<T>, vx_allocator<T>>;

const unsigned kPathStep = 64;
const unsigned kCodePage1251 = 1251;
// Stands for "no extension"; 0 cannot, since a name such as ".cfg" has its dot at index 0.
const size_t kNone = static_cast<size_t>(-1);

template <class T>
bool IsSlash(T c) { return c == '/' || c == '\\'; }
template <class T>
bool IsSeparator(T c) { return IsSlash(c) || c == ':'; }

template <class T>
size_t TextLength(const T* s) {
  size_t n = 0;
  while (s && s[n]) ++n;
  return n;
}

// Start of the last component: just after the last colon, slash or backslash.
template <class T>
size_t ComponentStart(const PathText<T>& p) {
  // Scans backwards and returns the index after the separator: "data/map.bin" gives 5, "c:map.bin"
  // gives 2, and a bare name gives 0.
  for (size_t i = p.size(); i > 0; --i)
    if (IsSeparator(p[i - 1])) return i;
  return 0;
}

// Index of the extension's dot within the last component, kNone without one.
template <class T>
size_t ExtensionDot(const PathText<T>& p) {
  size_t start = ComponentStart(p);
  // Stops at the start of the last component, so the dot in "v1.2/map" is not taken for an
  // extension. With several dots the last one wins: "a.tar.gz" gives 5.
  for (size_t i = p.size(); i > start; --i)
    if (p[i - 1] == '.') return i - 1;
  return kNone;
}

// Unlike ComponentStart this does not stop at a colon, so "c:map.bin" gives 0 and changing its
// file name replaces the whole text.
template <class T>
size_t LastSlashEnd(const PathText<T>& p) {
  for (size_t i = p.size(); i > 0; --i)
    if (IsSlash(p[i - 1])) return i;
  return 0;
}

// Copies the stored path out as text. An element size other than that of T means the path is of
// the other kind, which reads as empty here, just like no path at all.
template <class T>
PathText<T> PathFrom(const cMemStruct& m) {
  if (m.getElemSize() != sizeof(T) || m.getCount() == 0) return PathText<T>();
  unsigned count = 0;
  const T* p = reinterpret_cast<const T*>(m.getAll(&count));
  // The stored count includes the terminator, which the text must not carry.
  return PathText<T>(p, count - 1);
}

// Replaces m with the text and its terminator, records of sizeof(T) bytes.
template <class T>
const T* StoreText(cMemStruct* m, const T* text, size_t n) {
  // The fresh array sets the element size to that of T, so storing a text also sets which kind of
  // path m holds. Callers pass a copy, not a pointer into m, because the records of m are replaced
  // before the text is copied in.
  cMemStruct fresh(sizeof(T), kPathStep);
  m->moveFrom(&fresh);
  T* out = reinterpret_cast<T*>(m->addEx(static_cast<unsigned>(n + 1)));
  if (!out) return nullptr;
  if (n) std::memcpy(out, text, n * sizeof(T));
  out[n] = 0;
  return out;
}

template <class T>
const T* StoreText(cMemStruct* m, const PathText<T>& text) {
  return StoreText(m, text.data(), text.size());
}

// Puts an underscore before the extension, in the same folder: "data/map.bin" becomes
// "data/map._bin".
template <class T>
int BuildTmpPath(const PathText<T>& p, T* out, int size) {
  size_t folder = ComponentStart(p);
  size_t dot = ExtensionDot(p);
  // A path needs a folder, a name and a non-empty extension; "map.bin", "data/.bin" and
  // "data/map." are all refused.
  if (!out || folder == 0 || dot == kNone || dot == folder || dot + 1 == p.size()) return 0;
  size_t name = dot - folder;
  size_t ext = p.size() - dot - 1;
  // Signed 64-bit, so that the subtractions below go negative for a short buffer instead of
  // wrapping to a large number.
  int64_t room = size;
  // For "data/map.bin" the folder takes 5 units, the name 3 and the extension 3. The result has 13
  // units and a terminator, and the last test asks for a size of at least 15.
  if (room - static_cast<int64_t>(folder) < 4 || room - static_cast<int64_t>(folder + name) < 4 ||
      room - static_cast<int64_t>(folder + name + 2 + ext) < 2)
    return 0;
  PathText<T> tmp = p.substr(0, dot);
  tmp.push_back('.');
  tmp.push_back('_');
  tmp.append(p, dot + 1, ext);
  std::memcpy(out, tmp.c_str(), (tmp.size() + 1) * sizeof(T));
  return 1;
}

}  // namespace

cBinaryFile::cBinaryFile()
    : m_handle(nullptr), m_path(1, kPathStep), m_scratch(1, kPathStep), m_safe(0), m_safeFailed(false) {
  SetRightSeparator(1);
}

cBinaryFile::cBinaryFile(const vxchar* path, int addSlash) : cBinaryFile() { setFileNameU(path, addSlash); }

cBinaryFile::cBinaryFile(const char* path, int addSlash) : cBinaryFile() { setFileNameS(path, addSlash); }

// Takes over only the path. The handle and a safe write under way stay with the other object, and
// the separator starts as the forward slash again.
cBinaryFile::cBinaryFile(cBinaryFile* other) : cBinaryFile() {
  if (other->isWide()) setFileNameU(other->getPathU(), 0);
  if (other->isNarrow()) setFileNameS(other->getPathS(), 0);
}

// Destroying the object in the middle of a safe write commits it, with no result to look at. Call
// abort first to drop the data.
cBinaryFile::~cBinaryFile() { close(); }

// Both kinds of separator are kept in step. The choice affects only slashes added later; those
// already in the path stay as they are.
void cBinaryFile::SetRightSeparator(int forward) {
  m_narrowSep[0] = forward ? '/' : '\\';
  m_narrowSep[1] = 0;
  m_wideSep[0] = static_cast<vxchar>(m_narrowSep[0]);
  m_wideSep[1] = 0;
}

// Closes the current file before the path changes, which commits a safe write under way. A null or
// empty path clears the stored one.
void cBinaryFile::setFileNameU(const vxchar* path, int addSlash) {
  close();
  // The text is copied before m_path is replaced, so a pointer from getPathU of this same object
  // may be passed in.
  PathText<vxchar> p(path ? path : u"");
  if (p.empty()) {
    m_path.reset();
    return;
  }
  if (addSlash && !IsSlash(p.back())) p.push_back(m_wideSep[0]);
  StoreText(&m_path, p);
}

void cBinaryFile::setFileNameS(const char* path, int addSlash) {
  close();
  PathText<char> p(path ? path : "");
  if (p.empty()) {
    m_path.reset();
    return;
  }
  if (addSlash && !IsSlash(p.back())) p.push_back(m_narrowSep[0]);
  StoreText(&m_path, p);
}

const vxchar* cBinaryFile::getPathU() const {
  return isWide() ? reinterpret_cast<const vxchar*>(m_path.getAll(nullptr)) : nullptr;
}

const char* cBinaryFile::getPathS() const {
  return isNarrow() ? reinterpret_cast<const char*>(m_path.getAll(nullptr)) : nullptr;
}

namespace {

template <class T>
PathText<T> FolderOf(const PathText<T>& p) {
  return p.substr(0, ComponentStart(p));
}

template <class T>
PathText<T> NameOf(const PathText<T>& p) {
  size_t start = ComponentStart(p);
  size_t dot = ExtensionDot(p);
  return p.substr(start, dot == kNone ? PathText<T>::npos : dot - start);
}

template <class T>
PathText<T> NameExtOf(const PathText<T>& p) {
  return p.substr(ComponentStart(p));
}

}  // namespace

// The six getters here share m_scratch, so a result lasts only until the next of these calls on
// the object; copy it before asking for another part. Each returns null when the path is of the
// other kind.
const vxchar* cBinaryFile::getFolderU() { return isWide() ? StoreText(&m_scratch, FolderOf(PathFrom<vxchar>(m_path))) : nullptr; }
const char* cBinaryFile::getFolderS() { return isNarrow() ? StoreText(&m_scratch, FolderOf(PathFrom<char>(m_path))) : nullptr; }
const vxchar* cBinaryFile::getFileNameW() { return isWide() ? StoreText(&m_scratch, NameOf(PathFrom<vxchar>(m_path))) : nullptr; }
const char* cBinaryFile::getFileNameS() { return isNarrow() ? StoreText(&m_scratch, NameOf(PathFrom<char>(m_path))) : nullptr; }
const vxchar* cBinaryFile::getFileNameExtW() { return isWide() ? StoreText(&m_scratch, NameExtOf(PathFrom<vxchar>(m_path))) : nullptr; }
const char* cBinaryFile::getFileNameExtS() { return isNarrow() ? StoreText(&m_scratch, NameExtOf(PathFrom<char>(m_path))) : nullptr; }

// Points into the stored path, at the dot, and not into m_scratch: it outlasts the getters above
// but not a change of the path.
const vxchar* cBinaryFile::getFileExtW() const {
  const vxchar* p = getPathU();
  size_t dot = p ? ExtensionDot(PathFrom<vxchar>(m_path)) : kNone;
  return dot == kNone ? nullptr : p + dot;
}

const char* cBinaryFile::getFileExtS() const {
  const char* p = getPathS();
  size_t dot = p ? ExtensionDot(PathFrom<char>(m_path)) : kNone;
  return dot == kNone ? nullptr : p + dot;
}

// The extension brings its own dot: "data/map.bin" with ".bak" becomes "data/map.bak". Null or
// empty text strips the extension, and a path without one just gets the text appended.
const vxchar* cBinaryFile::changeFileExtW(const vxchar* ext) {
  close();
  if (isNarrow()) return nullptr;
  PathText<vxchar> p = PathFrom<vxchar>(m_path);
  size_t dot = ExtensionDot(p);
  if (dot != kNone) p.resize(dot);
  p.append(ext ? ext : u"");
  return StoreText(&m_path, p);
}

const char* cBinaryFile::changeFileExtS(const char* ext) {
  close();
  if (isWide()) return nullptr;
  PathText<char> p = PathFrom<char>(m_path);
  size_t dot = ExtensionDot(p);
  if (dot != kNone) p.resize(dot);
  p.append(ext ? ext : "");
  return StoreText(&m_path, p);
}

// A path of the other kind without any slash is simply replaced by the name.
const vxchar* cBinaryFile::changeFileNameW(const vxchar* name) {
  close();
  PathText<vxchar> p = PathFrom<vxchar>(m_path);
  if (isNarrow() && LastSlashEnd(PathFrom<char>(m_path)) > 0) return nullptr;
  // Keeps everything through the last slash: "data/map.bin" with "x.bin" becomes "data/x.bin".
  p.resize(LastSlashEnd(p));
  p.append(name ? name : u"");
  return StoreText(&m_path, p);
}

const char* cBinaryFile::changeFileNameS(const char* name) {
  close();
  PathText<char> p = PathFrom<char>(m_path);
  if (isWide() && LastSlashEnd(PathFrom<vxchar>(m_path)) > 0) return nullptr;
  p.resize(LastSlashEnd(p));
  p.append(name ? name : "");
  return StoreText(&m_path, p);
}

// Works on either kind of path but can return only a 16-bit one, so null is also the answer after
// an 8-bit path was extended. An empty path gets no slash.
const vxchar* cBinaryFile::addLastSlash() {
  if (isNarrow()) {
    PathText<char> p = PathFrom<char>(m_path);
    if (!p.empty() && !IsSlash(p.back())) StoreText(&m_path, p + m_narrowSep[0]);
    return nullptr;
  }
  if (!isWide()) return nullptr;
  PathText<vxchar> p = PathFrom<vxchar>(m_path);
  return p.empty() || IsSlash(p.back()) ? getPathU() : StoreText(&m_path, p + m_wideSep[0]);
}

// The part replaces whatever follows the last slash: "data/" with "sub" becomes "data/sub/", and
// so does "data/map". The path must therefore end in a slash for the part to be added below it.
const vxchar* cBinaryFile::appendToPathW(const vxchar* part) {
  if (!changeFileNameW(part)) return nullptr;
  return addLastSlash();
}

const char* cBinaryFile::appendToPathS(const char* part) {
  if (!changeFileNameS(part)) return nullptr;
  addLastSlash();
  return getPathS();
}

int cBinaryFile::MakeTmpPathU(vxchar* out, int size) const {
  return isWide() ? BuildTmpPath(PathFrom<vxchar>(m_path), out, size) : 0;
}

int cBinaryFile::MakeTmpPathS(char* out, int size) const {
  return isNarrow() ? BuildTmpPath(PathFrom<char>(m_path), out, size) : 0;
}

int cBinaryFile::openMode(const char* mode) {
  close();
  // Covers "rb" and "r+b", and has to come before the file is opened. The modes that start with w
  // or a skip it.
  if (mode[0] == 'r') recoverSafeWrite();
  if (isNarrow()) {
    m_handle = std::fopen(getPathS(), mode);
  } else if (isWide()) {
    vxchar wideMode[8] = {0};
    // Copies at most 7 characters, so the last unit stays zero and ends the mode.
    for (size_t i = 0; mode[i] && i + 1 < sizeof(wideMode) / sizeof(wideMode[0]); ++i) wideMode[i] = mode[i];
    m_handle = vxwfopen(getPathU(), wideMode);
  }
  return m_handle ? 1 : 0;
}

template <class T>
int cBinaryFile::openAs(const T* path, const char* mode, bool safe) {
  // A path that cannot be stored or converted for want of memory is one
  // more failure to open.
  return VxFailOnNoMemory("open a file", [&] {
    // A null path reopens the one already stored. In the safe case the mode is not used.
    if (path) setPath(path);
    return safe ? beginSafe() : openMode(mode);
  });
}

void cBinaryFile::setPath(const vxchar* path) { setFileNameU(path, 0); }
void cBinaryFile::setPath(const char* path) { setFileNameS(path, 0); }

int cBinaryFile::openW(const vxchar* path) { return openAs(path, "rb", false); }
int cBinaryFile::openS(const char* path) { return openAs(path, "rb", false); }
int cBinaryFile::openChangeW(const vxchar* path) { return openAs(path, "r+b", false); }
int cBinaryFile::openChangeS(const char* path) { return openAs(path, "r+b", false); }
int cBinaryFile::openAppendW(const vxchar* path) { return openAs(path, "a+b", false); }
int cBinaryFile::openAppendS(const char* path) { return openAs(path, "a+b", false); }
int cBinaryFile::createW(const vxchar* path, bool safe) { return openAs(path, "w+b", safe); }
int cBinaryFile::createS(const char* path, bool safe) { return openAs(path, "w+b", safe); }

// Both entries form the temporary path in the kind of the stored path; an
// 8-bit pair is taken to 16-bit text from code page 1251 for the replace.
bool cBinaryFile::safePaths(VXString* temp, VXString* target) const {
  const int kTmpUnits = 512;  // paths hold at most 255 units
  if (isWide()) {
    vxchar tmp[kTmpUnits];
    if (!MakeTmpPathU(tmp, kTmpUnits)) return false;
    *temp = tmp;
    *target = getPathU();
    return true;
  }
  char tmp[kTmpUnits];
  // A path for which no temporary can be formed ends here, so a safe create needs a path with a
  // folder and an extension.
  if (!isNarrow() || !MakeTmpPathS(tmp, kTmpUnits)) return false;
  cConvSU conv;
  *temp = conv.SStrToUStr(kCodePage1251, tmp, 0);
  *target = conv.SStrToUStr(kCodePage1251, getPathS(), 0);
  return true;
}

int cBinaryFile::beginSafe() {
  close();
  // Both paths are kept in members because write and close need them long after this call.
  if (!safePaths(&m_safeTemp, &m_safeTarget)) return 0;
  m_handle = VxDurableBegin(m_safeTemp.c_str(), m_safeTarget.c_str());
  if (!m_handle) return 0;
  // Set only once there is a handle, so that after a failed start close finds nothing to commit.
  m_safe = 1;
  m_safeFailed = false;
  return 1;
}

// A safe write stopped before its rename may leave the temporary alone: an
// unfinished save, which the reader deletes rather than reads.
// Without memory for the paths the temporary simply stays until a later open
// (it is never read either way).
void cBinaryFile::recoverSafeWrite() {
  VxFailOnNoMemory("look for an unfinished save", [&] {
    VXString temp, target;
    if (safePaths(&temp, &target)) VxDurableRecover(temp.c_str(), target.c_str());
    return 1;
  });
}

// The handle is taken off the object before anything else, so whatever the
// commit meets the file is closed exactly once; the commit itself neither
// allocates nor throws.
int cBinaryFile::close() {
  FILE* f = m_handle;
  const bool safe = m_safe != 0;
  const bool failed = m_safeFailed;
  m_handle = nullptr;
  m_safe = 0;
  m_safeFailed = false;
  if (!f) return 1;
  if (!safe) {
    std::fclose(f);
    return 1;
  }
  // One failed write spoils the whole save: it is aborted here and never reaches the commit, even
  // if later writes went through.
  if (failed) {
    VxDurableAbort(f, m_safeTemp.c_str());
    return 0;
  }
  return VxDurableCommit(f, m_safeTemp.c_str(), m_safeTarget.c_str()) ? 1 : 0;
}

// For a safe write the failure mark steers close to its abort branch. A plain file is just closed,
// and what was written to it stays.
void cBinaryFile::abort() {
  if (m_safe) m_safeFailed = true;
  close();
}

// The object takes the handle over and closes it later as a plain file, since the close here has
// cleared the safe state.
void cBinaryFile::attach(FILE* f) {
  close();
  m_handle = f;
}

// The caller must close the handle from now on. After a detach from a safe write this object
// neither commits nor aborts it.
FILE* cBinaryFile::detach() {
  FILE* f = m_handle;
  m_handle = nullptr;
  m_safe = 0;
  return f;
}

int cBinaryFile::write(const void* p, unsigned n) {
  if (!m_handle) return 0;
  if (m_safe) {
    // The mark stays set, so after one failure each later write of this save returns 0 too.
    if (!VxDurableWrite(m_handle, p, n, m_safeTarget.c_str())) m_safeFailed = true;
    return m_safeFailed ? 0 : 1;
  }
  return n == 0 || std::fwrite(p, 1, n, m_handle) == n ? 1 : 0;
}

// May return fewer bytes than asked for, at the end of the file or on an error; 0 also stands for
// no open file.
unsigned cBinaryFile::read(void* p, unsigned n) {
  return m_handle && n ? static_cast<unsigned>(std::fread(p, 1, n, m_handle)) : 0;
}

// Zero bytes count as success, which lets readAll accept an empty file.
int cBinaryFile::readTestLength(void* p, unsigned n) { return read(p, n) == n ? 1 : 0; }

int cBinaryFile::positFromBeg(unsigned off) {
  return m_handle && fseeko(m_handle, static_cast<off_t>(off), SEEK_SET) == 0 ? 1 : 0;
}

// The offset counts from the end, so a negative one moves back into the file: -4 leaves the last 4
// bytes to read.
int cBinaryFile::positFromEnd(int off) {
  return m_handle && fseeko(m_handle, static_cast<off_t>(off), SEEK_END) == 0 ? 1 : 0;
}

long cBinaryFile::getPosition() { return m_handle ? static_cast<long>(ftello(m_handle)) : -1; }

// Seeks to the end and back, so the caller's position is kept. Returns -1 without an open file,
// which the check of the position catches before the handle is used.
long cBinaryFile::getLength() {
  long pos = getPosition();
  if (pos < 0 || fseeko(m_handle, 0, SEEK_END) != 0) return -1;
  long length = getPosition();
  fseeko(m_handle, static_cast<off_t>(pos), SEEK_SET);
  return length;
}

void cBinaryFile::flush() {
  if (m_handle) std::fflush(m_handle);
}

int cBinaryFile::formatWrite(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int r = formatWriteV(format, args);
  va_end(args);
  return r;
}

int cBinaryFile::formatWriteV(const char* format, va_list args) {
  if (!m_handle || !format) return 0;
  int n = std::vfprintf(m_handle, format, args);
  // Formatted text bypasses VxDurableWrite, so a failure has to be marked here for close to see
  // it. Empty output returns 0 as well, but does not spoil the save.
  if (n < 0 && m_safe) m_safeFailed = true;
  return n > 0 ? 1 : 0;
}

// Uses the open file if there is one and leaves it open; otherwise opens the stored path for
// reading and closes it again, after a failure too.
int cBinaryFile::readAll(cMemStruct* m, int terminate) {
  bool opened = !m_handle;
  if (opened && !openMode("rb")) return 0;
  long length = getLength();
  // One extra record takes a partial last one, the other leaves room for a whole terminator. With
  // 10 bytes and 4-byte elements this gives 10 / 4 + 2 = 4 records, so 6 bytes follow the content.
  uint64_t records = length < 0 ? 0 : static_cast<uint64_t>(length) / m->getElemSize() + 2;
  unsigned char* buf = length >= 0 && records <= UINT32_MAX ? m->addEx(static_cast<unsigned>(records)) : nullptr;
  int ok = buf && positFromBeg(0) && readTestLength(buf, static_cast<unsigned>(length));
  // Everything after the content is zeroed, so the terminator is whole even
  // when the length is not a multiple of the element size.
  if (ok && terminate) std::memset(buf + length, 0, records * m->getElemSize() - length);
  if (opened) close();
  return ok;
}

// Stores the position before writing as the section's offset. Offsets are kept in 32 bits, so a
// start beyond that range is refused.
int cBinaryFile::writeSection(cMemStruct* m, vxulong* offset, unsigned* crc) {
  long pos = getPosition();
  if (pos < 0 || pos > static_cast<long>(UINT32_MAX)) return 0;
  *offset = static_cast<vxulong>(pos);
  unsigned count = 0;
  unsigned char* data = m->getAll(&count);
  uint64_t bytes = static_cast<uint64_t>(count) * m->getElemSize();
  // Adds this section's own checksum to the caller's running sum, so the caller sets the sum to
  // its start value, and a reader must add up section by section in the same way.
  if (crc) *crc += cCrc32(0).add(data, bytes);
  return write(data, static_cast<unsigned>(bytes));
}

// The count is in records, not bytes, so the reader's array must have the same element size. The
// Ex form below stores that size as well.
int cBinaryFile::writeMemAsSect(cMemStruct* m, VX_FILE_SECTION* s, unsigned* crc) {
  s->count = m->getCount();
  return writeSection(m, &s->offset, crc);
}

int cBinaryFile::writeMemAsSectEx(cMemStruct* m, VX_FILE_SECTION_EX* s, unsigned* crc) {
  s->count = m->getCount();
  s->recSize = m->getElemSize();
  return writeSection(m, &s->offset, crc);
}

int cBinaryFile::writeEvenMemAsSect(cMemStruct* m, VX_FILE_SECTION* s, cSimpleCrypt* c) {
  static const unsigned char kZeros[4] = {0, 0, 0, 0};
  s->count = m->getCount();
  unsigned bytes = static_cast<unsigned>(static_cast<uint64_t>(m->getCount()) * m->getElemSize());
  // Encrypts the records in place: after the call m holds the encrypted bytes, not the plain ones.
  if (c && bytes) c->encryptEx(m->getAll(nullptr), bytes);
  if (!writeSection(m, &s->offset, nullptr)) return 0;
  // Pads to a multiple of 4: 10 bytes get 2 zeros, 8 get none. The padding is neither encrypted
  // nor counted in the section.
  return write(kZeros, (4 - bytes % 4) % 4);
}

bool cBinaryFile::sectionFits(vxulong offset, uint64_t bytes) {
  long length = getLength();
  // Added in 64 bits, so that a high offset plus a size cannot wrap round to a small sum that
  // seems to fit.
  if (length >= 0 && static_cast<uint64_t>(offset) + bytes <= static_cast<uint64_t>(length)) return true;
  trace("section at %u of %llu bytes lies outside the file", static_cast<unsigned>(offset),
        static_cast<unsigned long long>(bytes));
  return false;
}

int cBinaryFile::readAt(unsigned char* buf, vxulong offset, uint64_t bytes, cSimpleCrypt* c) {
  if (!buf || bytes > UINT32_MAX || !positFromBeg(offset) || !readTestLength(buf, static_cast<unsigned>(bytes))) return 0;
  // Decrypts only after the full length has arrived; a short read returns before this.
  if (c) c->decryptEx(buf, static_cast<unsigned>(bytes));
  return 1;
}

int cBinaryFile::readSectToMem(cMemStruct* m, VX_FILE_SECTION* s, cSimpleCrypt* c) {
  // The old records go first, so they are lost even when the section is then refused. A section of
  // zero records succeeds without a look at its offset.
  m->erase();
  if (s->count == 0) return 1;
  uint64_t bytes = static_cast<uint64_t>(s->count) * m->getElemSize();
  // Must come before addEx, so that a wrong count from the file is turned down before memory is
  // asked for.
  if (!sectionFits(s->offset, bytes)) return 0;
  return readAt(m->addEx(s->count), s->offset, bytes, c);
}

// Record arrays hold elements of at most 0xFFFF bytes; a larger size from the
// file is refused rather than cut to a wrong size.
int cBinaryFile::readSectToMemEx(cMemStruct* m, VX_FILE_SECTION_EX* s, cSimpleCrypt* c) {
  if (s->recSize > 0xFFFF || (s->recSize == 0 && s->count != 0)) return 0;
  // Rebuilds m with the record size from the file but its own step. A size of 0 gets here only
  // with a count of 0, and then m keeps its element size and ends up empty.
  if (s->recSize != 0) {
    cMemStruct fresh(s->recSize, m->getStep());
    m->moveFrom(&fresh);
  }
  VX_FILE_SECTION plain = {s->offset, s->count};
  return readSectToMem(m, &plain, c);
}

// The caller's buffer must hold count times elementSize bytes; its real size is not known here.
// The check is against the file's length only.
int cBinaryFile::readSectToBuffer(unsigned char* buf, unsigned elementSize, VX_FILE_SECTION* s, cSimpleCrypt* c) {
  if (s->count == 0) return 1;
  uint64_t bytes = static_cast<uint64_t>(s->count) * elementSize;
  if (bytes > UINT32_MAX || !sectionFits(s->offset, bytes)) return 0;
  return readAt(buf, s->offset, bytes, c);
}
