// VXXMLDocument: loading an entry of the language pack, and its ".bxml" image
// in the documents folder.
#include <cstring>
#include <string>

#include "foundation/checksums/standard_crc32.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/binary_file.h"
#include "foundation/text/text_convert.h"
#include "foundation/text/wide_runtime.h"
#include "gui/xml/lang_pack_archive.h"
#include "gui/xml/layout_document.h"
#include "platform/folders.h"
#include "unzip.h"

namespace {

const unsigned kNameUnits = 256;
// An entry claiming more than this is refused before anything is allocated
// for it: no layout comes near, and the size is read from the archive.
const uint32_t kMaxEntryBytes = 64u << 20;
const unsigned kStampOffset = 12;
const unsigned kCrcOffset = 16;

uint32_t GetU32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

std::string EightBit(const vxchar* name) {
  char text[512];
  if (name == nullptr || Wide2Char(1251, 0, name, -1, text, sizeof text) <= 0) text[0] = 0;
  text[sizeof text - 1] = 0;
  return text;
}

void TraceLoadError(const vxchar* name, int line) { trace("Error loading '%s': line %d", EightBit(name).c_str(), line); }

// The pack's documents are UTF-16LE, with or without a byte-order mark, so
// their markup starts with the unit '<' after any blanks. Text in another
// encoding (UTF-16BE, UTF-8, an 8-bit code page) or none at all does not,
// and would parse into an empty or garbled document.
bool StartsAsMarkup(const vxchar* text) {
  while (*text == u' ' || *text == u'\t' || *text == u'\r' || *text == u'\n') ++text;
  return *text == u'<';
}

// The image is valid for one entry as the central directory describes it:
// its date and time, its CRC-32 and its size. Equal times alone would let
// two same-named entries (two folders, two packs) take each other's image.
uint32_t EntryStamp(const unz_file_info& info) {
  unsigned char bytes[12];
  const uint32_t words[3] = {static_cast<uint32_t>(info.dosDate), static_cast<uint32_t>(info.crc),
                             static_cast<uint32_t>(info.uncompressed_size)};
  for (int w = 0; w < 3; ++w)
    for (int b = 0; b < 4; ++b) bytes[4 * w + b] = static_cast<unsigned char>(words[w] >> (8 * b));
  return PTQ2_Crc32(bytes, sizeof bytes);
}

// The base name the image is kept under: the entry name after its last "/".
// Only a name that can be one file of the documents folder is cached.
bool CacheBaseName(const vxchar* entry, VXString* base) {
  const vxchar* slash = vxwcsrchr(entry, u'/');
  *base = VXString(slash ? slash + 1 : entry);
  if (base->empty() || *base == u"." || *base == u"..") return false;
  for (vxchar c : *base)
    if (c < 0x20 || c == u'\\' || c == u':' || c == 0x7F) return false;
  return true;
}

// Closes the archive's current entry when it goes out of scope; the CRC
// minizip checks at the end of a whole read is kept for the caller.
class OpenEntry {
 public:
  explicit OpenEntry(unzFile zip) : m_zip(zip) {}
  ~OpenEntry() { Close(); }
  int Close() {
    int rc = m_zip ? unzCloseCurrentFile(m_zip) : UNZ_OK;
    m_zip = nullptr;
    return rc;
  }

 private:
  unzFile m_zip;
};

}  // namespace

int VXXMLDocument::Load(const vxchar* name, bool fromArchive) {
  if (!fromArchive) return LoadText(name);
  const int result = VxFailOnNoMemory("load a layout document", [&] {
    if (name != nullptr) m_sourceName = name;
    return LoadEntry(name) == 0 ? 1 : 0;
  });
  if (result) return 0;
  // Nothing half-read stays behind a failure.
  Reset();
  return 1;
}

int VXXMLDocument::LoadText(const vxchar* text) {
  if (text == nullptr) return 1;
  int line = 0;
  const int parsed = VxFailOnNoMemory("parse a layout text", [&] {
    m_sourceName = text;
    return addFromText(text, u"xml", &line);
  });
  if (parsed) return 0;
  TraceLoadError(text, line);
  return 1;
}

// 0 loaded, 1 not (the archive mode of Load).
int VXXMLDocument::LoadEntry(const vxchar* name) {
  if (name == nullptr || vxwcslen(name) >= kNameUnits) return 1;
  const vxchar* sep = vxwcsrchr(name, u'\\');
  if (sep == nullptr || sep[1] == 0) return 1;
  char entry[kNameUnits];
  size_t n = 0;
  for (const vxchar* p = sep + 1; *p; ++p) entry[n++] = static_cast<char>(*p & 0xFF);
  entry[n] = 0;
  unzFile zip = static_cast<unzFile>(LangPackZipOpen());
  if (zip == nullptr || unzLocateFile(zip, entry, 0) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK) return 1;
  OpenEntry open(zip);
  unz_file_info info;
  if (unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return 1;
  if (info.uncompressed_size < 1 || info.uncompressed_size > kMaxEntryBytes) return 1;
  VXString base;
  const bool cached = CacheBaseName(sep + 1, &base);
  const uint32_t stamp = EntryStamp(info);
  Reset();
  if (cached && CheckLoadFromBin(base.c_str(), stamp)) return 0;
  if (ParseEntry(zip, static_cast<uint32_t>(info.uncompressed_size), name) != 0) return 1;
  if (open.Close() != UNZ_OK) {
    // A damaged entry (its CRC-32 does not match) is not taken.
    trace("Error loading: the pack entry '%s' is damaged", entry);
    return 1;
  }
  if (cached) Store2Bin(base.c_str(), stamp);
  return 0;
}

int VXXMLDocument::ParseEntry(void* zip, uint32_t size, const vxchar* name) {
  vx_vector<vxchar> text(size / 2 + 2, 0);
  const int got = unzReadCurrentFile(static_cast<unzFile>(zip), text.data(), size);
  if (got < 0 || static_cast<uint32_t>(got) != size) return 1;
  text[size / 2] = 0;
  const vxchar* start = text[0] == 0xFEFF ? text.data() + 1 : text.data();
  if (!StartsAsMarkup(start)) {
    trace("Error loading '%s': not a UTF-16LE document", EightBit(name).c_str());
    return 1;
  }
  int line = 0;
  if (!addFromText(start, name, &line)) {
    TraceLoadError(name, line);
    return 1;
  }
  if (lastTextEndedInside() || getFirstTagInd() < 0) {
    trace("Error loading '%s': line %d: the document is cut or holds no element", EightBit(name).c_str(), line);
    return 1;
  }
  if (!moveToOneBlock()) return 1;
  m_packed = true;
  return 0;
}

bool VXXMLDocument::CachePath(const vxchar* baseName, vxchar* path) const {
  if (baseName == nullptr) return false;
  VXString file(baseName);
  int dot = file.ReverseFind(u".xml");
  if (dot >= 0) file = file.Left(dot) + u".bxml";
  AddDocumentsFolder(path, file.c_str());
  return path[0] != 0;
}

int VXXMLDocument::Store2Bin(const vxchar* baseName, uint32_t stamp) {
  vxchar path[VX_PATH_UNITS];
  if (!CachePath(baseName, path)) return 0;
  m_ownerStamp = stamp;
  return store(path);
}

int VXXMLDocument::CheckLoadFromBin(const vxchar* baseName, uint32_t stamp) {
  vxchar path[VX_PATH_UNITS];
  if (!CachePath(baseName, path)) return 0;
  // The header first: an image of another stamp is refused unread, and the
  // image's own checksum is checked before the image is taken.
  unsigned char header[kCrcOffset + 4];
  {
    cBinaryFile file;
    if (!file.openW(path) || !file.readTestLength(header, sizeof header)) return 0;
  }
  if (GetU32(header + kStampOffset) != stamp) return 0;
  const int taken = VxFailOnNoMemory("read a layout image", [&] {
    return restoreAsOneBlock(path) && m_ownerStamp == stamp && computeCrc() == GetU32(header + kCrcOffset);
  });
  if (!taken) {
    Reset();
    return 0;
  }
  m_packed = true;
  return 1;
}

int VXXMLDocument::Restore() {
  if (IsValid()) return 1;
  if (m_sourceName.empty()) return 0;
  VXString source = m_sourceName;
  return LoadFromFile(source.c_str()) == 0 ? 1 : 0;
}
